// The key script language: which bytes each script gives, and which scripts are refused.
#include <gtest/gtest.h>

#include "gui/keyscript.h"

namespace {
std::vector<int> Bytes(const std::string& script) {
  std::vector<ScriptItem> items;
  std::string err;
  EXPECT_TRUE(ParseKeyScript(script, &items, &err)) << script << ": " << err;
  std::vector<int> out;
  for (const auto& it : items) out.push_back(it.kind == ScriptItem::kByte ? it.value : -1000 - it.value);
  return out;
}
}  // namespace

TEST(KeyScript, ScriptsAndTheirBytes) {
  const struct {
    const char* script;
    std::vector<int> bytes;
  } cases[] = {
      {"ab", {'a', 'b'}},
      {"a\nb\r\n", {'a', 'b'}},
      {"<Enter><Esc><Space><Tab><Backspace>", {13, 27, 32, 9, 8}},
      {"<Up><Down><Left><Right><Del>", {0, 72, 0, 80, 0, 75, 0, 77, 0, 83}},
      {"<Home><End><PgUp><PgDn><Ins>", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82}},
      {"<F1><F10>", {0, 59, 0, 68}},
      {"<Alt+I><Alt+K><Alt+N><Alt+A><Alt+Z>", {0, 23, 0, 37, 0, 49, 0, 30, 0, 44}},
      {"<alt+n><ENTER>", {0, 49, 13}},
      {"<Ctrl+A><Ctrl+Z>", {1, 26}},
      {"<lt>>", {'<', '>'}},
      {"<0x00><0xff><0x1D>", {0, 255, 29}},
      {"x<wait 120>y", {'x', -1120, 'y'}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(c.script), c.bytes) << c.script;
}

TEST(KeyScript, SnapAndDumpKeepTheirNames) {
  std::vector<ScriptItem> items;
  std::string err;
  ASSERT_TRUE(ParseKeyScript("<snap Shot.png><dump M.json>", &items, &err)) << err;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, ScriptItem::kSnap);
  EXPECT_EQ(items[0].path, "Shot.png");
  EXPECT_EQ(items[1].kind, ScriptItem::kDump);
  EXPECT_EQ(items[1].path, "M.json");
}

TEST(KeyScript, MalformedTokensAreRefusedWithTheirPosition) {
  const struct {
    const char* script;
    const char* where;
  } cases[] = {
      {"<Enter", "position 0"},      {"ab<Bogus>", "position 2"}, {"<0x1>", "position 0"},
      {"<0x100>", "position 0"},     {"<wait>", "position 0"},    {"<wait -5>", "position 0"},
      {"<Alt+1>", "position 0"},     {"<Ctrl+>", "position 0"},   {"<snap >", "position 0"},
      {"x<snap a b.png>", "position 1"}, {"<F11>", "position 0"}, {"a<Up\n>", "position 1"},
      {"<>", "position 0"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptItem> items = {{ScriptItem::kByte, 7, {}}};
    std::string err;
    EXPECT_FALSE(ParseKeyScript(c.script, &items, &err)) << c.script;
    EXPECT_NE(err.find(c.where), std::string::npos) << c.script << ": " << err;
    EXPECT_EQ(items.size(), 1u) << "a refused script leaves the items alone";
  }
}
