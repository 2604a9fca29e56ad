// The limits at their edges: the 16-bit numbers of a design file, the 2 MiB of merge bases that a design
// keeps (read and made), and the longest names of the files that are written and kept.
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>

#include "app/design_file.h"
#include "codegen/regenerate.h"
#include "core/digest.h"
#include "core/merge_base.h"
#include "core/model_json.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"

namespace {
using nlohmann::json;

// The default design with j changed by change, parsed: the refusal, or "" when it is taken.
template <typename Change>
std::string Refusal(Change change) {
  json j = json::parse(DefaultJson());
  change(j);
  Design d;
  std::string error;
  return ParseDesign(j.dump(), &d, &error) ? "" : error;
}

json Written(const std::string& name, std::size_t bytes) {
  const std::string source(bytes, 'x');
  return {{"Folder", "."}, {"Name", name}, {"Digest", DigestOf(source)}, {"Lines", {source}}};
}
}  // namespace

using Limits = ScreenTest;

// A number beyond 16 bits is refused as such; one at the edge is read and then held to its field's rule.
TEST_F(Limits, SixteenBitNumbersEndAtTheirEdges) {
  const struct {
    long long value;
    const char* message;
  } cases[] = {
      {32767, "DStrucItem.ArrMax: 32767 is not 0 to 9999"},
      {32768, "DStrucItem.ArrMax: 32768 does not fit a 16-bit number (-32768 to 32767)"},
      {-32768, "DStrucItem.ArrMax: -32768 is not 0 to 9999"},
      {-32769, "DStrucItem.ArrMax: -32769 does not fit a 16-bit number (-32768 to 32767)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string error = Refusal([&](json& j) { j["DStrucItem"]["ArrMax"] = c.value; });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A design's bases come to at most 2 MiB together, and each is named by a file name of at most 255 bytes.
TEST_F(Limits, ADesignKeepsBasesUpToTwoMebibytesAndNamesUpTo255Bytes) {
  const std::size_t half = kMaxMergeBaseBytes / 2;
  EXPECT_EQ(Refusal([&](json& j) { j["Written"] = {Written("A.Pas", half), Written("B.pas", half)}; }), "");
  EXPECT_NE(Refusal([&](json& j) { j["Written"] = {Written("A.Pas", half), Written("B.pas", half + 1)}; })
                .find("Written: 2097153 bytes of sources, more than the 2 MiB that generation keeps"),
            std::string::npos);
  EXPECT_EQ(Refusal([&](json& j) { j["Written"] = {Written(std::string(255, 'n'), 1)}; }), "");
  EXPECT_NE(Refusal([&](json& j) { j["Written"] = {Written(std::string(256, 'n'), 1)}; })
                .find("Written element 1, Name: \"" + std::string(256, 'n') + "\" is not the name of a file"),
            std::string::npos);
}

// Generation keeps the bases of what it wrote while they come to 2 MiB together, and none beyond; the
// unit, kept as the version that shipped it and its digest, counts nothing.
TEST_F(Limits, GenerationKeepsBasesUpToTwoMebibytes) {
  for (const std::size_t total : {kMaxMergeBaseBytes, kMaxMergeBaseBytes + 1}) {
    SCOPED_TRACE(total);
    for (const std::string& f : FilesIn(".")) RemoveTree(f);
    MergeBases.clear();
    const std::vector<GeneratedFile> files = {{"TorvaneRecords.pas", std::string(1000, 'u')},
                                              {"STUDENT.Pas", std::string(total, 's')}};
    ASSERT_TRUE(WriteMerging(files));
    EXPECT_EQ(ReadFile("STUDENT.Pas").size(), total) << "written either way";
    if (total == kMaxMergeBaseBytes) {
      ASSERT_EQ(MergeBases.size(), 2u);
      EXPECT_NE(FindMergeBase("STUDENT.Pas"), nullptr);
      EXPECT_NE(FindMergeBase("TorvaneRecords.pas"), nullptr);
    } else {
      EXPECT_TRUE(MergeBases.empty());
    }
  }
  MergeBases.clear();
}

// A file is written under a name as long as the folder takes with its temporary's 16 more bytes, and a
// longer one is refused before anything is made.
TEST_F(Limits, AFileNameLeavesRoomForItsTemporary) {
  long nameMax = pathconf(".", _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const std::size_t longest = static_cast<std::size_t>(nameMax) - 16;
  const std::string fits(longest, 'f'), over(longest + 1, 'o');
  std::string error;
  EXPECT_TRUE(MayReplace(fits, &error)) << error;
  EXPECT_TRUE(WriteFileReplacing(fits, "text\n", &error)) << error;
  EXPECT_EQ(ReadFile(fits), "text\n");
  EXPECT_FALSE(MayReplace(over, &error));
  EXPECT_FALSE(WriteFileReplacing(over, "text\n", &error));
  EXPECT_NE(error.find("its name is " + std::to_string(longest + 1) + " bytes long, and the temporary file written "
                       "beside it needs 16 more: a name here has at most " + std::to_string(longest) + " bytes"),
            std::string::npos)
      << error;
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{fits});
}
