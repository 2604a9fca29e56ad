// Declare-name validation: the rules, their precedence, the dictionary's layouts, one box per failure.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/struc.h"
#include "gui/backend.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "phases/rec.h"
#include "tests/support/screen_test.h"

namespace {
// Runs names through ValNamePass and checks the code it returns, the error box it raises and how
// it reads the dictionary file. A result depends on state set up before the call: InUse fills the
// element list that names are compared with, and RWord.Dic is written, replaced or removed on
// disk. Validate wraps the call with queued keys, so that a box can be dismissed and counted. The
// last test calls ValNamePass without keys instead, which leaves the box on the screen to be
// compared.
class ValName : public ScreenTest {
 protected:
  // Validates with a key ready for an error box; checks that a box came exactly when the name failed.
  int Validate(const char* name) {
    // Tones add up over the calls of one test, so only the growth since this point tells whether
    // this call raised a box.
    const std::size_t tones = backend().Tones().size();
    Keys("<Space><Space>");
    const int code = ValNamePass(name);
    const bool boxed = backend().Tones().size() > tones;
    EXPECT_EQ(boxed, code != 1) << name << ": a box for every failure, none for a valid name";
    EXPECT_EQ(backend().Tones().size() - tones, boxed ? 1u : 0u) << name;
    // A box takes exactly one of the two keys: "1abc" leaves one, "a1" leaves both. The rest is
    // drained below, or it would spoil the count of the next call.
    EXPECT_EQ(backend().PendingKeys(), boxed ? 1u : 2u) << name;
    while (backend().PendingKeys() > 0) getch();
    return code;
  }
  // Fills the slots from 0 and numbers them from 1. LstInd becomes the count of names in use,
  // which is also the index of the slot being filled next.
  void InUse(std::vector<const char*> names) {
    LstInd = static_cast<int16_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      EleLst[i].No = static_cast<int16_t>(i + 1);
      SetText(EleLst[i].Name, names[i]);
    }
  }
};

// The code wanted is 1 for a valid name, 0 for an empty one, -1 for a leading digit, -2 for an
// invalid character, -3 for a reserved word and -4 for a duplicate.
struct NameCase {
  const char* name;
  int want;
};

// The count includes ".", ".." and the descriptor opendir itself holds, so it means something only
// when compared with another count. It is 0 when the folder cannot be opened.
int OpenFiles() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}
}  // namespace

TEST_F(ValName, CharacterRulesWithoutDictionary) {
  const NameCase cases[] = {
      {"", 0},          {"1abc", -1},    {"9", -1},        {"1a-b", -2},  // invalid character over leading digit
      {"a b", -2},      {" ", -2},       {"x$", -2},       {"ab\xE9", -2}, {"\x80", -2},
      {"_", 1},         {"a1", 1},       {"Total_2", 1},   {"begin", 1},  // no dictionary: reserved words pass
      {"ABCDEFGHIJKL", 1}, {"_9", 1},
  };
  for (const NameCase& c : cases) EXPECT_EQ(Validate(c.name), c.want) << "[" << c.name << "]";
}

TEST_F(ValName, DuplicatesIgnoreLetterCaseAndWinOverOtherRules) {
  // With "begin" both in the dictionary and in use, -4 for "BEGIN" shows which rule comes first.
  WriteFile("RWord.Dic", "\x02 words\n\nbegin\n");
  InUse({"VariableName", "1a-b", "begin", "Age"});
  const NameCase cases[] = {
      {"VariableName", -4},
      {"variablename", -4},  // Pascal would see the same field twice
      {"VARIABLENAME", -4},
      {"VariableNam", 1},
      {"age", -4},   // the last slot in use is compared too
      {"1a-b", -4},  // duplicate over invalid character
      {"BEGIN", -4},  // duplicate over reserved word
      {"", 0},        // empty decides alone
      {"Ages", 1},
  };
  for (const NameCase& c : cases) EXPECT_EQ(Validate(c.name), c.want) << c.name;
}

TEST_F(ValName, TheSlotBeingFilledIsNotCompared) {
  InUse({"VariableName"});
  SetText(EleLst[1].Name, "Fresh");  // the caller stores the typed text here first
  // With LstInd at 1, slot 1 lies just past the names in use. Were it compared, the name would
  // match itself and give -4.
  EXPECT_EQ(Validate(EleLst[1].Name), 1);
  // Slot 0 still holds the name, but a count of 0 puts it out of use.
  LstInd = 0;
  EXPECT_EQ(Validate("VariableName"), 1);
}

TEST_F(ValName, DictionaryLayouts) {
  struct DicCase {
    const char* file;  // name on disk, nullptr for none
    std::string content;
    std::vector<NameCase> names;
  };
  // The blank after \x02 matters to the compiler too: a hex escape takes every hex digit that
  // follows, so "\x02c" would be a single comma.
  const DicCase cases[] = {
      {nullptr, "", {{"begin", 1}}},
      {"RWord.Dic", "", {{"begin", 1}}},
      {"RWord.Dic", "\x02 comment begin\n\x02 more\n", {{"begin", 1}, {"comment", 1}, {"more", 1}}},
      {"RWord.Dic", "\x02 only comment", {{"only", 1}, {"comment", 1}}},  // no final line end
      {"RWord.Dic", "\x02 c\n\nbegin\nend\n", {{"begin", -3}, {"Begin", -3}, {"BEGIN", -3}, {"end", -3}, {"c", 1}}},
      {"RWord.Dic", "begin\nend\n", {{"begin", -3}, {"end", -3}, {"egin", 1}}},  // a word at the very start
      {"RWord.Dic", "\x02 c\nbegin\n\x02 d\nend", {{"begin", -3}, {"end", -3}, {"d", -3}}},  // later comments are words
      {"RWord.Dic", "BEGIN\tEnd  while\n\n\nxor", {{"begin", -3}, {"end", -3}, {"While", -3}, {"xor", -3}}},
      {"RWord.Dic", "\x02 c\r\n\r\nbegin\r\nend\r\n", {{"begin", -3}, {"end", -3}, {"c", 1}}},
      {"rword.dic", "\nbegin\n", {{"begin", -3}}},
      {"RWORD.DIC", "\nbegin\n", {{"begin", -3}}},
      {"RWord.Dic", "\nabcdefghijkl\n", {{"abcdefghijkl", -3}, {"abcdefghijk", 1}}},
      // At most 13 characters make a token: a longer word never matches, its pieces do.
      {"RWord.Dic", "\nabcdefghijklmnop\n", {{"abcdefghijkl", 1}, {"abcdefghijklm", -3}, {"nop", -3}}},
      {"RWord.Dic", "\nbegin", {{"begin", -3}, {"begi", 1}}},
  };
  for (const DicCase& d : cases) {
    if (d.file) WriteFile(d.file, d.content);
    for (const NameCase& n : d.names)
      EXPECT_EQ(Validate(n.name), n.want) << n.name << " with " << (d.file ? d.file : "no dictionary");
    // Removed before the next case, since names that differ only in letter case can exist side by
    // side and the wrong one might be read.
    if (d.file) std::remove(d.file);
  }
  // Must succeed, because "begin" also passes when nothing of that name exists and the check below
  // would then prove nothing.
  ASSERT_EQ(mkdir("RWord.dic", 0755), 0);  // a directory of the name is no dictionary
  EXPECT_EQ(Validate("begin"), 1);
}

TEST_F(ValName, ShippedDictionary) {
  CopyShippedData();
  const char* reserved[] = {"and", "array", "asm", "begin", "bitpacked", "case", "const", "constructor",
                            "cppclass", "destructor", "div", "do", "downto", "else", "end", "exports", "file",
                            "finalization", "for", "function", "goto", "if", "in", "inherited", "interface",
                            "label", "library", "mod", "nil", "not", "object", "of", "operator", "or",
                            "otherwise", "packed", "procedure", "program", "property", "record", "repeat",
                            "set", "shl", "shr", "string", "then", "threadvar", "to", "type", "unit", "until",
                            "uses", "var", "while", "with", "xor"};
  for (const char* w : reserved) {
    EXPECT_EQ(Validate(w), -3) << w;
    std::string upper = w;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Validate(upper.c_str()), -3) << upper;
  }
  for (const char* ok : {"n", "g", "absolute", "external", "forward", "inline", "self", "Total_2", "Integer",
                         "VariableName", "Age"})
    EXPECT_EQ(Validate(ok), 1) << ok;
}

TEST_F(ValName, DictionaryIsReadAfreshAndClosedEveryTime) {
  EXPECT_EQ(Validate("begin"), 1);
  WriteFile("RWord.Dic", "\nbegin\n");
  EXPECT_EQ(Validate("begin"), -3);
  // A word list kept from the previous call would still refuse "begin" and let "end" pass.
  WriteFile("RWord.Dic", "\nend\n");
  EXPECT_EQ(Validate("begin"), 1);
  EXPECT_EQ(Validate("end"), -3);
  const int open = OpenFiles();
  // Alternates between a word that is found and one that is not, 25 times each, so a file left
  // open on either path raises the count.
  for (int i = 0; i < 50; ++i) {
    Validate(i % 2 ? "end" : "nothing");
  }
  EXPECT_EQ(OpenFiles(), open);
  std::remove("RWord.Dic");
  EXPECT_EQ(Validate("end"), 1);
}

TEST_F(ValName, EachCodeShowsItsOwnBox) {
  WriteFile("RWord.Dic", "\nbegin\n");
  InUse({"VariableName"});
  struct Box {
    const char* name;
    const char* upper;
    const char* lower;
  };
  const Box boxes[] = {
      {"", "Declare Name must at least", "   have one character."},
      {"1abc", "First Character must NOT be", "        NUMERIC !"},
      {"1a-b", "Invalid Character Appear in", "      Declare Name !"},
      {"begin", " Declare Name must NOT same ", "as any PASCAL Reserved Word !"},
      {"variablename", " Duplication of declaration  ", "    name is NOT allowed !"},
  };
  // The expected picture is drawn by ErrMsg itself on the same cleared screen, so the comparison
  // checks which texts were chosen, not how a box looks.
  for (const Box& b : boxes) {
    Fill(0);
    EXPECT_THROW(ValNamePass(b.name), ProgramEnd);  // stopped while its box waits for a key
    // Must be read before the next Fill wipes the box.
    const auto shown = Grid(175, 195, 475, 255);
    Fill(0);
    EXPECT_THROW(ErrMsg(b.upper, b.lower), ProgramEnd);
    EXPECT_EQ(shown, Grid(175, 195, 475, 255)) << "[" << b.name << "]";
  }
}
