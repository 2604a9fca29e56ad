// The panel after the result panel when a design file is in use: what became of the user's changes,
// drawn on the screen of a whole run, against pictures checked by eye; and no panel at all when there
// is nothing to say, so that the result panel stays exactly as it is without a design file.
#include <string>

#include "codegen/regenerate.h"
#include "driver/main.h"
#include "core/digest.h"
#include "core/merge_base.h"
#include "tests/support/screen_test.h"
#include "tests/support/typical_run.h"

namespace {
const char kAddedLine[] = "    Writeln('  Nothing has been added.')";
const char kArraySize[] = "  ArraySize = 50;";
const char kPrompt[] = "  Write('  Press any key to go on.');";

// What lies in the folder before the second typical run, made from the source S that the design makes
// (and the unit U beside it).
struct Case {
  const char* what;  // also the golden picture's name (screen_result_NAME)
  bool base;         // the design keeps S (or, with a conflict, S as it was before) and U as the merge bases
  std::string (*mine)(const std::string& S);  // the user's STUDENT.Pas; nullptr for none
  Outcome outcome;
  std::string (*unit)(const std::string& U) = nullptr;  // the user's TorvaneRecords.pas; nullptr: U
  Outcome unitOutcome = Outcome::kWritten;
  bool older = false;  // the bases no longer match their digests: the source's edited, the unit an older one's
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"merged", true, [](const std::string& S) { return ReplacedOnce(S, kAddedLine, "    Writeln('  No record.')"); },
     Outcome::kMerged},
    {"conflicts", true, [](const std::string& S) { return ReplacedOnce(S, kArraySize, "  ArraySize = 1; { mine }"); },
     Outcome::kConflicts},
    {"kept aside", false, [](const std::string&) { return std::string("program Mine;\nbegin\nend.\n"); },
     Outcome::kSetAside},
    {"markers left", true,
     [](const std::string& S) { return ReplacedOnce(S, kArraySize, "<<<<<<< mine\n  ArraySize = 3;\n=======\n"); },
     Outcome::kMarkersLeft, nullptr, Outcome::kNotWritten},
    {"written", true, nullptr, Outcome::kWritten},
    // Each file on lines of its own, the source first.
    {"both merged", true, [](const std::string& S) { return ReplacedOnce(S, kAddedLine, "    Writeln('  No record.')"); },
     Outcome::kMerged, [](const std::string& U) { return ReplacedOnce(U, kPrompt, "  Write('  Any key goes on.');"); },
     Outcome::kMerged},
    {"edited and older bases", true,
     [](const std::string& S) { return ReplacedOnce(S, kAddedLine, "    Writeln('  No record.')"); }, Outcome::kBaseEdited,
     [](const std::string& U) { return ReplacedOnce(U, kPrompt, "  Write('  Any key goes on.');"); },
     Outcome::kOlderUnit, true},
};

class MergePanels : public ScreenTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The typical run, start to end; the virtual time it took.
  uint64_t RunTypical() {
    const uint64_t start = backend().NowMs();
    Keys(TypicalRunUpTo(kTypSteps));
    TorvaneMain();
    EXPECT_EQ(backend().PendingKeys(), 0u);
    return backend().NowMs() - start;
  }
};

TEST_P(MergePanels, MatchTheirPictures) {
  const Case& c = GetParam();
  CopyShippedData();
  const uint64_t plain = RunTypical();  // without a design file: STUDENT.Pas as the design makes it
  const std::string S = ReadFile("STUDENT.Pas"), U = ReadFile("TorvaneRecords.pas");
  ASSERT_FALSE(S.empty());
  std::remove("STUDENT.Pas");
  // A conflict needs the line changed since the base: the base had it otherwise.
  const std::string base = c.outcome == Outcome::kConflicts ? ReplacedOnce(S, kArraySize, "  ArraySize = 1;") : S;
  if (c.base) MergeBases = {MadeBase("STUDENT.Pas", base), MadeBase("TorvaneRecords.pas", U)};
  if (c.older) {
    MergeBases[0].Source += "{ edited }\n";
    MergeBases[1] = MadeBase("TorvaneRecords.pas", "");
    MergeBases[1].Digest = DigestOf("the unit of Torvane 0.9");
    MergeBases[1].Shipped = "0.9";
  }
  if (c.mine) WriteFile("STUDENT.Pas", c.mine(S));
  if (c.unit) WriteFile("TorvaneRecords.pas", c.unit(U));
  DesignFileInUse = true;
  const uint64_t took = RunTypical();
  ASSERT_EQ(LastOutcomes().size(), 2u);
  EXPECT_EQ(LastOutcomes()[0].What, c.outcome);
  EXPECT_EQ(LastOutcomes()[1].Name, "TorvaneRecords.pas");
  EXPECT_EQ(LastOutcomes()[1].What, c.unitOutcome);
  const bool panel = c.outcome != Outcome::kWritten;
  const std::string golden = panel ? std::string("screen_result_") + CaseName(::testing::TestParamInfo<Case>(c, 0))
                                   : "screen_result_written";
  EXPECT_TRUE(MatchesGolden(golden));
  // The result panel keeps its 1.5 seconds; this panel stays three more.
  EXPECT_EQ(took, plain + (panel ? 3000 : 0));
}
INSTANTIATE_TEST_SUITE_P(EveryOutcome, MergePanels, ::testing::ValuesIn(kCases), CaseName<Case>);
}  // namespace
