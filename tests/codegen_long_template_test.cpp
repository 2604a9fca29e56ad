// Templates longer than the generators' read buffer: commands, dropped lines, skips and the extension's
// blocks and conditionals where a block of the file ends.
#include <string>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kStx = "\x02";
const std::string kMarker = kStx + "* torvane-extended\n";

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
}  // namespace
