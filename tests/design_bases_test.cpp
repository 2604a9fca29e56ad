// The merge bases in design files (format 3): each a list of lines with its folder and digest, kept byte
// for byte, refused when no generation could have written them; designs of the first two formats still
// open.
#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/design_file.h"
#include "core/digest.h"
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
  MergeBases = {MadeBase("STUDENT.Pas", kOddSource), MadeBase("unit\x81.pas", "")};
  MergeBases[1].Folder = "../other folder";
  MergeBases[1].HasPending = true;
  MergeBases[1].Pending = "pending\n";
  std::string error;
  ASSERT_TRUE(SaveDesignFile("d.json", &error)) << error;
  const std::string text = ReadFile("d.json");
  EXPECT_NE(text.find("\"Format\": \"Torvane for Pascal design 3\""), std::string::npos) << text;
  // A line a string; CR and tabs stay readable; the rest is escaped as in every text of a design.
  EXPECT_NE(text.find("\"Lines\": [\n        \"program X;\\r\",\n        \"\\t{ \\\"Caf\\u0082\\\" \\\\ \\u00DB\\u00B0 }\",\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Digest\": \"" + DigestOf(kOddSource) + "\""), std::string::npos);
  MergeBases.clear();
  Design d;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  ASSERT_EQ(d.MergeBases.size(), 2u);
  EXPECT_EQ(d.MergeBases[0].Folder, ".");
  EXPECT_EQ(d.MergeBases[0].Name, "STUDENT.Pas");
  EXPECT_EQ(d.MergeBases[0].Source, kOddSource);
  EXPECT_FALSE(d.MergeBases[0].HasPending);
  EXPECT_EQ(d.MergeBases[1].Folder, "../other folder");
  EXPECT_EQ(d.MergeBases[1].Name, "unit\x81.pas");
  EXPECT_EQ(d.MergeBases[1].Source, "");
  EXPECT_EQ(d.MergeBases[1].Pending, "pending\n");
  EXPECT_EQ(DesignToJson(d), text);
  PutDesign(d);
  EXPECT_TRUE(MergeBases == d.MergeBases);
}

TEST_F(DesignBases, TheShippedUnitIsKeptAsItsVersionAndDigest) {
  InitDataStruc();
  MergeBase unit = MadeBase("TorvaneRecords.pas", "");
  unit.Digest = DigestOf("unit TorvaneRecords;\n");
  unit.Shipped = "1.2";
  MergeBases = {unit};
  const std::string text = ModelToJson();
  MergeBases.clear();
  EXPECT_NE(text.find("\"Name\": \"TorvaneRecords.pas\",\n      \"Digest\": \"" + unit.Digest +
                      "\",\n      \"Shipped\": \"1.2\"\n    }"),
            std::string::npos)
      << text;
  Design d;
  std::string error;
  ASSERT_TRUE(ParseDesign(text, &d, &error)) << error;
  ASSERT_EQ(d.MergeBases.size(), 1u);
  EXPECT_TRUE(d.MergeBases[0] == unit);
}

TEST_F(DesignBases, DesignsOfTheFirstTwoFormatsStillOpen) {
  // As the first format wrote it: no Written; it opens with no base and is written back in format 3.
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
  // The second kept each file as one string, with no folder nor digest: the folder of the design, and
  // taken as it is.
  j["Format"] = "Torvane for Pascal design 2";
  j["Written"] = {{{"Name", "STUDENT.Pas"}, {"Source", "program S;\nend.\n"}}};
  ASSERT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  ASSERT_EQ(d.MergeBases.size(), 1u);
  EXPECT_EQ(d.MergeBases[0].Folder, ".");
  EXPECT_EQ(d.MergeBases[0].Source, "program S;\nend.\n");
  EXPECT_EQ(d.MergeBases[0].Digest, DigestOf("program S;\nend.\n"));
  // Written back in the third format, it opens again as it was.
  Design again;
  ASSERT_TRUE(ParseDesign(DesignToJson(d), &again, &error)) << error;
  EXPECT_TRUE(again.MergeBases == d.MergeBases);
  // Now Written may be left out.
  j = json::parse(DefaultJson());
  j.erase("Written");
  ASSERT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
  EXPECT_TRUE(d.MergeBases.empty());
}

// One refusal: change spoils a design that is otherwise valid, and message is a part of the error
// it must cause. A std::function is needed because some of the changes capture the shared sample
// base.
struct BadBases {
  const char* what;
  std::function<void(json&)> change;
  const char* message;
};
std::ostream& operator<<(std::ostream& os, const BadBases& c) { return os << c.what; }

TEST_F(DesignBases, ThatNoGenerationWroteAreRefused) {
  const json source = {{"Folder", "."}, {"Name", "STUDENT.Pas"}, {"Digest", DigestOf("x")}, {"Lines", {"x"}}};
  const auto with = [&source](const char* key, const json& value) {
    json w = source;
    w[key] = value;
    return w;
  };
  const BadBases cases[] = {
      {"a first format with bases", [](json& j) { j["Format"] = "Torvane for Pascal design 1"; },
       "Written: not a member of a design"},
      {"a second format without", [](json& j) { j["Format"] = "Torvane for Pascal design 2"; j.erase("Written"); },
       "Written: missing"},
      {"a second format's base in the third",
       [](json& j) { j["Written"] = {{{"Name", "A.Pas"}, {"Source", "x"}}}; }, "Written element 1, Folder: missing"},
      {"a third format's base in the second", [](json& j) { j["Format"] = "Torvane for Pascal design 2"; },
       "Written element 1, Source: missing"},
      {"not an array", [](json& j) { j["Written"] = "STUDENT.Pas"; }, "Written: must be an array"},
      {"a key more", [&](json& j) { j["Written"][0]["Kind"] = 1; }, "Written element 1, Kind: not a member of a design"},
      {"no digest", [&](json& j) { j["Written"][0].erase("Digest"); }, "Written element 1, Digest: missing"},
      {"a digest of another kind", [&](json& j) { j["Written"] = {with("Digest", "md5:0")}; },
       "Written element 1, Digest: \"md5:0\" is not \"sha256:\" and 64 hexadecimal digits"},
      {"neither lines nor version", [&](json& j) { j["Written"][0].erase("Lines"); },
       "Written element 1: must have either Lines (the file's lines) or Shipped"},
      {"both lines and version", [&](json& j) { j["Written"] = {with("Shipped", "1.0")}; },
       "Written element 1: must have either Lines"},
      {"lines that are no list", [&](json& j) { j["Written"] = {with("Lines", "x")}; },
       "Written element 1, Lines: must be an array, [ ... ], of the file's lines"},
      {"a line that is no text", [&](json& j) { j["Written"] = {with("Lines", {"a", 3})}; },
       "Written element 1, Lines.1: must be a text in double quotes, not 3"},
      {"a character beyond a byte", [&](json& j) { j["Written"] = {with("Lines", {"\xe2\x82\xac"})}; },
       "Written element 1, Lines.0: holds a character beyond U+00FF"},
      {"an empty name", [&](json& j) { j["Written"] = {with("Name", "")}; },
       "Written element 1, Name: \"\" is not the name of a file in the folder"},
      {"a path", [&](json& j) { j["Written"] = {with("Name", "../A.Pas")}; },
       "Written element 1, Name: \"../A.Pas\" is not the name of a file"},
      {"a folder from the root", [&](json& j) { j["Written"] = {with("Folder", "/tmp")}; },
       "Written element 1, Folder: \"/tmp\" is not a folder relative to the design file's"},
      {"a name twice, in two letter cases, in one folder",
       [&](json& j) { j["Written"] = {source, with("Name", "student.pas")}; },
       "Written element 2, Name: \"student.pas\" repeats the name of Written element 1 in the same folder"},
      {"more than generation keeps",
       [&](json& j) { j["Written"] = {with("Lines", {std::string(kMaxMergeBaseBytes + 1, 'x')})}; },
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
  // The same name in another folder is another file.
  json j = json::parse(DefaultJson());
  j["Written"] = {source, with("Folder", "../b")};
  Design d;
  std::string error;
  EXPECT_TRUE(ParseDesign(j.dump(), &d, &error)) << error;
}

TEST_F(DesignBases, AreLaidOutOneMemberALineAndARefusalGivesTheirLine) {
  InitDataStruc();
  MergeBases = {MadeBase("STUDENT.Pas", "program S;\nend.\n"), MadeBase("UNIT.pas", "unit U;\n")};
  const std::string text = ModelToJson();
  MergeBases.clear();
  // Last in the design, after PasFName, each file's members on lines of their own.
  EXPECT_NE(text.find("\n  \"PasFName\": \"\",\n  \"Written\": [\n    {\n      \"Folder\": \".\",\n"
                      "      \"Name\": \"STUDENT.Pas\",\n      \"Digest\": \"" + DigestOf("program S;\nend.\n") +
                      "\",\n      \"Lines\": [\n        \"program S;\",\n        \"end.\",\n        \"\"\n      ]\n"
                      "    },\n    {\n      \"Folder\": \".\",\n      \"Name\": \"UNIT.pas\",\n"),
            std::string::npos)
      << text;
  struct Case {
    const char* what;
    std::string from, to;
    std::string at;  // the text that starts the line the refusal must name: its last occurrence
    std::string message;
  };
  const Case cases[] = {
      {"a Folder given twice", "\"Folder\": \".\",\n      \"Name\": \"UNIT.pas\"",
       "\"Folder\": \"x\",\n      \"Folder\": \".\",\n      \"Name\": \"UNIT.pas\"", "\"Folder\": \".\"",
       "Written element 2, Folder: given twice (first on line "},
      {"a line of another kind", "\"end.\"", "31415", "31415", "Written element 1, Lines.1: must be a text"},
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
