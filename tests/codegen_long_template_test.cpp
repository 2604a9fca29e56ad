// Templates longer than the generators' read buffer: commands, dropped lines, skips and the extension's
// blocks and conditionals where a block of the file ends; outputs of many write buffers, whole and in
// order, and a write among them that fails.
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kStx = "\x02";
const std::string kMarker = kStx + "* torvane-extended\n";

// A template whose output fills many of the generators' write buffers (of 1 MB): lines that each
// tell where they stand, and per-element blocks among them.
std::string ManyBuffersTemplate() {
  std::string t = kMarker;
  for (int i = 0; i < 150000; ++i)
    t += "line " + std::to_string(i) + " of the template" + kStx + "[ " + kStx + "n=" + kStx + "i" + kStx + "]\n";
  return t;
}

// Plain text of n bytes with a line end now and then.
std::string Filler(std::size_t n) {
  std::string s(n, 'a');
  for (std::size_t i = 0; i < n; ++i) s[i] = i % 61 == 60 ? '\n' : static_cast<char>('a' + i % 26);
  return s;
}

struct LongCase {
  const char* name;
  bool (*run)();
  const char* templ;
  const char* out;
  std::string head;  // before the filler (not written)
  std::string tail;  // behind it
  std::string want;  // what the tail gives
};

class CodegenLongTemplate : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    InitDataStruc();
    DStrucItem.DStrucType = 1;  // an array of 100
    for (RecEle& e : EleLst) e = RecEle{};
    const char* names[] = {"N0", "N1"};
    const char* descs[] = {"Alpha", "Beta"};
    const char* types[] = {"Integer", "String"};
    for (int i = 0; i < 2; ++i) {
      EleLst[i].No = static_cast<int16_t>(i + 1);
      SetText(EleLst[i].Name, names[i]);
      SetText(EleLst[i].Desc, descs[i]);
      SetText(EleLst[i].Type, types[i]);
    }
    LstInd = 2;
    for (int i = 0; i < 6; ++i) Opt[i] = i == kAddNew ? 0 : 1;
  }
};

TEST_F(CodegenLongTemplate, CommandsWhereAReadBlockEnds) {
  const LongCase cases[] = {
      {"declare", DeclareGenerator, "Declare.res", "Declare.tmp", "",
       kStx + "?|" + kStx + "*dropped\nkept " + kStx + "$1:2" + kStx + kStx + "#never", "100|kept N0:IntegerN1:String"},
      {"declare, extended", DeclareGenerator, "Declare.res", "Declare.tmp", kMarker,
       kStx + "[" + kStx + "n" + kStx + ",, " + kStx + "]" + kStx + "(C no" + kStx + ").", "N0, N1."},
      {"module", ModuleGenerator, "Module.res", "ProgMod.tmp", kStx + "3",
       kStx + "D\ngone\n" + kStx + "A+" + kStx + "M gone\n" + kStx + "#", "+"},
      {"module, extended", ModuleGenerator, "Module.res", "ProgMod.tmp", kMarker + kStx + "3",
       kStx + "[<" + kStx + "n>" + kStx + "]" + kStx + "(x del" + kStx + ")", "<N0><N1>"},
      {"menu", MenuGenerator, "Menus.res", "Menus.tmp", "",
       kStx + "+[" + kStx + "!]\n" + kStx + "+x" + kStx + "!\n" + kStx + "M\nskipped\n" + kStx + "/end",
       "[Alpha]\nxBeta\nend"},
      {"menu, extended", MenuGenerator, "Menus.res", "Menus.tmp", kMarker,
       kStx + "[" + kStx + "i" + kStx + "]" + kStx + "(E!" + kStx + ")", "12!"},
  };
  // Every power of two from 64 KB to 1 MB: where a read buffer of any such size ends.
  for (std::size_t boundary = 1 << 16; boundary <= 1 << 20; boundary <<= 1) {
    for (int shift = -12; shift <= 3; ++shift) {
      for (const LongCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", tail at " + std::to_string(boundary) + " + " + std::to_string(shift));
        const std::string filler = Filler(boundary + shift - c.head.size());
        WriteFile(c.templ, c.head + filler + c.tail);
        ASSERT_TRUE(c.run());
        const std::string got = ReadFile(c.out);
        ASSERT_EQ(got.size(), filler.size() + c.want.size());
        EXPECT_TRUE(got.compare(0, filler.size(), filler) == 0) << "the filler changed";
        EXPECT_EQ(got.substr(filler.size()), c.want);
      }
    }
  }
}

TEST_F(CodegenLongTemplate, OutputOfManyBuffersIsWrittenWholeAndInOrder) {
  const std::string templ = ManyBuffersTemplate();
  const std::string want = DeclareText(templ);
  ASSERT_GT(want.size(), 4u << 20);
  WriteFile("Declare.res", templ);
  WriteFile("Declare.tmp", "old");
  ASSERT_TRUE(DeclareGenerator());
  EXPECT_TRUE(ReadFile("Declare.tmp") == want) << "the file differs from the generator's text";
}

TEST_F(CodegenLongTemplate, AFailedWriteOfManyBuffersFailsTheGeneration) {
  // A file-size limit of 2 MB stands for a disk that fills up while the later buffers are written.
  WriteFile("Declare.res", ManyBuffersTemplate());
  WriteFile("Declare.tmp", "old");
  const int status = ExitOrSignal(RunInChild([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{2u << 20, 2u << 20};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 2;
    if (DeclareGenerator()) return 3;
    return LastGenerationFailure().File == "Declare.tmp" && !LastGenerationFailure().Why.empty() ? 0 : 4;
  }));
  EXPECT_EQ(status, 0) << "2: no limit, 3: a success, 4: another failure; -N is death by signal N";
  EXPECT_TRUE(ReadFile("Declare.tmp") == "old") << "the intermediate file was replaced";
  for (const std::string& f : FilesIn(".")) EXPECT_NE(f.rfind(".torvane~", 0), 0u) << f << " was left";
}
}  // namespace
