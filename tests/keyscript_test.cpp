// The key script language: which bytes each script gives, and which scripts are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "backends/keyscript.h"

namespace {
// Flattens the parsed items into one list of numbers. A byte keeps its value of 0 to 255, and any
// other item becomes -1000 minus its value, so <wait 120> shows as -1120 and cannot be mistaken
// for a key.
std::vector<int> Bytes(const std::string& script) {
  std::vector<ScriptItem> items;
  std::string err;
  // An ASSERT cannot be used in a function that returns a value, so a refused script is reported
  // here and the comparison in the caller still runs.
  EXPECT_TRUE(ParseKeyScript(script, &items, &err)) << script << ": " << err;
  std::vector<int> out;
  for (const auto& it : items) out.push_back(it.kind == ScriptItem::kByte ? it.value : -1000 - it.value);
  return out;
}
}  // namespace

// Line ends between keys give no byte, so a script can be broken over lines; Enter has to be
// written as a token. Token names ignore case, and only < needs an escape: a > outside a token
// stands for itself.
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

// The name is carried in the item's path with its case intact, although token names themselves
// ignore case.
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

// The position is the offset of the token's opening <, counted from 0: in "ab<Bogus>" it is 2.
// Line ends are skipped only between tokens, so one inside <Up> makes it malformed. A hex byte
// takes exactly two digits, and F11 is refused here although it is a key with bytes in the
// window's translation.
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
    // One item is there beforehand, so the size check below catches both a parser that clears the
    // list and one that appends to it before failing.
    std::vector<ScriptItem> items = {{ScriptItem::kByte, 7, {}}};
    std::string err;
    EXPECT_FALSE(ParseKeyScript(c.script, &items, &err)) << c.script;
    EXPECT_NE(err.find(c.where), std::string::npos) << c.script << ": " << err;
    EXPECT_EQ(items.size(), 1u) << "a refused script leaves the items alone";
  }
}

namespace {
// A script file in the build tree's test folder, for the file reader.
std::string ScriptFile(const std::string& name, const std::string& text) {
  // A relative path, so the file lands in the working directory, and a second call with the same
  // name overwrites it.
  const std::string path = "keyscript-" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  // The expectation above does not stop the function, so a failed open must be skipped here.
  if (f) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

// Drains the source into "kind:value:path" strings, which compare and print easily. Next returns
// false both at the end and on an error, so callers have to look at the error text to tell the two
// apart.
std::vector<std::string> Items(ScriptSource* source, std::string* error) {
  std::vector<std::string> out;
  ScriptItem it;
  while (source->Next(&it, error)) out.push_back(std::to_string(it.kind) + ":" + std::to_string(it.value) + ":" + it.path);
  return out;
}
}  // namespace

TEST(KeyScript, AFileIsReadAsItsTextIsParsed) {
  // Ten items: a, b, Enter, the two bytes of Alt+N, the wait, the snap, x, the dump and the 0
  // byte.
  const std::string text = "ab<Enter>\n<Alt+N><wait 5><snap a.png>x<dump b.json><0x00>";
  std::string e1, e2;
  KeyScriptReader inMemory(text);
  auto file = OpenKeyScriptFile(ScriptFile("same", text), &e1);
  ASSERT_NE(file, nullptr) << e1;
  const auto a = Items(&inMemory, &e1);
  EXPECT_EQ(a.size(), 10u);
  EXPECT_EQ(Items(file.get(), &e2), a);
  EXPECT_EQ(e1, "");
  EXPECT_EQ(e2, "");
}

// Opening does not look at the tokens, so the bad file still opens, and CheckKeyScript finds the
// fault by reading through it. The position counts the skipped line end as well: three letters and
// the newline put <Nope> at 4.
TEST(KeyScript, AFileWithAMalformedTokenIsRefusedWithItsPosition) {
  std::string error;
  auto file = OpenKeyScriptFile(ScriptFile("bad", "abc\n<Nope>"), &error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_FALSE(CheckKeyScript(file.get(), &error));
  EXPECT_NE(error.find("position 4"), std::string::npos) << error;
  // Well formed apart from its length, so it is the limit on a token's size that refuses it.
  KeyScriptReader longToken("<snap " + std::string(10000, 'a') + ">");
  EXPECT_FALSE(CheckKeyScript(&longToken, &error));
  EXPECT_NE(error.find("too long at position 0"), std::string::npos) << error;
}

TEST(KeyScript, OnlyARegularFileOfBoundedSizeIsAScript) {
  std::string error;
  EXPECT_EQ(OpenKeyScriptFile(".", &error), nullptr);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // A device that can be read without end, so it has to be turned away by its type and not by
  // reading it.
  EXPECT_EQ(OpenKeyScriptFile("/dev/zero", &error), nullptr);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_EQ(OpenKeyScriptFile("keyscript-none", &error), nullptr);
  EXPECT_NE(error.find("cannot read keyscript-none"), std::string::npos) << error;
  // A sparse file one byte over the bound.
  const std::string big = ScriptFile("big", "");
  // Extends the empty file without writing any data, so the test needs neither the time nor the
  // disk space of a real file of that size.
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(kMaxScriptFileBytes + 1)), 0);
  EXPECT_EQ(OpenKeyScriptFile(big, &error), nullptr);
  EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;
  std::remove(big.c_str());
}
