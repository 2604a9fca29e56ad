// Design files: what is written reads back as the same model, and every design the screens could not
// have made is refused with its field and rule.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <nlohmann/json.hpp>

#include "app/design_file.h"
#include "app/design_messages.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
using nlohmann::json;

// A design away from the defaults in every part, with bytes that JSON must escape.
void UnusualModel() {
  InitDataStruc();
  SetText(EleLst[0].Name, "Surname");
  SetText(EleLst[0].Desc, "Caf\x82 \"x\"\\");
  SetText(EleLst[0].Type, "String");
  EleLst[0].MaxLen = 999;
  EleLst[1] = {2, "Age_2", "\x7f\x1f\xff", "Word", 0};
  LstInd = 2;
  DBKey = 1;
  SetText(EleLst[2].Name, "left over");  // a free slot keeps what a deletion left
  DStrucItem = {0, 0, 9999};
  const int16_t opt[kModuleCount] = {1, 0, 0, 1, 1, 0, 0};
  std::memcpy(Opt, opt, sizeof Opt);
  ScrItem.MenuColor = 15;
  ScrItem.BorderTxtColor = 0;
  SetText(ScrItem.TitleTxt, "123456789012345678901234567890123");
  SetText(ScrItem.MenuAskTxt, "");
  SetText(PasFName, "ABCDEFGHIJKLM.Pas");
}
}  // namespace

using DesignFile = ScreenTest;

// Follows the model through both directions: globals to file, file to a Design, Design back to the
// globals. The JSON taken at the start is the yardstick at each stage.
TEST_F(DesignFile, SavedAndReopenedIsTheSameModel) {
  UnusualModel();
  const std::string before = ModelToJson();
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  EXPECT_EQ(ReadFile("d.json"), before);
  // Wipes the globals, so that the comparison after PutDesign can't succeed on values that never
  // left memory.
  InitDataStruc();
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  // Checked before PutDesign, which separates a fault in reading the file from one in copying the
  // design to the globals.
  EXPECT_EQ(DesignToJson(d), before);
  PutDesign(d);
  EXPECT_EQ(ModelToJson(), before);
  // The JSON comparisons would miss an error that writer and reader make alike, so a few fields
  // are also compared with their literal values.
  EXPECT_STREQ(EleLst[0].Desc, "Caf\x82 \"x\"\\");
  EXPECT_EQ(EleLst[0].MaxLen, 999);
  EXPECT_STREQ(EleLst[2].Name, "left over");
}

// A model dump and a saved design share one format: the dump is accepted by the design reader and
// comes out again byte for byte.
TEST_F(DesignFile, ADumpOpensAsADesign) {
  UnusualModel();
  std::string error;
  ASSERT_TRUE(DumpModel("dump.json", &error)) << error;
  Design d;
  ASSERT_EQ(ReadDesignFile("dump.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(DesignToJson(d), ReadFile("dump.json"));
}

// Slot 2 has a number while LstInd is still 1. A free slot with a number is refused on reading, so
// the save has to write its No as 0; otherwise the program could not reopen its own file.
TEST_F(DesignFile, TheElementBeingEnteredIsNotSaved) {
  InitDataStruc();
  EleLst[1].No = 2;  // numbered by Alt+I, its entry not finished
  // This name would be refused in an element in use, as it begins with a digit. The file still
  // reads, because the slot counts as free.
  SetText(EleLst[1].Name, "1bad");
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(d.LstInd, 1);
  EXPECT_EQ(d.EleLst[1].No, 0);
}

// Absence has a result of its own, apart from kRefused, so a caller can tell a design not yet
// saved from a bad one.
TEST_F(DesignFile, AbsentFileIsNotAnError) {
  Design d;
  std::string error;
  EXPECT_EQ(ReadDesignFile("none.json", &d, &error), DesignRead::kAbsent);
}

TEST_F(DesignFile, WhatIsNotARegularFileOfADesignIsRefused) {
  ASSERT_EQ(mkdir("folder.json", 0755), 0);
  Design d;
  std::string error;
  EXPECT_EQ(ReadDesignFile("folder.json", &d, &error), DesignRead::kRefused);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // One byte over the limit: 16 << 20 is 16777216, so the file has 16777217 bytes. Blanks alone
  // would be refused as JSON too, which is why the message is checked for the size.
  WriteFile("huge.json", std::string((16 << 20) + 1, ' '));
  EXPECT_EQ(ReadDesignFile("huge.json", &d, &error), DesignRead::kRefused);
  EXPECT_NE(error.find("16 MiB"), std::string::npos) << error;
}

// Saving into a missing folder must fail with a message and must not create the folder on the way.
TEST_F(DesignFile, ASaveThatCannotBeWrittenSaysSo) {
  InitDataStruc();
  std::string error;
  EXPECT_FALSE(SaveDesignFile("no/such/folder/d.json", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(FileExists("no"));
}

struct BadText {
  const char* what;
  // A plain C string ends at its first NUL, so a case with a NUL inside can't be put in this
  // table; the field cases below use a json value for that.
  const char* text;
  const char* message;  // a part of the refusal
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BadText& c) { return os << c.what; }

class DesignBadJson : public ScreenTest, public ::testing::WithParamInterface<BadText> {};

// The message is searched for as a part of the error, so wording around it may change without
// breaking the cases.
TEST_P(DesignBadJson, IsRefusedWithLineAndColumn) {
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(GetParam().text, &d, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Columns count from 1. In the case cut short, the second line has 8 characters, so the error is
// at column 9, just past the end. 1E999 is well-formed but too large for a double, so its message
// has no position. The last two cases are valid JSON and fail on the shape of a design instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignBadJson,
    ::testing::Values(BadText{"empty file", "", "not valid JSON: line 1, column 1"},
                      BadText{"cut short", "{\"LstInd\":1,\n\"DBKey\":", "not valid JSON: line 2, column 9"},
                      BadText{"a bare word", "{\n  \"LstInd\": one\n}", "not valid JSON: line 2, column 13"},
                      BadText{"a stray comma", "{\"Format\":1,}", "not valid JSON: line 1, column 13"},
                      BadText{"bytes that are not UTF-8", "{\"Format\":\"\xff\"}", "not valid JSON: line 1, column 12"},
                      BadText{"a number beyond any type", "{\"LstInd\":1E999}", "not valid JSON: number overflow parsing '1E999'"},
                      BadText{"not an object", "[1,2]", "the design: must be an object, { ... }, not [1,2]"},
                      BadText{"no format marker", "{}", "Format: missing"}),
    CaseName<BadText>);

// One change to the default design's JSON, and the field and rule that its refusal names.
struct BadField {
  const char* what;
  // A JSON pointer, whose array indices start at 0, while the messages count elements and flags
  // from 1: /EleLst/0/Name is reported as element 1 and /Opt/3 as flag 4.
  const char* pointer;
  // The value to put there, of any JSON type, or kGone to remove the member.
  json value;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadField& c) { return os << c.what; }

class DesignBadField : public ScreenTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(DesignBadField, IsRefusedWithFieldAndRule) {
  CopyShippedData();  // the dictionary of reserved words
  json j = json::parse(DefaultJson());
  const BadField& c = GetParam();
  // Erasing needs the parent object and the last key: /ScrItem/TitleTxt removes TitleTxt from
  // ScrItem. In the other branch operator[] creates what is absent, so /Colour becomes a new
  // member and /EleLst/10 an eleventh slot.
  if (c.value.is_discarded())
    j.at(json::json_pointer(c.pointer).parent_pointer()).erase(json::json_pointer(c.pointer).back());
  else
    j[json::json_pointer(c.pointer)] = c.value;
  Design d;
  std::string error;
  // json sorts its members by key, so the text has another order than a saved file, and the
  // refusal must not depend on that order. dump() throws on invalid UTF-8, so the table's values
  // have to be valid; control characters are written as escapes.
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error)) << j.dump();
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// A discarded value is not a JSON value, so it can't be confused with one a case wants to set, as
// null could.
const json kGone = json(json::value_t::discarded);

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignBadField,
    ::testing::Values(
        BadField{"another format", "/Format", "Torvane design 2", "Format: must be"},
        BadField{"a key missing", "/ScrItem/TitleTxt", kGone, "ScrItem.TitleTxt: missing"},
        BadField{"a key more", "/Colour", 3, "Colour: not a member of a design"},
        BadField{"eleven slots", "/EleLst/10", json::parse(R"({"No":0,"Name":"","Desc":"","Type":"","MaxLen":0})"),
                 "EleLst: must be an array, [ ... ], of 10 element slots"},
        BadField{"a number as text", "/LstInd", "1", "LstInd: \"1\" is not a whole number"},
        BadField{"a fraction", "/DStrucItem/ArrMax", 10.5, "DStrucItem.ArrMax: 10.5 is not a whole number"},
        BadField{"beyond 16 bits", "/DBKey", 70000, "DBKey: 70000 does not fit a 16-bit number"},
        BadField{"a huge unsigned", "/DBKey", 18446744073709551615ull, "DBKey: 18446744073709551615 does not fit a 16-bit number"},
        BadField{"text as a number", "/EleLst/0/Name", 7, "EleLst element 1, Name: must be a text in double quotes, not 7"},
        BadField{"LstInd 11", "/LstInd", 11, "LstInd: 11 elements in use, but a record has 0 to 10"},
        BadField{"LstInd below 0", "/LstInd", -1, "LstInd: -1 elements in use, but a record has 0 to 10"},
        BadField{"a gap in the slots", "/LstInd", 2, "EleLst element 2, No: 0, but an element in use is numbered by its place, 2"},
        BadField{"a free slot numbered", "/EleLst/3/No", 4, "EleLst element 4, No: 4, but this element is free (LstInd is 1), so its No is 0"},
        BadField{"a used slot misnumbered", "/EleLst/0/No", 2, "EleLst element 1, No: 2, but an element in use is numbered by its place, 1"},
        BadField{"an empty name", "/EleLst/0/Name", "", "EleLst element 1, Name: \"\" empty"},
        BadField{"a leading digit", "/EleLst/0/Name", "1abc", "EleLst element 1, Name: \"1abc\" begins with a digit"},
        BadField{"a blank in a name", "/EleLst/0/Name", "a b", "EleLst element 1, Name: \"a b\" holds a character"},
        BadField{"a reserved word", "/EleLst/0/Name", "Begin", "EleLst element 1, Name: \"Begin\" is a Pascal reserved word"},
        BadField{"a name too long", "/EleLst/0/Name", "ABCDEFGHIJKLM", "EleLst element 1, Name: \"ABCDEFGHIJKLM\" has 13 characters, more than the 12 that the field holds"},
        BadField{"an empty description", "/EleLst/0/Desc", "", "EleLst element 1, Desc: empty"},
        BadField{"an eighth type", "/EleLst/0/Type", "Byte", "EleLst element 1, Type: \"Byte\" is not one of"},
        BadField{"a type in other letters", "/EleLst/0/Type", "boolean", "EleLst element 1, Type: \"boolean\""},
        BadField{"a length on an Integer", "/EleLst/0",
                 json::parse(R"({"No":1,"Name":"Age","Desc":"Age","Type":"Integer","MaxLen":5})"),
                 "EleLst element 1, MaxLen: 5, but only a String has a length: for an Integer it is 0"},
        BadField{"a length on a Boolean", "/EleLst/0/MaxLen", 30, "EleLst element 1, MaxLen: 30, but only a String has a length: for a Boolean it is 0"},
        BadField{"a text with Esc", "/EleLst/0/Desc", "a\x1b", "EleLst element 1, Desc: holds the byte 27"},
        BadField{"a NUL in a text", "/ScrItem/AuthorTxt", std::string("a\0b", 3), "ScrItem.AuthorTxt: holds the byte 0"},
        BadField{"a letter code page 437 lacks", "/ScrItem/TitleTxt", "Caf\xe2\x82\xac",
                 "ScrItem.TitleTxt: holds the letter \xe2\x82\xac (U+20AC), which code page 437 lacks"},
        BadField{"a letter beyond the BMP", "/EleLst/0/Desc", "a\xf0\x9f\x98\x80", "EleLst element 1, Desc: holds the letter \xf0\x9f\x98\x80 (U+1F600)"},
        BadField{"a combining accent", "/ScrItem/AuthorTxt", "e\xcc\x81", "ScrItem.AuthorTxt: holds the letter U+0301, which"},
        BadField{"a prompt too long", "/ScrItem/MenuAskTxt", "12345678901234567890123456", "ScrItem.MenuAskTxt: \"12345678901234567890123456\" has 26 characters, more than the 25"},
        BadField{"a key on no element", "/DBKey", 1, "DBKey: 1 is not the slot of an element in use: the key is element 1, DBKey 0"},
        BadField{"a structure 2", "/DStrucItem/DStrucType", 2, "DStrucItem.DStrucType: 2"},
        BadField{"a list kind 2", "/DStrucItem/SingleList", 2, "DStrucItem.SingleList: 2"},
        BadField{"an array of 10000", "/DStrucItem/ArrMax", 10000, "DStrucItem.ArrMax: 10000 is not 0 to 9999"},
        BadField{"an array below 0", "/DStrucItem/ArrMax", -1, "DStrucItem.ArrMax: -1"},
        BadField{"a flag 2", "/Opt/3", 2, "Opt flag 4 (Print): 2, must be 0 (selected) or 1 (not selected)"},
        BadField{"flag 6 set", "/Opt/6", 1, "Opt flag 7 (none): 1, must be 0"},
        BadField{"six flags", "/Opt", json::array({0, 0, 1, 1, 0, 1}), "Opt: must be an array, [ ... ], of 7 module flags"},
        BadField{"colour 16", "/ScrItem/MenuBKColor", 16, "ScrItem.MenuBKColor: 16 is not a colour"},
        BadField{"colour -1", "/ScrItem/TxtColor", -1, "ScrItem.TxtColor: -1 is not a colour"},
        BadField{"a name without .Pas", "/PasFName", "STUDENT.pas", "PasFName: \"STUDENT.pas\" ends in \".pas\", but a source name ends in \".Pas\" (a capital P"},
        BadField{"only the extension", "/PasFName", ".Pas", "PasFName: \".Pas\" has no name before \".Pas\""},
        BadField{"a file name too long", "/PasFName", "ABCDEFGHIJKLMN.Pas", "PasFName: \"ABCDEFGHIJKLMN.Pas\" has a name of 14 characters before \".Pas\", more than the 13"},
        BadField{"a folder in the file name", "/PasFName", "a/b.Pas",
                 "PasFName: \"a/b.Pas\" holds a '/', but the source is written in the current folder"}),
    CaseName<BadField>);

TEST_F(DesignFile, NamesAreCheckedAgainstTheEarlierElementsAndTheDictionary) {
  json j = json::parse(DefaultJson());
  // -99 is accepted here, and -100 is refused at the end of the test.
  j["EleLst"][1] = json::parse(R"({"No":2,"Name":"begin","Desc":"d","Type":"String","MaxLen":-99})");
  // Raised together with the new slot: with LstInd still 1, the No of 2 would be refused as a
  // number on a free slot.
  j["LstInd"] = 2;
  Design d;
  std::string error;
  // Without the dictionary in the folder, no word is reserved.
  EXPECT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  // The same text is accepted before this call and refused after it, so a parse must not remember
  // that the dictionary was absent earlier.
  CopyShippedData();
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst element 2, Name: \"begin\" is a Pascal reserved word"), std::string::npos) << error;
  j["EleLst"][1]["Name"] = "variablename";  // Pascal ignores letter case
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst element 2, Name: \"variablename\" repeats"), std::string::npos) << error;
  // A single underscore is a valid name, so the next refusal can only come from MaxLen.
  j["EleLst"][1]["Name"] = "_";
  j["EleLst"][1]["MaxLen"] = -100;
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst element 2, MaxLen: -100 has more than the three digits"), std::string::npos) << error;
}

TEST_F(DesignFile, EveryDesignTheScreensMakeIsTaken) {
  // No element at all, the key then at 0; ten elements; a letter past ASCII as UTF-8.
  json j = json::parse(DefaultJson());
  j["EleLst"][0]["No"] = 0;
  j["LstInd"] = 0;
  Design d;
  std::string error;
  EXPECT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  j["LstInd"] = 10;
  for (int i = 0; i < kMaxElements; ++i)
    j["EleLst"][i] = {{"No", i + 1}, {"Name", "F" + std::to_string(i)}, {"Desc", "\xc3\xa9"}, {"Type", "Real"}, {"MaxLen", 0}};
  j["DBKey"] = 9;
  ASSERT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  EXPECT_STREQ(d.EleLst[9].Desc, "\x82");  // é in code page 437
}

// A design file edited by hand: whatever breaks at a line is reported at that line.
struct HandEdit {
  const char* what;
  // Must match the writer's spacing exactly; the first match in the text is the one edited.
  const char* line;  // the line of the default design that is edited (its text, without indentation)
  const char* edited;
  const char* message;  // after "line N: " (or "line N, column" for bad JSON)
};

std::ostream& operator<<(std::ostream& os, const HandEdit& c) { return os << c.what; }

// "DBKey": with Depth - 1 arrays nested in it (the design itself is the first level).
const char* Nested(int Depth) {
  static std::deque<std::string> kept;
  kept.push_back("\"DBKey\": " + std::string(Depth - 1, '[') + std::string(Depth - 1, ']'));
  return kept.back().c_str();
}

class DesignHandEdit : public ScreenTest, public ::testing::WithParamInterface<HandEdit> {};

TEST_P(DesignHandEdit, IsRefusedAtTheLineEdited) {
  CopyShippedData();
  std::string text = DefaultJson();
  const HandEdit& c = GetParam();
  const std::size_t at = text.find(c.line);
  ASSERT_NE(at, std::string::npos) << c.line << " in\n" << text;
  // The line number is one more than the newlines before the match. The edits contain no newline,
  // so the number still holds after the replacement.
  const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  ASSERT_GT(line, 3) << "one member a line";
  text.replace(at, std::strlen(c.line), c.edited);
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(text, &d, &error));
  // A broken rule is reported as "line N: " before the field, but a JSON syntax error has its
  // position after "not valid JSON: ". For those the prefix is left empty and the line is checked
  // separately below.
  const std::string where = std::string(c.message).rfind("not valid JSON", 0) == 0 ? "" : "line " + std::to_string(line) + ": ";
  EXPECT_NE(error.find(where + c.message), std::string::npos) << error;
  if (where.empty()) {
    EXPECT_NE(error.find("line " + std::to_string(line) + ", column"), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignHandEdit,
    ::testing::Values(
        HandEdit{"an array too large", "\"ArrMax\": 100", "\"ArrMax\": 12345", "DStrucItem.ArrMax: 12345 is not 0 to 9999"},
        HandEdit{"a reserved word", "\"Name\": \"VariableName\"", "\"Name\": \"begin\"",
                 "EleLst element 1, Name: \"begin\" is a Pascal reserved word"},
        HandEdit{"a colour as a word", "\"TxtColor\": 15", "\"TxtColor\": fifteen", "not valid JSON: "},
        HandEdit{"a raw byte that is not UTF-8", "\"TitleTxt\": \"A Skeleton Program\"", "\"TitleTxt\": \"Caf\xe9\"",
                 "not valid JSON: "},
        HandEdit{"a member given twice", "\"DBKey\": 0", "\"DBKey\": 0, \"DBKey\": 0",
                 "DBKey: given twice (first on line"},
        HandEdit{"an emptied description", "\"Desc\": \"VariableDesc\"", "\"Desc\": \"\"",
                 "EleLst element 1, Desc: empty"},
        HandEdit{"a misspelt member", "\"PasFName\": \"\"", "\"Pasfname\": \"\"",
                 "Pasfname: not a member of a design; did you mean PasFName?"},
        HandEdit{"a member a letter off", "\"TxtColor\": 15", "\"TextColor\": 15",
                 "ScrItem.TextColor: not a member of a design; did you mean TxtColor?"},
        HandEdit{"a member like none", "\"PasFName\": \"\"", "\"PasFName\": \"\", \"Xyzzy\": \"\"",
                 "Xyzzy: not a member of a design"},
        HandEdit{"another word for the note", "\"PasFName\": \"\"", "\"PasFName\": \"\", \"Comment\": \"\"",
                 "Comment: not a member of a design; did you mean Note?"},
        HandEdit{"a type with a blank at its end", "\"Type\": \"Boolean\"", "\"Type\": \"Integer \"",
                 "EleLst element 1, Type: \"Integer \" is not one of Boolean"},
        HandEdit{"a short type with a blank", "\"Type\": \"Boolean\"", "\"Type\": \"Char \"",
                 "EleLst element 1, Type: \"Char \" is not one of Boolean"},
        HandEdit{"a number in exponent form", "\"ArrMax\": 100", "\"ArrMax\": 1e2",
                 "DStrucItem.ArrMax: 1e2 is not a whole number"},
        HandEdit{"a number with a point", "\"MenuColor\": 9", "\"MenuColor\": 9.0", "ScrItem.MenuColor: 9.0 is not a whole number"},
        HandEdit{"a source name in lower case", "\"PasFName\": \"\"", "\"PasFName\": \"student.pas\"",
                 "PasFName: \"student.pas\" ends in \".pas\", but a source name ends in \".Pas\""},
        HandEdit{"a source name that is an option", "\"PasFName\": \"\"", "\"PasFName\": \"-Sd.Pas\"",
                 "PasFName: \"-Sd.Pas\" begins with '-', which the compiler would take for an option"},
        HandEdit{"a hidden source name", "\"PasFName\": \"\"", "\"PasFName\": \".x.Pas\"",
                 "PasFName: \".x.Pas\" begins with '.', which hides the file"},
        HandEdit{"a device name of Windows", "\"PasFName\": \"\"", "\"PasFName\": \"Com7.Pas\"",
                 "PasFName: \"Com7.Pas\" is a device name on Windows"},
        HandEdit{"a character Windows refuses", "\"PasFName\": \"\"", "\"PasFName\": \"A?B.Pas\"",
                 "PasFName: \"A?B.Pas\" holds '?', which Windows does not take in a file name"},
        HandEdit{"a control byte in the source name", "\"PasFName\": \"\"", "\"PasFName\": \"A\\u0007.Pas\"",
                 "PasFName: \"A\\x07.Pas\" holds a control character"},
        HandEdit{"a note that is no text", "\"PasFName\": \"\"", "\"PasFName\": \"\", \"Note\": 5",
                 "Note: must be a text in double quotes, not 5"},
        HandEdit{"arrays nested 65 deep", "\"DBKey\": 0", Nested(65),
                 "the design: arrays and objects nested more than 64 deep"}),
    CaseName<HandEdit>);

TEST_F(DesignFile, ARawByteIsRefusedWithTheFormItTakes) {
  InitDataStruc();
  std::string text = ModelToJson();
  const std::string from = "\"A Skeleton Program\"";
  text.replace(text.find(from), from.size(), "\"Caf\xe9\"");
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(text, &d, &error));
  EXPECT_NE(error.find("a design file is UTF-8 (the byte 0xE9 found here is not): save it as UTF-8 in your editor"),
            std::string::npos)
      << error;
  // In the older formats a text held bytes, each written \u00XX.
  text.replace(text.find(kDesignFormat), std::strlen(kDesignFormat), kDesignFormat2);
  EXPECT_FALSE(ParseDesign(text, &d, &error));
  EXPECT_NE(error.find("\\u00E9 for the byte 0xE9"), std::string::npos) << error;
}

TEST_F(DesignFile, AMemberGivenTwiceIsRefused) {
  // The last one would win: a value the writer never meant, taken without a word.
  const std::string def = DefaultJson();
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Replaces the first match in a copy, so def stays unchanged for the next case. If the writer's
  // spacing changed, find would return npos and replace would throw, not pass unnoticed.
  auto with = [&def](const std::string& from, const std::string& to) {
    std::string t = def;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // In the first case the surviving value is the valid 1, so a check of the parsed result alone
  // would accept it; the repeat has to be noticed while parsing.
  const Case cases[] = {
      {"LstInd twice, the junk first", with("\"LstInd\": 1", "\"LstInd\": \"junk\", \"LstInd\": 1"), "LstInd: given twice"},
      {"a name twice in an element", with("\"Name\": \"VariableName\"", "\"Name\": \"A\", \"Name\": \"VariableName\""),
       "EleLst element 1, Name: given twice"},
      {"PasFName twice", with("\"PasFName\": \"\"", "\"PasFName\": \"A.Pas\", \"PasFName\": \"B.Pas\""),
       "PasFName: given twice"},
  };
  // The design and the error are new in each round, so a message from one case can't satisfy the
  // next.
  for (const Case& c : cases) {
    Design d;
    std::string error;
    EXPECT_FALSE(ParseDesign(c.text, &d, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(DesignFile, ItIsLaidOutOneMemberALine) {
  UnusualModel();
  const std::string text = ModelToJson();
  // Every member and every array item stands on a line of its own, indented by its depth.
  EXPECT_EQ(text.rfind("{\n  \"Format\": \"Torvane for Pascal design 3\",\n  \"LstInd\": 2,\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n  \"EleLst\": [\n    {\n      \"No\": 1,\n      \"Name\": \"Surname\",\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"Opt\": [\n    1,\n    0,\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"PasFName\": \"ABCDEFGHIJKLM.Pas\",\n  \"Written\": []\n}\n"), std::string::npos);
  // JSON's own layout of two blanks a level.
  const std::string plain = DefaultJson();
  EXPECT_EQ(plain, nlohmann::ordered_json::parse(plain).dump(2) + "\n");
}

TEST_F(DesignFile, NestingIsRefusedPastSixtyFourLevelsAndNotBefore) {
  const std::string def = DefaultJson();
  const auto nested = [&def](int depth, char open, char close) {
    std::string t = def;
    const std::string from = "\"LstInd\": 1";
    t.replace(t.find(from), from.size(), "\"LstInd\": " + std::string(depth - 1, open) + std::string(depth - 1, close));
    return t;
  };
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(nested(64, '[', ']'), &d, &error));
  EXPECT_NE(error.find("line 3: LstInd: [[[[["), std::string::npos) << error;
  EXPECT_FALSE(ParseDesign(nested(65, '[', ']'), &d, &error));
  EXPECT_NE(error.find("line 3: the design: arrays and objects nested more than 64 deep"), std::string::npos) << error;
  // A megabyte of brackets is refused as soon as it passes the limit.
  EXPECT_FALSE(ParseDesign(nested(500000, '[', ']'), &d, &error));
  EXPECT_NE(error.find("line 3: the design: arrays and objects nested"), std::string::npos) << error;
  std::string objects = "{\"Format\": ";
  for (int i = 0; i < 100; ++i) objects += "{\"a\":\n";
  EXPECT_FALSE(ParseDesign(objects, &d, &error));
  EXPECT_NE(error.find("line 64: the design: arrays and objects nested"), std::string::npos) << error;
}

TEST_F(DesignFile, MoreThanTenThousandArraysAndObjectsAreRefused) {
  const std::string def = DefaultJson();
  const auto many = [&def](int n) {
    std::string t = def, list;
    for (int i = 0; i < n; ++i) list += (i ? ",\n" : "") + std::string(i % 2 ? "{}" : "[]");
    const std::string from = "\"DBKey\": 0";
    t.replace(t.find(from), from.size(), "\"DBKey\": [\n" + list + "]");
    return t;
  };
  Design d;
  std::string error;
  // The design's own: the top, EleLst and its ten elements, DStrucItem, Opt, ScrItem, Written, DBKey's.
  const int own = 1 + 1 + 10 + 1 + 1 + 1 + 1 + 1;
  EXPECT_FALSE(ParseDesign(many(10000 - own), &d, &error));
  EXPECT_NE(error.find("line 4: DBKey: [[],{},"), std::string::npos) << "refused for what it is: " << error;
  const std::string over = many(10000 - own + 1);
  EXPECT_FALSE(ParseDesign(over, &d, &error));
  EXPECT_NE(error.find(": the design: more than 10000 arrays and objects, far more than any design holds"),
            std::string::npos)
      << error.substr(0, 200);
  // The one past the limit is the last that the design opens, Written's array.
  const long written = 1 + std::count(over.begin(), over.begin() + static_cast<long>(over.find("\"Written\": [")), '\n');
  EXPECT_EQ(error.rfind("line " + std::to_string(written) + ": ", 0), 0u) << error.substr(0, 80);
}

TEST_F(DesignFile, AFileInUtf16IsNamedSo) {
  const std::string def = DefaultJson();
  std::string le = "\xff\xfe", be = "\xfe\xff", bare;
  for (const char c : def) {
    le += c, le += '\0';
    be += '\0', be += c;
    bare += c, bare += '\0';
  }
  for (const std::string& text : {le, be, bare}) {
    Design d;
    std::string error;
    EXPECT_FALSE(ParseDesign(text, &d, &error));
    EXPECT_EQ(error, "the file is UTF-16 (what some editors call \"Unicode\"), but a design file is UTF-8: save it as UTF-8");
  }
}

TEST_F(DesignFile, ANoteIsKeptThroughEveryReadingAndWriting) {
  InitDataStruc();
  const std::string plain = ModelToJson();
  EXPECT_EQ(plain.find("Note"), std::string::npos) << "no note, no member";
  const std::string note = "Exercise 3: \"Caf\xc3\xa9\" \\ marks\nline two\t\x01 \xe2\x82\xac";
  DesignNote = note;
  const std::string text = ModelToJson();
  EXPECT_EQ(text.rfind(std::string("{\n  \"Format\": \"") + kDesignFormat + "\",\n  \"Note\": \"Exercise 3:", 0), 0u) << text;
  DesignNote.clear();
  Design d;
  std::string error;
  ASSERT_TRUE(ParseDesign(text, &d, &error)) << error;
  EXPECT_EQ(d.Note, note);
  EXPECT_EQ(DesignToJson(d), text);
  PutDesign(d);
  EXPECT_EQ(DesignNote, note);
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  EXPECT_EQ(ReadFile("d.json"), text);
  // The first format takes a note too.
  std::string first = text;
  first.replace(first.find(kDesignFormat), std::strlen(kDesignFormat), kDesignFormat1);
  first.replace(first.find(",\n  \"Written\": []"), 17, "");
  ASSERT_TRUE(ParseDesign(first, &d, &error)) << error;
  EXPECT_EQ(d.Note, note);
}

TEST(DesignMessages, AMisspeltMemberIsNamedWithTheClosestOne) {
  const struct {
    const char* given;
    const char* meant;
  } cases[] = {{"Pasfname", "PasFName"}, {"PASFNAME", "PasFName"}, {"TextColor", "TxtColor"}, {"LstIn", "LstInd"},
               {"DBKeys", "DBKey"},      {"Comment", "Note"},      {"remarks", "Note"},     {"Notes", "Note"},
               {"Xyzzy", ""},            {"Na", ""},               {"Colour", ""},          {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ClosestMember(c.given, {"PasFName", "TxtColor", "LstInd", "DBKey", "No", "Note"}), c.meant) << c.given;
  EXPECT_EQ(ClosestMember("Comment", {"PasFName", "Written"}), "") << "Note only where a note may stand";
  EXPECT_EQ(ClosestMember(std::string(100, 'a'), {"PasFName"}), "");
}
