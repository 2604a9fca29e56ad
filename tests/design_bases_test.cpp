// The merge bases in design files (format 2): kept byte for byte, refused when no generation could have
// written them, and a design of the first format still opens.
#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/design_file.h"
#include "core/merge_base.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
using nlohmann::json;

// Every kind of byte a source can hold: CRLF and LF, tabs, quotes, backslashes, code page 437, NUL.
const std::string kOddSource = std::string("program X;\r\n\t{ \"Caf\x82\" \\ \xdb\xb0 }\n", 30) + std::string(1, '\0') +
                               "\x1d\x7f" + "end.";
}  // namespace

using DesignBases = ScreenTest;

TEST_F(DesignBases, AreWrittenAndReadBackByteForByte) {
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  MergeBases = {{"STUDENT.Pas", kOddSource}, {"unit\x81.pas", ""}};
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  const std::string text = ReadFile("d.json");
  EXPECT_NE(text.find("\"Format\": \"Torvane for Pascal design 3\""), std::string::npos) << text;
  // Line ends and tabs stay readable; the rest is a file's bytes, each of 0x80 and above as \u00XX.
  EXPECT_NE(text.find("program X;\\r\\n\\t{ \\\"Caf\\u0082\\\" \\\\ \\u00DB\\u00B0 }\\n"), std::string::npos) << text;
  MergeBases.clear();
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  ASSERT_EQ(d.MergeBases.size(), 2u);
  EXPECT_EQ(d.MergeBases[0].Name, "STUDENT.Pas");
  EXPECT_EQ(d.MergeBases[0].Source, kOddSource);
  EXPECT_EQ(d.MergeBases[1].Name, "unit\x81.pas");
  EXPECT_EQ(d.MergeBases[1].Source, "");
  EXPECT_EQ(DesignToJson(d), text);
  PutDesign(d);
  EXPECT_TRUE(MergeBases == d.MergeBases);
}

TEST_F(DesignBases, ADesignOfTheFirstFormatStillOpens) {
  // As the first format wrote it: no Written; it opens with no base and is written back in format 2.
  json j = json::parse(DefaultJson());
  j["Format"] = "Torvane for Pascal design 1";
  j.erase("Written");
  WriteFile("old.json", j.dump());
  Design d;
  std::string error;
  ASSERT_EQ(ReadDesignFile("old.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_TRUE(d.MergeBases.empty());
  EXPECT_EQ(DesignToJson(d), DefaultJson());
  EXPECT_NE(DefaultJson().find("\n  \"Written\": []\n}\n"), std::string::npos);
}

struct BadBases {
  const char* what;
  std::function<void(json&)> change;
  const char* message;
};
std::ostream& operator<<(std::ostream& os, const BadBases& c) { return os << c.what; }

TEST_F(DesignBases, ThatNoGenerationWroteAreRefused) {
  const json source = {{"Name", "STUDENT.Pas"}, {"Source", "x"}};
  const BadBases cases[] = {
      {"a first format with bases", [](json& j) { j["Format"] = "Torvane for Pascal design 1"; },
       "Written: not a member of a design"},
      {"a second format without", [](json& j) { j.erase("Written"); }, "Written: missing"},
      {"not an array", [](json& j) { j["Written"] = "STUDENT.Pas"; }, "Written: must be an array"},
      {"a key more", [&](json& j) { j["Written"] = {source}; j["Written"][0]["Kind"] = 1; },
       "Written element 1, Kind: not a member of a design"},
      {"no source", [](json& j) { j["Written"] = {{{"Name", "A.Pas"}}}; }, "Written element 1, Source: missing"},
      {"a source that is no text", [](json& j) { j["Written"] = {{{"Name", "A.Pas"}, {"Source", 3}}}; },
       "Written element 1, Source: must be a text in double quotes, not 3"},
      {"a character beyond a byte", [](json& j) { j["Written"] = {{{"Name", "A.Pas"}, {"Source", "\xe2\x82\xac"}}}; },
       "Written element 1, Source: holds a character beyond U+00FF"},
      {"an empty name", [](json& j) { j["Written"] = {{{"Name", ""}, {"Source", ""}}}; },
       "Written element 1, Name: \"\" is not the name of a file in the folder"},
      {"a path", [](json& j) { j["Written"] = {{{"Name", "../A.Pas"}, {"Source", ""}}}; },
       "Written element 1, Name: \"../A.Pas\" is not the name of a file"},
      {"a name twice, in two letter cases", [&](json& j) { j["Written"] = {source, {{"Name", "student.pas"}, {"Source", ""}}}; },
       "Written element 2, Name: \"student.pas\" repeats the name of Written element 1"},
      {"more than generation keeps",
       [](json& j) { j["Written"] = {{{"Name", "A.Pas"}, {"Source", std::string(kMaxMergeBaseBytes + 1, 'x')}}}; },
       "Written: 2097153 bytes of sources, more than the 2 MiB"},
  };
  for (const BadBases& c : cases) {
    SCOPED_TRACE(c.what);
    json j = json::parse(DefaultJson());
    j["Written"] = {source};
    c.change(j);
    Design d;
    std::string error;
    EXPECT_FALSE(ParseDesign(j.dump(), &d, &error)) << j.dump().substr(0, 400);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(DesignBases, AreLaidOutOneMemberALineAndARefusalGivesTheirLine) {
  InitDataStruc();
  MergeBases = {{"STUDENT.Pas", "program S;\nend.\n"}, {"UNIT.pas", "unit U;\n"}};
  const std::string text = ModelToJson();
  MergeBases.clear();
  // Last in the design, after PasFName, each file's members on lines of their own.
  EXPECT_NE(text.find("\n  \"PasFName\": \"\",\n  \"Written\": [\n    {\n      \"Name\": \"STUDENT.Pas\",\n"
                      "      \"Source\": \"program S;\\nend.\\n\"\n    },\n    {\n      \"Name\": \"UNIT.pas\",\n"
                      "      \"Source\": \"unit U;\\n\"\n    }\n  ]\n}\n"),
            std::string::npos)
      << text;
  struct Case {
    const char* what;
    std::string from, to;
    std::string at;  // the text that starts the line the refusal must name: its last occurrence
    std::string message;
  };
  const Case cases[] = {
      {"a Source given twice", "\"Source\": \"unit U;\\n\"", "\"Source\": \"x\",\n      \"Source\": \"unit U;\\n\"",
       "\"Source\": \"unit U;", "Written element 2, Source: given twice (first on line "},
      {"a name that repeats another", "\"Name\": \"UNIT.pas\"", "\"Name\": \"student.PAS\"", "\"Name\": \"student.PAS\"",
       "Written element 2, Name: \"student.PAS\" repeats the name of Written element 1"},
      {"a name with a folder", "\"Name\": \"UNIT.pas\"", "\"Name\": \"../UNIT.pas\"", "\"Name\": \"../UNIT.pas\"",
       "Written element 2, Name: \"../UNIT.pas\" is not the name of a file in the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string edited = text;
    ASSERT_NE(edited.find(c.from), std::string::npos);
    edited.replace(edited.find(c.from), c.from.size(), c.to);
    const std::size_t at = edited.rfind(c.at);
    const long line = 1 + std::count(edited.begin(), edited.begin() + static_cast<long>(at), '\n');
    Design d;
    std::string error;
    EXPECT_FALSE(ParseDesign(edited, &d, &error));
    EXPECT_EQ(error.rfind("line " + std::to_string(line) + ": " + c.message, 0), 0u) << error;
  }
}
