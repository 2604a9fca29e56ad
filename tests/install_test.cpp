// The installed program and the Debian package: both generate from an empty folder with the data
// files they carry. Everything goes to a folder of the build tree; nothing is installed on the machine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <regex>
#include <string>

#include "core/model_json.h"
#include "core/struc.h"
#include "backends/png_io.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kBuild = TORVANE_BINARY_DIR;

int Sh(const std::string& cmd) {
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own, so that the tests can run side by side.
    root_ = std::string(TORVANE_TEST_OUT) + "/install-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(root_);
    ASSERT_EQ(Sh("mkdir -p '" + root_ + "/reference'"), 0);
    std::ofstream(root_ + "/design.json", std::ios::binary) << TypicalDesign();
    // What the build tree's program writes in a folder holding the data files.
    ASSERT_EQ(Sh("cp '" + std::string(TORVANE_SOURCE_DIR) + "'/data/* '" + root_ + "/reference/'"), 0);
    ASSERT_EQ(Sh("cd '" + root_ + "/reference' && '" + kBuild + "/torvane-headless' --generate ../design.json >/dev/null"), 0);
    reference_ = Slurp(root_ + "/reference/STUDENT.Pas");
    ASSERT_FALSE(reference_.empty());
    ASSERT_EQ(Sh("cd '" + root_ + "/reference' && '" + kBuild +
                 "/torvane-headless' -k '<snap check.png><Enter><Esc>' >/dev/null"), 0);
  }

  // The build packed as a Debian package into the folder out; a failure shows cpack's log.
  ::testing::AssertionResult Pack(const std::string& out) {
    if (Sh("cpack --config '" + kBuild + "/CPackConfig.cmake' -G DEB -B '" + out + "' >'" + root_ + "/cpack.log' 2>&1") == 0)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Slurp(root_ + "/cpack.log");
  }

  // From a new empty folder the program in bin generates the reference source and its start-up check
  // finds every data file, as in a folder that holds them.
  void GeneratesFromAnEmptyFolder(const std::string& bin, const std::string& name) {
    const std::string empty = root_ + "/" + name;
    ASSERT_EQ(Sh("mkdir -p '" + empty + "'"), 0);
    for (const char* prog : {"torvane", "torvane-headless"}) {
      EXPECT_EQ(Sh("cd '" + empty + "' && env -u DISPLAY '" + bin + "/" + prog +
                   "' --generate ../design.json > out.txt 2>&1 </dev/null"),
                0)
          << prog << ": " << Slurp(empty + "/out.txt");
      EXPECT_EQ(Slurp(empty + "/out.txt"), "STUDENT.Pas\nTorvaneRecords.pas\n") << prog;
      EXPECT_EQ(Slurp(empty + "/STUDENT.Pas"), reference_) << prog;
      EXPECT_EQ(Slurp(empty + "/TorvaneRecords.pas"), Slurp(root_ + "/reference/TorvaneRecords.pas")) << prog;
      std::remove((empty + "/STUDENT.Pas").c_str());
      std::remove((empty + "/TorvaneRecords.pas").c_str());
    }
    ASSERT_EQ(Sh("cd '" + empty + "' && '" + bin + "/torvane-headless' -k '<snap check.png><Enter><Esc>' >/dev/null"), 0);
    static Framebuffer installed, reference;
    ASSERT_TRUE(ReadPng(empty + "/check.png", &installed));
    ASSERT_TRUE(ReadPng(root_ + "/reference/check.png", &reference));
    EXPECT_EQ(std::memcmp(installed.px, reference.px, sizeof installed.px), 0) << "the start-up check differs";
  }

  std::string root_;
  std::string reference_;
};
}  // namespace

TEST_F(Install, TheInstalledTreeGeneratesFromAnEmptyFolder) {
  const std::string prefix = root_ + "/prefix";
  ASSERT_EQ(Sh("cmake --install '" + kBuild + "' --prefix '" + prefix + "' >'" + root_ + "/install.log' 2>&1"), 0)
      << Slurp(root_ + "/install.log");
  for (const char* f : {"bin/torvane", "bin/torvane-headless", "lib/torvane/modules/torvane-window.so", "share/torvane/RWord.Dic", "share/torvane/Declare.res",
                        "share/torvane/Module.res", "share/torvane/Menus.res",
                        "share/torvane/TorvaneRecords.res", "share/man/man1/torvane.1.gz",
                        "share/man/man1/torvane-headless.1.gz", "share/applications/torvane.desktop",
                        "share/mime/packages/torvane.xml", "share/icons/hicolor/16x16/apps/torvane.png",
                        "share/icons/hicolor/48x48/apps/torvane.png", "share/icons/hicolor/64x64/apps/torvane.png",
                        "share/icons/hicolor/256x256/apps/torvane.png",
                        "share/doc/torvane/copyright", "share/doc/torvane/changelog.Debian.gz",
                        "share/torvane/examples/address-book.json", "share/torvane/examples/library-loans.json",
                        "share/torvane/examples/class-marks.json", "share/torvane/examples/collection.json",
                        "share/bash-completion/completions/torvane", "share/bash-completion/completions/torvane-headless"})
    EXPECT_EQ(Sh("test -f '" + prefix + "/" + f + "'"), 0) << f;
  EXPECT_NE(Slurp(prefix + "/share/applications/torvane.desktop").find("Exec=torvane %f\n"), std::string::npos);
  // Installed by hand, the design-file type is in the prefix's MIME database.
  EXPECT_NE(Slurp(root_ + "/install.log").find("Updated the MIME database: " + prefix + "/share/mime"), std::string::npos)
      << Slurp(root_ + "/install.log");
  EXPECT_NE(Slurp(prefix + "/share/mime/types").find("application/x-torvane-design"), std::string::npos);
  for (const int side : {16, 32, 48, 64, 128, 256}) {
    const std::string png = Slurp(prefix + "/share/icons/hicolor/" + std::to_string(side) + "x" + std::to_string(side) +
                                  "/apps/torvane.png");
    ASSERT_GE(png.size(), 24u) << side;
    const auto be32 = [&png](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), side) << "width";
    EXPECT_EQ(be32(20), side) << "height";
  }
  // The man pages are compressed without a time stamp or a name, so that every build gives the same bytes.
  for (const char* page : {"torvane.1", "torvane-headless.1"}) {
    const std::string gz = Slurp(prefix + "/share/man/man1/" + page + ".gz");
    ASSERT_GE(gz.size(), 10u) << page;
    EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b") << page;
    EXPECT_EQ(gz[3] & 0x08, 0) << page << ": no file name";
    EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0')) << page << ": no time stamp";
  }
  GeneratesFromAnEmptyFolder(prefix + "/bin", "empty-installed");
}

TEST_F(Install, TheUnpackedDebianPackageGeneratesFromAnEmptyFolder) {
  const std::string out = root_ + "/deb";
  ASSERT_TRUE(Pack(out));
  ASSERT_EQ(Sh("dpkg-deb -x '" + out + "'/torvane_*.deb '" + root_ + "/unpacked'"), 0);
  EXPECT_EQ(Sh("dpkg-deb -f '" + out + "'/torvane_*.deb Package | grep -qx torvane"), 0);
  // The window's libraries come with its module, which the program only loads: the package still
  // depends on them.
  EXPECT_EQ(Sh("test -f '" + root_ + "/unpacked/usr/lib/torvane/modules/torvane-window.so'"), 0);
  for (const char* lib : {"libsdl2-2.0-0", "libx11-6", "libstdc++6"})
    EXPECT_EQ(Sh("dpkg-deb -f '" + out + "'/torvane_*.deb Depends | grep -q '" + lib + "'"), 0) << lib;
  GeneratesFromAnEmptyFolder(root_ + "/unpacked/usr/bin", "empty-deb");
}

TEST_F(Install, TwoPackagesOfOneTreeAreTheSameBytesWithADebianRevision) {
  for (const char* run : {"a", "b"}) {
    ASSERT_EQ(Sh("cpack --config '" + kBuild + "/CPackConfig.cmake' -G DEB -B '" + root_ + "/" + run + "' >'" + root_ +
                 "/cpack.log' 2>&1"),
              0)
        << Slurp(root_ + "/cpack.log");
    // A second apart at least, so that a time taken from the clock would differ.
    if (std::string(run) == "a") Sh("sleep 1.1");
  }
  EXPECT_EQ(Sh("cmp -s '" + root_ + "'/a/torvane_*.deb '" + root_ + "'/b/torvane_*.deb"), 0);
  EXPECT_EQ(Sh("dpkg-deb -f '" + root_ + "'/a/torvane_*.deb Version | grep -qx '1.0.0-1'"), 0);
  EXPECT_EQ(Sh("zcat '" + std::string(kBuild) + "/doc/changelog.gz' | head -1 | grep -q '^torvane (1.0.0-1) '"), 0)
      << "the changelog names the same version";
}

TEST_F(Install, TheDebianPackagePassesLintianWithNoErrorAndNoWarning) {
  const std::string out = root_ + "/deb-lintian";
  ASSERT_TRUE(Pack(out));
  // An optimised build without the sanitizers is hardened as Debian's packages are: then not even an
  // informational tag is left. (A debug or sanitizer build lacks the checked buffer functions.)
  const std::string cache = Slurp(kBuild + "/CMakeCache.txt");
  const bool hardened = cache.find("CMAKE_BUILD_TYPE:STRING=Debug") == std::string::npos &&
                        cache.find("TORVANE_SANITIZE:BOOL=ON") == std::string::npos;
  const std::string failOn = hardened ? "error,warning,info" : "error,warning";
  const int status = Sh("lintian --info --display-info --pedantic --fail-on " + failOn + " '" + out +
                        "'/torvane_*.deb >'" + root_ + "/lintian.log' 2>&1");
  const std::string log = Slurp(root_ + "/lintian.log");
  EXPECT_EQ(status, 0) << log;
  for (const char* tag : {"E: ", "W: "}) EXPECT_EQ(log.find(tag), std::string::npos) << log;
  if (hardened) {
    for (const char* tag : {"I: ", "P: "}) EXPECT_EQ(log.find(tag), std::string::npos) << log;
  }
}

TEST(InstallFiles, ManPagesAndDesktopEntryPassTheirCheckers) {
  const std::string docs = std::string(TORVANE_SOURCE_DIR) + "/docs/";
  const std::string log = std::string(TORVANE_TEST_OUT) + "/install-checkers.log";
  for (const char* page : {"torvane.1", "torvane-headless.1"}) {
    EXPECT_EQ(Sh("mandoc -Tlint '" + docs + page + "' >'" + log + "' 2>&1"), 0) << page << ": " << Slurp(log);
    EXPECT_EQ(Slurp(log), "") << page;
  }
  EXPECT_EQ(Sh("desktop-file-validate '" + docs + "torvane.desktop' >'" + log + "' 2>&1"), 0) << Slurp(log);
  EXPECT_EQ(Slurp(log), "");
  std::remove(log.c_str());
}

TEST(InstallFiles, ADesignFileIsKnownByItsFirstBytes) {
  // The design-file type is told by its Format within the first 64 bytes (docs/torvane-mime.xml).
  const std::string mime = Slurp(std::string(TORVANE_SOURCE_DIR) + "/docs/torvane-mime.xml");
  const std::string magic = "value=\"Torvane for Pascal design\" offset=\"0:64\"";
  ASSERT_NE(mime.find(magic), std::string::npos) << mime;
  const std::string design = TypicalDesign();
  const std::size_t at = design.find("Torvane for Pascal design");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LE(at, 64u) << "the match may start at byte 0 to 64";
}

TEST(InstallFiles, AFileManagerKnowsADesignFileByItsNameOrItsFormat) {
  // The shared MIME database of a fresh folder with the design-file type, as GLib's file managers
  // read it: NAME.torvane.json is a design, and so is any JSON file whose Format names one; any other
  // JSON file stays JSON.
  const std::string root = std::string(TORVANE_TEST_OUT) + "/install-mime";
  RemoveTree(root);
  ASSERT_EQ(Sh("mkdir -p '" + root + "/mime/packages' && cp '" + TORVANE_SOURCE_DIR + "/docs/torvane-mime.xml' '" +
               root + "/mime/packages/torvane.xml'"),
            0);
  // JSON as the system's database defines it (shared-mime-info): *.json names more than one type
  // there, so that a file manager looks at the content, where the Format member is found.
  ASSERT_EQ(Sh("cp /usr/share/mime/packages/freedesktop.org.xml '" + root + "/mime/packages/'"), 0);
  ASSERT_EQ(Sh("update-mime-database '" + root + "/mime'"), 0);
  std::ofstream(root + "/class.torvane.json", std::ios::binary) << TypicalDesign();
  std::ofstream(root + "/class.json", std::ios::binary) << TypicalDesign();
  std::ofstream(root + "/other.json", std::ios::binary) << "{\"a\": 1}\n";
  const std::string log = root + "/gio.log";
  ASSERT_EQ(Sh("cd '" + root + "' && XDG_DATA_DIRS='" + root + "' XDG_DATA_HOME='" + root +
               "/none' gio info -a standard::content-type class.torvane.json class.json other.json >'" + log + "' 2>&1"),
            0)
      << Slurp(log);
  const std::string info = Slurp(log);
  const std::size_t plain = info.find("class.json"), other = info.find("other.json");
  ASSERT_LT(plain, other) << info;
  EXPECT_LT(info.find("content-type: application/x-torvane-design"), plain) << info;
  EXPECT_LT(info.find("content-type: application/x-torvane-design", plain), other) << info;
  EXPECT_NE(info.find("content-type: application/json", other), std::string::npos) << info;
  RemoveTree(root);
}

TEST(InstallBuildTree, TheBuildTreesProgramHasNoDataFallback) {
  // Run from the build tree, a folder without data files stays without them.
  const std::string empty = std::string(TORVANE_TEST_OUT) + "/install-buildtree";
  RemoveTree(empty);
  ASSERT_EQ(Sh("mkdir -p '" + empty + "'"), 0);
  std::ofstream(empty + "/design.json", std::ios::binary) << TypicalDesign();
  EXPECT_EQ(Sh("cd '" + empty + "' && '" + kBuild + "/torvane-headless' --generate design.json >/dev/null 2>&1"), 1);
  EXPECT_EQ(Sh("test -e '" + empty + "/STUDENT.Pas'"), 1);
  RemoveTree(empty);
}

TEST(InstallFiles, BashCompletesBothProgramsOptionsDesignsAndFolders) {
  const std::string root = std::string(TORVANE_TEST_OUT) + "/install-completion";
  RemoveTree(root);
  ASSERT_EQ(Sh("mkdir -p '" + root + "/masters' && touch '" + root + "/class.json' '" + root + "/notes.txt'"), 0);
  const std::string script = std::string(TORVANE_SOURCE_DIR) + "/docs/completion/torvane.bash";
  // Each line: the words typed so far, the last one being completed.
  const auto complete = [&](const std::string& words) {
    const std::string log = root + "/completion.out";
    Sh("cd '" + root + "' && bash -c 'source \"$0\"; COMP_WORDS=(" + words +
       "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _torvane; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" + script + "' >'" + log +
       "' 2>&1");
    return Slurp(log);
  };
  EXPECT_EQ(complete("torvane --gen"), "--generate\n");
  EXPECT_EQ(complete("torvane-headless --keys"), "--keys\n--keys-file\n");
  EXPECT_EQ(complete("torvane --keys"), "\n") << "the window takes no key script";
  EXPECT_EQ(complete("torvane --generate \"\""), "class.json\nmasters\n") << "designs and folders, not notes.txt";
  EXPECT_EQ(complete("torvane --generate class.json -C \"\""), "masters\n");
  EXPECT_EQ(complete("torvane --generate class.json --output = \"\""), "masters\n");
  EXPECT_EQ(complete("torvane-headless -q"), "-q\n");
  RemoveTree(root);
}

TEST(InstallFiles, TheCopyrightFileNamesEveryThirdPartyFileCompiledIn) {
  const std::string src = TORVANE_SOURCE_DIR;
  const std::string copyright = Slurp(src + "/docs/debian/copyright");
  // The fonts converted at build time (tools/fonts.cmake: "DIR/FILE|PACKAGE").
  const std::string fonts = Slurp(src + "/tools/fonts.cmake");
  int found = 0;
  const std::regex entry("/([A-Za-z0-9._-]+)\\|[a-z-]+\"");
  for (auto it = std::sregex_iterator(fonts.begin(), fonts.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::string file = (*it)[1];
    // On a line "Files: ..." of its own.
    const std::regex line("(^|\n)Files: ([^\n]* )?" + std::regex_replace(file, std::regex("\\."), "\\.") + "( |\n)");
    EXPECT_TRUE(std::regex_search(copyright, line)) << file;
    ++found;
  }
  EXPECT_EQ(found, 4) << "the font files of tools/fonts.cmake";
  // The header-only libraries that the programs' sources include.
  for (const char* library : {"nlohmann/", "dtl/"})
    EXPECT_NE(copyright.find(std::string("Files: ") + library + "*"), std::string::npos) << library;
  // It stands on its own: the GPL by Debian's copy, no other package's copyright file.
  EXPECT_NE(copyright.find("/usr/share/common-licenses/GPL-2"), std::string::npos);
  EXPECT_EQ(copyright.find("/usr/share/doc/"), std::string::npos);
  for (const char* licence : {"License: Expat\n ", "License: MIT-0\n ", "License: hershey-license\n ",
                              "License: BSD-3-clause\n "})
    EXPECT_NE(copyright.find(licence), std::string::npos) << licence << " with its text";
  // LICENSE grants the templates and what they write without condition.
  std::string licence = Slurp(src + "/LICENSE");
  std::replace(licence.begin(), licence.end(), '\n', ' ');
  EXPECT_NE(licence.find("MIT No Attribution License (MIT-0)"), std::string::npos);
  EXPECT_NE(licence.find("the templates in data/"), std::string::npos);
}
