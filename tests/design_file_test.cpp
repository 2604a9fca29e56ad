// Design files: what is written reads back as the same model, and every design the screens could not
// have made is refused with its field and rule.
#include <sys/stat.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "app/design_file.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "tests/support/files.h"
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

std::string DefaultJson() {
  InitDataStruc();
  return ModelToJson();
}
}  // namespace

using DesignFile = ScreenTest;

TEST_F(DesignFile, SavedAndReopenedIsTheSameModel) {
  UnusualModel();
  const std::string before = ModelToJson();
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  EXPECT_EQ(ReadFile("d.json"), before);
  InitDataStruc();
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(DesignToJson(d), before);
  PutDesign(d);
  EXPECT_EQ(ModelToJson(), before);
  EXPECT_STREQ(EleLst[0].Desc, "Caf\x82 \"x\"\\");
  EXPECT_EQ(EleLst[0].MaxLen, 999);
  EXPECT_STREQ(EleLst[2].Name, "left over");
}

TEST_F(DesignFile, ADumpOpensAsADesign) {
  UnusualModel();
  std::string error;
  ASSERT_TRUE(DumpModel("dump.json", &error)) << error;
  Design d;
  ASSERT_EQ(ReadDesignFile("dump.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(DesignToJson(d), ReadFile("dump.json"));
}

TEST_F(DesignFile, TheElementBeingEnteredIsNotSaved) {
  InitDataStruc();
  EleLst[1].No = 2;  // numbered by Alt+I, its entry not finished
  SetText(EleLst[1].Name, "1bad");
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(d.LstInd, 1);
  EXPECT_EQ(d.EleLst[1].No, 0);
}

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
  WriteFile("huge.json", std::string((16 << 20) + 1, ' '));
  EXPECT_EQ(ReadDesignFile("huge.json", &d, &error), DesignRead::kRefused);
  EXPECT_NE(error.find("16 MiB"), std::string::npos) << error;
}

TEST_F(DesignFile, ASaveThatCannotBeWrittenSaysSo) {
  InitDataStruc();
  std::string error;
  EXPECT_FALSE(SaveDesignFile("no/such/folder/d.json", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(FileExists("no"));
}

struct BadText {
  const char* what;
  const char* text;
  const char* message;  // a part of the refusal
};

std::ostream& operator<<(std::ostream& os, const BadText& c) { return os << c.what; }

class DesignBadJson : public ScreenTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(DesignBadJson, IsRefusedWithLineAndColumn) {
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(GetParam().text, &d, &error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignBadJson,
    ::testing::Values(BadText{"empty file", "", "not valid JSON: line 1, column 0"},
                      BadText{"cut short", "{\"LstInd\":1,\n\"DBKey\":", "not valid JSON: line 2, column 8"},
                      BadText{"a bare word", "{\n  \"LstInd\": one\n}", "not valid JSON: line 2, column 13"},
                      BadText{"a stray comma", "{\"Format\":1,}", "not valid JSON: line 1, column 13"},
                      BadText{"bytes that are not UTF-8", "{\"Format\":\"\xff\"}", "not valid JSON: line 1, column 12"},
                      BadText{"a number beyond any type", "{\"LstInd\":1E999}", "not valid JSON: number overflow parsing '1E999'"},
                      BadText{"not an object", "[1,2]", "the design: must be a JSON object"},
                      BadText{"no format marker", "{}", "Format: missing"}),
    CaseName<BadText>);

// One change to the default design's JSON, and the field and rule that its refusal names.
struct BadField {
  const char* what;
  const char* pointer;
  json value;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const BadField& c) { return os << c.what; }

class DesignBadField : public ScreenTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(DesignBadField, IsRefusedWithFieldAndRule) {
  CopyShippedData();  // the dictionary of reserved words
  json j = json::parse(DefaultJson());
  const BadField& c = GetParam();
  if (c.value.is_discarded())
    j.at(json::json_pointer(c.pointer).parent_pointer()).erase(json::json_pointer(c.pointer).back());
  else
    j[json::json_pointer(c.pointer)] = c.value;
  Design d;
  std::string error;
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error)) << j.dump();
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

const json kGone = json(json::value_t::discarded);

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignBadField,
    ::testing::Values(
        BadField{"another format", "/Format", "Torvane design 2", "Format: must be"},
        BadField{"a key missing", "/ScrItem/TitleTxt", kGone, "ScrItem.TitleTxt: missing"},
        BadField{"a key more", "/Colour", 3, "Colour: not a key of a design"},
        BadField{"eleven slots", "/EleLst/10", json::parse(R"({"No":0,"Name":"","Desc":"","Type":"","MaxLen":0})"),
                 "EleLst: must be an array of 10"},
        BadField{"a number as text", "/LstInd", "1", "LstInd: must be a whole number"},
        BadField{"a fraction", "/DStrucItem/ArrMax", 10.5, "DStrucItem.ArrMax: must be a whole number"},
        BadField{"beyond 16 bits", "/DBKey", 70000, "DBKey: 70000 does not fit"},
        BadField{"a huge unsigned", "/DBKey", 18446744073709551615ull, "DBKey: 1048576 does not fit"},
        BadField{"text as a number", "/EleLst/0/Name", 7, "EleLst[0].Name: must be a string"},
        BadField{"LstInd 11", "/LstInd", 11, "LstInd: 11 is not 0 to 10"},
        BadField{"LstInd below 0", "/LstInd", -1, "LstInd: -1 is not 0 to 10"},
        BadField{"a gap in the slots", "/LstInd", 2, "EleLst[1].No: 0 in a used slot, must be 2"},
        BadField{"a free slot numbered", "/EleLst/3/No", 4, "EleLst[3].No: 4 in a free slot"},
        BadField{"a used slot misnumbered", "/EleLst/0/No", 2, "EleLst[0].No: 2 in a used slot, must be 1"},
        BadField{"an empty name", "/EleLst/0/Name", "", "EleLst[0].Name: \"\" empty"},
        BadField{"a leading digit", "/EleLst/0/Name", "1abc", "EleLst[0].Name: \"1abc\" begins with a digit"},
        BadField{"a blank in a name", "/EleLst/0/Name", "a b", "EleLst[0].Name: \"a b\" holds a character"},
        BadField{"a reserved word", "/EleLst/0/Name", "Begin", "EleLst[0].Name: \"Begin\" is a Pascal reserved word"},
        BadField{"a name too long", "/EleLst/0/Name", "ABCDEFGHIJKLM", "EleLst[0].Name: 13 characters, more than the field's 12"},
        BadField{"an empty description", "/EleLst/0/Desc", "", "EleLst[0].Desc: empty"},
        BadField{"an eighth type", "/EleLst/0/Type", "Byte", "EleLst[0].Type: \"Byte\" is not one of"},
        BadField{"a type in other letters", "/EleLst/0/Type", "boolean", "EleLst[0].Type: \"boolean\""},
        BadField{"a length on a Boolean", "/EleLst/0/MaxLen", 30, "EleLst[0].MaxLen: 30 for a Boolean, must be 0"},
        BadField{"a text with Esc", "/EleLst/0/Desc", "a\x1b", "EleLst[0].Desc: holds the byte 27"},
        BadField{"a NUL in a text", "/ScrItem/AuthorTxt", std::string("a\0b", 3), "ScrItem.AuthorTxt: holds the byte 0"},
        BadField{"a character beyond one byte", "/ScrItem/TitleTxt", "\xe2\x82\xac", "ScrItem.TitleTxt: holds a character beyond U+00FF"},
        BadField{"a prompt too long", "/ScrItem/MenuAskTxt", "12345678901234567890123456", "ScrItem.MenuAskTxt: 26 characters"},
        BadField{"a key on no element", "/DBKey", 1, "DBKey: 1 is not a used slot"},
        BadField{"a structure 2", "/DStrucItem/DStrucType", 2, "DStrucItem.DStrucType: 2"},
        BadField{"a list kind 2", "/DStrucItem/SingleList", 2, "DStrucItem.SingleList: 2"},
        BadField{"an array of 10000", "/DStrucItem/ArrMax", 10000, "DStrucItem.ArrMax: 10000 is not 0 to 9999"},
        BadField{"an array below 0", "/DStrucItem/ArrMax", -1, "DStrucItem.ArrMax: -1"},
        BadField{"a flag 2", "/Opt/3", 2, "Opt[3]: 2, must be 0 (selected) or 1"},
        BadField{"flag 6 set", "/Opt/6", 1, "Opt[6]: 1, must be 0"},
        BadField{"six flags", "/Opt", json::array({0, 0, 1, 1, 0, 1}), "Opt: must be an array of 7"},
        BadField{"colour 16", "/ScrItem/MenuBKColor", 16, "ScrItem.MenuBKColor: 16 is not a colour"},
        BadField{"colour -1", "/ScrItem/TxtColor", -1, "ScrItem.TxtColor: -1 is not a colour"},
        BadField{"a name without .Pas", "/PasFName", "STUDENT.pas", "PasFName: \"STUDENT.pas\" is neither"},
        BadField{"only the extension", "/PasFName", ".Pas", "PasFName: \".Pas\" is neither"},
        BadField{"a file name too long", "/PasFName", "ABCDEFGHIJKLMN.Pas", "PasFName: 18 characters"}),
    CaseName<BadField>);

TEST_F(DesignFile, NamesAreCheckedAgainstTheEarlierElementsAndTheDictionary) {
  json j = json::parse(DefaultJson());
  j["EleLst"][1] = json::parse(R"({"No":2,"Name":"begin","Desc":"d","Type":"String","MaxLen":-99})");
  j["LstInd"] = 2;
  Design d;
  std::string error;
  // Without the dictionary in the folder, no word is reserved.
  EXPECT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  CopyShippedData();
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst[1].Name: \"begin\" is a Pascal reserved word"), std::string::npos) << error;
  j["EleLst"][1]["Name"] = "variablename";  // Pascal ignores letter case
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst[1].Name: \"variablename\" repeats"), std::string::npos) << error;
  j["EleLst"][1]["Name"] = "_";
  j["EleLst"][1]["MaxLen"] = -100;
  EXPECT_FALSE(ParseDesign(j.dump(), &d, &error));
  EXPECT_NE(error.find("EleLst[1].MaxLen: -100"), std::string::npos) << error;
}

TEST_F(DesignFile, EveryDesignTheScreensMakeIsTaken) {
  // No element at all, the key then at 0; ten elements; raw UTF-8 for a high byte.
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
  EXPECT_STREQ(d.EleLst[9].Desc, "\xe9");
}
