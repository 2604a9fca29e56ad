// The design model's defaults and its JSON form.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "core/model_json.h"
#include "core/struc.h"

TEST(Model, DefaultsAfterInit) {
  // Whatever the phases left there before.
  std::memset(EleLst, 0x55, sizeof EleLst);
  std::memset(&DStrucItem, 0x55, sizeof DStrucItem);
  std::memset(&ScrItem, 0x55, sizeof ScrItem);
  // Flags 0 to 5 start as 5 4 3 2 1 0 and have to end as 0 0 1 1 0 1, so a flag that InitDataStruc
  // skipped could not pass by chance.
  for (int i = 0; i < 6; ++i) Opt[i] = static_cast<int16_t>(5 - i);  // each unlike its default
  LstInd = DBKey = 7;
  InitDataStruc();
  EXPECT_EQ(LstInd, 1);
  EXPECT_EQ(DBKey, 0);
  EXPECT_EQ(EleLst[0].No, 1);
  EXPECT_STREQ(EleLst[0].Name, "VariableName");
  EXPECT_STREQ(EleLst[0].Desc, "VariableDesc");
  EXPECT_STREQ(EleLst[0].Type, "Boolean");
  EXPECT_EQ(EleLst[0].MaxLen, 0);
  // The fill above left no zero byte in these slots, so the zeros and empty names checked here can
  // only come from InitDataStruc.
  for (int i = 1; i < kMaxElements; ++i) {
    EXPECT_EQ(EleLst[i].No, 0);
    EXPECT_STREQ(EleLst[i].Name, "");
    EXPECT_EQ(EleLst[i].MaxLen, 0);
  }
  EXPECT_EQ(DStrucItem.DStrucType, 0);
  EXPECT_EQ(DStrucItem.SingleList, 1);
  EXPECT_EQ(DStrucItem.ArrMax, 100);
  const int16_t opt[6] = {0, 0, 1, 1, 0, 1};  // flag 6: InitLeavesFileNameAndFlagSix
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Opt[i], opt[i]) << i;
  EXPECT_EQ(ScrItem.MenuColor, 9);
  EXPECT_EQ(ScrItem.TxtColor, 15);
  EXPECT_EQ(ScrItem.MenuBKColor, 8);
  EXPECT_EQ(ScrItem.BorderColor, 7);
  EXPECT_EQ(ScrItem.BorderTxtColor, 0);
  EXPECT_STREQ(ScrItem.TitleTxt, "A Skeleton Program");
  EXPECT_STREQ(ScrItem.MenuAskTxt, "Enter your choice :");
  EXPECT_EQ(std::strlen(ScrItem.AuthorTxt), 28u);
}

TEST(Model, InitLeavesFileNameAndFlagSix) {
  struct Kept {
    int16_t flag6;
    const char* name;
  };
  // The -3 shows that flag 6 is left exactly as it is, not turned into 0 or 1.
  for (const Kept& k : {Kept{1, "KEEP.Pas"}, Kept{0, ""}, Kept{-3, "A.Pas"}}) {
    Opt[6] = k.flag6;
    SetText(PasFName, k.name);
    InitDataStruc();
    EXPECT_EQ(Opt[6], k.flag6);
    EXPECT_STREQ(PasFName, k.name);
  }
  // InitDataStruc leaves these two globals alone, so they are put back by hand; the JSON test
  // below expects flag 6 to be 0 and the file name to be empty.
  Opt[6] = 0;
  PasFName[0] = '\0';
}

TEST(Model, SetTextCutsToWidth) {
  // Thirteen bytes hold twelve characters and the closing zero, so of the sixteen letters A to P
  // the text ends at L.
  char name[13];
  SetText(name, "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(name, "ABCDEFGHIJKL");
  SetText(name, nullptr);
  EXPECT_STREQ(name, "");
}

TEST(Model, JsonHasEveryKeyAndWritesLettersAsUnicode) {
  InitDataStruc();
  SetText(EleLst[0].Desc, "caf\x82 \"q\"");
  const std::string j = ModelToJson();
  const nlohmann::json parsed = nlohmann::json::parse(j);
  EXPECT_EQ(parsed["LstInd"], 1);
  EXPECT_EQ(parsed["DBKey"], 0);
  EXPECT_EQ(parsed["EleLst"][0], nlohmann::json::parse(R"({"No":1,"Name":"VariableName","Desc":"caf\u00E9 \"q\"",
                                                          "Type":"Boolean","MaxLen":0})"));
  EXPECT_EQ(parsed["DStrucItem"], nlohmann::json::parse(R"({"DStrucType":0,"SingleList":1,"ArrMax":100})"));
  EXPECT_EQ(parsed["Opt"], nlohmann::json::parse("[0,0,1,1,0,1,0]"));
  EXPECT_EQ(parsed["ScrItem"], nlohmann::json::parse(R"({"MenuColor":9,"TxtColor":15,"BorderColor":7,"BorderTxtColor":0,
      "MenuBKColor":8,"MenuAskTxt":"Enter your choice :","AuthorTxt":"(c) The Torvane Project 2026",
      "TitleTxt":"A Skeleton Program"})"));
  EXPECT_EQ(parsed["PasFName"], "");
  EXPECT_NE(j.find("\"Desc\": \"caf\xc3\xa9 \\\"q\\\"\""), std::string::npos) << j;  // as an editor saves é
  // All ten slots are written.
  size_t n = 0;
  for (size_t p = j.find("\"No\": "); p != std::string::npos; p = j.find("\"No\": ", p + 1)) ++n;
  EXPECT_EQ(n, 10u);
}
