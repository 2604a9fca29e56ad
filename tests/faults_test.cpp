// Generation against a hostile file system: a folder that cannot be written, templates that cannot be
// read, a disk that fills up, names that lead out of the folder. Each case runs in a child process (its
// own rights and file-size limit); the result panel and the files tell what happened.
#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "codegen/code.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"

namespace {

constexpr int kCyan = 3;  // "Program Source Code Created !"
constexpr int kRed = 4;   // refusal or failure
constexpr int kNoRights = 200;
constexpr const char* kOld = "old source: must survive a failed generation\n";

class Faults : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CopyShippedData();
    InitDataStruc();
    SetText(PasFName, "STUDENT.Pas");
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    ScreenTest::TearDown();
  }

  // Runs GenerateCode in a child after `prepare` (limits, rights); the child's answer is the colour of
  // the result panel's face, or -signal when it died, or kNoRights when it could not drop root.
  int GenerateInChild(const std::function<bool()>& prepare = [] { return true; }) {
    return ExitOrSignal(RunInChild([&] {
      alarm(60);  // a hang ends as SIGALRM
      if (!prepare()) return kNoRights;
      Fill(1);
      GenerateCode();
      return backend().NowMs() == 1500 ? Px(190, 225) : 100;
    }));
  }

  // Generation as an ordinary user, as root by taking the rights of nobody.
  static bool AsUser() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
  }

  // What a sound run writes: the three intermediate files joined.
  std::string Joined() { return ReadFile("Declare.tmp") + ReadFile("ProgMod.tmp") + ReadFile("Menus.tmp"); }

  // The temporary files left in the folder, one name a line.
  static std::string TemporariesLeft() {
    std::string left;
    for (const std::string& f : FilesIn("."))
      if (f.rfind(".torvane~", 0) == 0) left += f + "\n";
    return left;
  }

  std::set<std::string> Files() {
    const std::vector<std::string> names = FilesIn(".");
    return {names.begin(), names.end()};
  }
};

TEST_F(Faults, FolderThatCannotBeWrittenShowsFailureAndKeepsTheSource) {
  WriteFile("STUDENT.Pas", kOld);
  const std::set<std::string> before = Files();
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  const int face = GenerateInChild(AsUser);
  if (face == kNoRights) GTEST_SKIP() << "cannot take the rights of an ordinary user";
  EXPECT_EQ(face, kRed) << "-N is death by signal N";
  chmod(dir_.c_str(), 0700);
  EXPECT_EQ(ReadFile("STUDENT.Pas"), kOld);
  EXPECT_EQ(Files(), before) << "nothing created";
}

TEST_F(Faults, TemplatesThatCannotBeReadCountAsMissing) {
  // A template that cannot be opened leaves its part out (as a missing one does); generation goes on.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    bool needsUser;
    const char* part;  // the intermediate file that must not appear
  };
  const Case cases[] = {
      {"Declare.res is a folder", [] { std::remove("Declare.res"), mkdir("Declare.res", 0755); }, false,
       "Declare.tmp"},
      {"module.res of another case is a folder", [] { std::remove("Module.res"), mkdir("module.res", 0755); },
       false, "ProgMod.tmp"},
      {"Menus.res without read rights", [] { chmod("Menus.res", 0); }, true, "Menus.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", "STUDENT.Pas", "TorvaneRecords.pas", "module.res"}) {
      std::remove(f);
      rmdir(f);
    }
    rmdir("Declare.res");
    CopyShippedData();
    c.spoil();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    const int face = GenerateInChild(c.needsUser ? AsUser : [] { return true; });
    chmod(dir_.c_str(), 0700);
    if (face == kNoRights) continue;
    EXPECT_EQ(face, kCyan) << "-N is death by signal N";
    EXPECT_FALSE(FileExists(c.part)) << "no intermediate file for a template that could not be read";
    EXPECT_EQ(ReadFile("STUDENT.Pas"), Joined());
    EXPECT_FALSE(ReadFile("STUDENT.Pas").empty());
  }
}

TEST_F(Faults, TemplateThatFailsWhileReadIsAFailure) {
  // Reading /proc/self/mem from its start fails: an ordinary file whose every read is an error. Its
  // part of the source would be missing, so nothing is replaced and no success is shown.
  for (const char* templ : {"Declare.res", "Module.res", "Menus.res"}) {
    SCOPED_TRACE(templ);
    CopyShippedData();
    WriteFile("STUDENT.Pas", kOld);
    std::remove(templ);
    ASSERT_EQ(symlink("/proc/self/mem", templ), 0);
    EXPECT_EQ(GenerateInChild(), kRed) << "-N is death by signal N";
    EXPECT_EQ(ReadFile("STUDENT.Pas"), kOld);
    EXPECT_EQ(TemporariesLeft(), "");
    std::remove(templ);
  }
}

TEST_F(Faults, FullDiskAtEveryStageNeverDamagesTheSource) {
  // First a sound run, for the sizes of what generation writes.
  ASSERT_EQ(GenerateInChild(), kCyan);
  const std::string fresh = ReadFile("STUDENT.Pas");
  const long sizes[] = {static_cast<long>(ReadFile("Declare.tmp").size()),
                        static_cast<long>(ReadFile("ProgMod.tmp").size()),
                        static_cast<long>(ReadFile("Menus.tmp").size()), static_cast<long>(fresh.size()),
                        static_cast<long>(ReadFile("TorvaneRecords.pas").size())};
  ASSERT_GT(sizes[3], 0);
  ASSERT_GT(sizes[4], 0) << "the unit is written with the source";
  std::set<long> limits = {0, 1, 100, 4096};
  for (long s : sizes)
    for (long d : {-1L, 0L, 1L}) limits.insert(s + d);
  // The file-size limit stands for a full disk: a write beyond it fails (SIGXFSZ is ignored).
  for (long limit : limits) {
    if (limit < 0) continue;
    SCOPED_TRACE("file-size limit " + std::to_string(limit));
    // The unit goes too: one that already holds its bytes is not written again, and every stage is to
    // meet the full disk. So does the stamp: an old file that no stamp names is replaced as it always was.
    for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", "TorvaneRecords.pas", ".torvane.sha256"})
      std::remove(f);
    WriteFile("STUDENT.Pas", kOld);
    const int face = GenerateInChild([limit] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      return setrlimit(RLIMIT_FSIZE, &rl) == 0;
    });
    bool fits = true;
    for (long s : sizes) fits = fits && limit >= s;
    EXPECT_EQ(face, fits ? kCyan : kRed) << "-N is death by signal N";
    EXPECT_EQ(ReadFile("STUDENT.Pas"), fits ? fresh : kOld);
    EXPECT_EQ(TemporariesLeft(), "") << "no half-written file is left";
  }
}

TEST_F(Faults, WholeRunOnAFullDiskEndsNormally) {
  // torvane-headless from the start-up check to the result panel, with a file-size limit that lets the
  // intermediate files through but not the source. A sound run first gives the sizes.
  ASSERT_EQ(GenerateInChild(), kCyan);
  const std::string declared = ReadFile("Declare.tmp");
  const std::size_t limit =
      std::max({declared.size(), ReadFile("ProgMod.tmp").size(), ReadFile("Menus.tmp").size()});
  ASSERT_LT(limit, ReadFile("STUDENT.Pas").size());
  for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", ".torvane.sha256"}) std::remove(f);
  WriteFile("STUDENT.Pas", kOld);
  Child run;
  Child::Options o;
  o.outFile = "run.out";
  o.setup = [limit] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
  };
  ASSERT_TRUE(run.Start({TORVANE_HEADLESS, "-k", "<Enter><Alt+N><Alt+N><Alt+N><Alt+N><Alt+N>STUDENT<Enter>"}, o));
  int status = 0;
  ASSERT_TRUE(run.Wait(60000, &status)) << "the run did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << "no source was written";
  EXPECT_NE(ReadFile("run.out").find("end=program"), std::string::npos) << ReadFile("run.out");
  EXPECT_EQ(ReadFile("Declare.tmp"), declared) << "the run reached generation";
  EXPECT_EQ(ReadFile("STUDENT.Pas"), kOld);
  EXPECT_EQ(TemporariesLeft(), "");
}

TEST_F(Faults, NamesThatLeadOutOfTheFolderAreRefused) {
  // The typed name has at most 13 characters; these would write above or beside the current folder.
  const char* const names[] = {"/tmp/TVX", "../TVUP", "/"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    SetText(PasFName, (std::string(n) + ".Pas").c_str());
    EXPECT_EQ(GenerateInChild(), kRed);
  }
  EXPECT_FALSE(FileExists("/tmp/TVX.Pas"));
  EXPECT_FALSE(FileExists("/tmp/TVUP.Pas"));
  EXPECT_FALSE(FileExists("/.Pas"));
  for (const std::string& f : FilesIn("/")) EXPECT_NE(f.rfind(".torvane~", 0), 0u) << f;
}

}  // namespace
