// Regenerating through the programs' command lines with a design file: --generate and the headless
// runner merge the user's changes, say so, keep the merge base in the design file, and give their exit
// statuses (0 merged, 6 the user's file kept aside, 2 conflicts left in, 5 the design not written back).
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <nlohmann/json.hpp>

#include "app/design_file.h"
#include "core/digest.h"
#include "core/merge_base.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"
#include "tests/support/typical_run.h"

namespace {
using nlohmann::json;

const std::string kHeadless = TORVANE_HEADLESS;
const std::string kWindow = TORVANE_WINDOW;

// A base's text as a design keeps it: its lines, joined again.
std::string Text(const json& Base) {
  std::string text;
  for (std::size_t i = 0; i < Base["Lines"].size(); ++i) text += (i ? "\n" : "") + Base["Lines"][i].get<std::string>();
  return text;
}

// A base of the text, as a design keeps it.
json BaseOf(const std::string& Name, const std::string& Source) {
  json lines = json::array();
  for (std::size_t at = 0;;) {
    const std::size_t nl = Source.find('\n', at);
    lines.push_back(Source.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return {{"Folder", "."}, {"Name", Name}, {"Digest", DigestOf(Source)}, {"Lines", lines}};
}

RunResult Program(const std::string& cmd) { return RunShell("env -u DISPLAY -u WAYLAND_DISPLAY " + cmd + " </dev/null"); }

const char kAdded[] = "Writeln('  Record ', RecordCount, ' has been added.')";
const char kSaved[] = "Writeln('  Saved as record ', RecordCount, '.')";

class CliMerge : public ScreenTest {
 protected:
  // The typical run in the runner with class.json: STUDENT.Pas written and its base kept in the design.
  void SetUp() override {
    ScreenTest::SetUp();
    CopyShippedData();
    const RunResult r = Program(kHeadless + " -k " + Quote(TypicalRunUpTo(kTypSteps)) + " class.json");
    ASSERT_EQ(r.status, 0) << r.out;
    written_ = ReadFile("STUDENT.Pas");
    ASSERT_FALSE(written_.empty());
  }
  json Design() const { return json::parse(ReadFile("class.json")); }
  void Put(const json& j) { WriteFile("class.json", j.dump()); }
  // The design with a third field, as the screens would add it.
  json Redesigned(const std::string& ageDesc = "Student Age") const {
    json j = Design();
    j["EleLst"][1]["Desc"] = ageDesc;
    j["EleLst"][2] = {{"No", 3}, {"Name", "Lastname"}, {"Desc", "Last Name"}, {"Type", "String"}, {"MaxLen", 20}};
    j["LstInd"] = 3;
    return j;
  }
  // Generating again with conflict markers left in File: refused with status 2, and nothing at all is
  // written, the design neither.
  void ExpectRefusedForMarkersIn(const std::string& File) {
    std::map<std::string, std::string> before;
    for (const std::string& f : FilesIn(".")) before[f] = ReadFile(f);
    const RunResult r = Program(kHeadless + " --generate class.json");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("torvane-headless: " + File + ": conflict markers left in it; resolve them first: "
                         "nothing was written"),
              std::string::npos)
        << r.out;
    std::map<std::string, std::string> after;
    for (const std::string& f : FilesIn(".")) after[f] = ReadFile(f);
    EXPECT_TRUE(after == before);
  }
  std::string written_;
};

TEST_F(CliMerge, GenerateMergesTheUsersChangesAndKeepsTheNewBase) {
  const json first = Design();
  ASSERT_EQ(first["Written"].size(), 2u);
  EXPECT_EQ(first["Written"][0]["Name"], "STUDENT.Pas");
  EXPECT_EQ(first["Written"][0]["Folder"], ".");
  EXPECT_EQ(Text(first["Written"][0]), written_);
  EXPECT_EQ(first["Written"][0]["Digest"], DigestOf(written_));
  EXPECT_EQ(first["Written"][1]["Name"], "TorvaneRecords.pas");
  EXPECT_EQ(first["Written"][1]["Shipped"], kTorvaneVersion) << "the unit, as shipped: its version and digest only";
  EXPECT_EQ(first["Written"][1]["Digest"], DigestOf(ReadFile("TorvaneRecords.res")));
  EXPECT_FALSE(first["Written"][1].contains("Lines"));
  WriteFile("STUDENT.Pas", ReplacedOnce(written_, kAdded, kSaved));
  Put(Redesigned());
  for (const std::string& prog : {kHeadless, kWindow}) {
    const RunResult r = Program(prog + " --generate class.json");
    EXPECT_EQ(r.status, 0) << prog << r.out;
    EXPECT_EQ(r.out, "STUDENT.Pas: merged with your changes\nTorvaneRecords.pas\n");
    const std::string merged = ReadFile("STUDENT.Pas");
    const std::string made = Text(Design()["Written"][0]);
    EXPECT_NE(made, written_);
    EXPECT_EQ(merged, ReplacedOnce(made, kAdded, kSaved));
    EXPECT_FALSE(FileExists("STUDENT.Pas.mine"));
  }
  // Nothing changed since: the source is written as it is, the design file is not written again.
  struct stat before, after;
  ASSERT_EQ(stat("class.json", &before), 0);
  const RunResult again = Program(kHeadless + " --generate class.json");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(again.out, "STUDENT.Pas: merged with your changes\nTorvaneRecords.pas\n");
  ASSERT_EQ(stat("class.json", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  std::remove("STUDENT.Pas");
  const RunResult fresh = Program(kHeadless + " --generate class.json");
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.out, "STUDENT.Pas\nTorvaneRecords.pas\n") << "a source simply written is named, as without a merge";
}

TEST_F(CliMerge, AConflictGivesStatusSixAndKeepsTheUsersFile) {
  const std::string mine =
      ReplacedOnce(written_, "Field(R.Age, 'Age', 'Student Age');", "Field(R.Age, 'Age', 'Age in years');");
  WriteFile("STUDENT.Pas", mine);
  Put(Redesigned("Age (years)"));
  const RunResult r = Program(kHeadless + " --generate class.json");
  EXPECT_EQ(r.status, 6) << r.out;
  EXPECT_EQ(r.out, "STUDENT.Pas: 1 conflict: see the marked lines; your file as it was: STUDENT.Pas.mine\n"
                   "TorvaneRecords.pas\n");
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), mine);
  const std::string conflicted = ReadFile("STUDENT.Pas");
  EXPECT_NE(conflicted.find("<<<<<<< STUDENT.Pas (yours)\n  Field(R.Age, 'Age', 'Age in years');"), std::string::npos);

  // Again, with the markers left in.
  ExpectRefusedForMarkersIn("STUDENT.Pas");
  EXPECT_EQ(ReadFile("STUDENT.Pas"), conflicted);
}

TEST_F(CliMerge, AFileThatTorvaneDidNotWriteIsKeptAsideAndSaidSo) {
  // A design of the first format carries no base: the edited file there is not replaced without a word.
  json j = Redesigned();
  j["Format"] = "Torvane for Pascal design 1";
  j.erase("Written");
  Put(j);
  const std::string mine = ReplacedOnce(written_, kAdded, kSaved);
  WriteFile("STUDENT.Pas", mine);
  const RunResult r = Program(kWindow + " --generate class.json");
  EXPECT_EQ(r.status, 6) << r.out;
  EXPECT_EQ(r.out, "STUDENT.Pas: not Torvane's, written anew; your file as it was: STUDENT.Pas.mine\n"
                   "TorvaneRecords.pas\n")
      << "the unit there is the one that would be written: nothing to keep aside";
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), mine);
  EXPECT_FALSE(FileExists("TorvaneRecords.pas.mine"));
  EXPECT_EQ(Design()["Format"], "Torvane for Pascal design 3");
  EXPECT_EQ(Text(Design()["Written"][0]), ReadFile("STUDENT.Pas"));
  EXPECT_EQ(Design()["Written"][1]["Digest"], DigestOf(ReadFile("TorvaneRecords.pas")));
}

TEST_F(CliMerge, ADesignThatCannotKeepItsBaseGivesStatusFive) {
  // Read through a link, which the design is never written through.
  Put(Redesigned());
  ASSERT_EQ(rename("class.json", "real.json"), 0);
  ASSERT_EQ(symlink("real.json", "class.json"), 0);
  const RunResult r = Program(kHeadless + " --generate class.json");
  EXPECT_EQ(r.status, 5) << r.out;
  EXPECT_NE(r.out.find("the design could not be written to class.json"), std::string::npos) << r.out;
  EXPECT_NE(ReadFile("STUDENT.Pas"), written_) << "the source was written all the same";
}

TEST_F(CliMerge, TheRunnerWithADesignMergesAndSaysSo) {
  WriteFile("STUDENT.Pas", ReplacedOnce(written_, kAdded, kSaved));
  // Another field, typed on the record screen; then on to the source.
  const std::string keys = "<Enter><Alt+I>Lastname<Enter>Last Name<Enter><Down><Down><Down><Down><Down><Enter><Enter>"
                           "<Alt+N><Alt+N><Alt+N><Alt+N><Right><Right><Enter>STUDENT<Enter>";
  const RunResult r = Program(kHeadless + " -k " + Quote(keys) + " class.json");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("STUDENT.Pas: merged with your changes\nvirtual-ms="), std::string::npos) << r.out;
  const std::string made = Text(Design()["Written"][0]);
  EXPECT_NE(made.find("    Lastname : String[30];\n"), std::string::npos);
  EXPECT_EQ(ReadFile("STUDENT.Pas"), ReplacedOnce(made, kAdded, kSaved));
}

// The unit beside the source is a file of generation like the source: the user's change to it is merged,
// a conflict keeps their file aside, markers left in it refuse the generation.
const char kShippedPrompt[] = "Write('  Press any key to go on.');";
const char kUsersPrompt[] = "Write('  Any key goes on.');";

TEST_F(CliMerge, TheUnitIsMergedAsTheSourceIs) {
  const std::string unit = ReadFile("TorvaneRecords.pas");
  const std::string mine = ReplacedOnce(unit, kShippedPrompt, kUsersPrompt);
  WriteFile("TorvaneRecords.pas", mine);
  Put(Redesigned());
  RunResult r = Program(kHeadless + " --generate class.json");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "STUDENT.Pas\nTorvaneRecords.pas: merged with your changes\n");
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), mine);
  EXPECT_EQ(Design()["Written"][1]["Digest"], DigestOf(unit)) << "the base is the unit as Torvane made it";

  // What an older Torvane wrote differs where the user changed it: a conflict, their file kept aside.
  json j = Design();
  j["Written"][1] = BaseOf("TorvaneRecords.pas", ReplacedOnce(unit, kShippedPrompt, "Write('  Press a key.');"));
  Put(j);
  r = Program(kWindow + " --generate class.json");
  EXPECT_EQ(r.status, 6) << r.out;
  EXPECT_EQ(r.out, "STUDENT.Pas\nTorvaneRecords.pas: 1 conflict: see the marked lines; your file as it was: "
                   "TorvaneRecords.pas.mine\n");
  EXPECT_EQ(ReadFile("TorvaneRecords.pas.mine"), mine);
  const std::string conflicted = ReadFile("TorvaneRecords.pas");
  const std::string region = std::string("<<<<<<< TorvaneRecords.pas (yours)\n  ") + kUsersPrompt + "\n" +
                             "||||||| TorvaneRecords.pas (as Torvane last wrote it)\n  Write('  Press a key.');\n" +
                             "=======\n  " + kShippedPrompt + "\n" +
                             ">>>>>>> TorvaneRecords.pas (as the design makes it now)\n";
  EXPECT_NE(conflicted.find(region), std::string::npos) << conflicted;

  // Markers left in the unit: nothing is written, the source (changed since, so that it would be merged)
  // neither.
  WriteFile("STUDENT.Pas", ReplacedOnce(ReadFile("STUDENT.Pas"), kAdded, kSaved));
  ExpectRefusedForMarkersIn("TorvaneRecords.pas");
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), conflicted);
}

TEST_F(CliMerge, ProgramsInOneFolderShareTheUnitAndTheUsersChangeToIt) {
  // A second program beside STUDENT.Pas, from a design of its own: one unit for both.
  json other = Design();
  other["PasFName"] = "OTHER.Pas";
  other["Written"] = json::array();
  WriteFile("other.json", other.dump());
  RunResult r = Program(kHeadless + " --generate other.json");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "OTHER.Pas\nTorvaneRecords.pas\n") << "the unit there is the one it would write";

  // The user changes the unit: each design that wrote it merges the change, which stays as it is.
  const std::string unit = ReadFile("TorvaneRecords.pas");
  const std::string mine = ReplacedOnce(unit, kShippedPrompt, kUsersPrompt);
  WriteFile("TorvaneRecords.pas", mine);
  for (const char* d : {"class.json", "other.json", "class.json"}) {
    SCOPED_TRACE(d);
    r = Program(kHeadless + " --generate " + d);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\nTorvaneRecords.pas: merged with your changes\n"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile("TorvaneRecords.pas"), mine);
  }
  EXPECT_FALSE(FileExists("TorvaneRecords.pas.mine"));

  // A design that never wrote the unit here finds one it did not write: the user's is kept aside.
  other["PasFName"] = "THIRD.Pas";
  WriteFile("third.json", other.dump());
  r = Program(kHeadless + " --generate third.json");
  EXPECT_EQ(r.status, 6) << r.out;
  EXPECT_EQ(r.out, "THIRD.Pas\nTorvaneRecords.pas: a Torvane unit, changed since: written anew; your file as it "
                   "was: TorvaneRecords.pas.mine\n");
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), unit);
  EXPECT_EQ(ReadFile("TorvaneRecords.pas.mine"), mine);
}
}  // namespace

TEST_F(CliMerge, AUsersFileIsNeverKeptUnderTheNameOfTheDesign) {
  // A design file of the run, not written yet, named as the copy of the user's file would be: the copy
  // takes the next name, and the design written back at the end does not replace it.
  const std::string mine = ReplacedOnce(written_, kAdded, kSaved);
  WriteFile("STUDENT.Pas", mine);
  const RunResult r = Program(kHeadless + " -k " + Quote(TypicalRunUpTo(kTypSteps)) + " STUDENT.Pas.mine");
  EXPECT_EQ(r.status, 6) << r.out << "the runner's status is --generate's";
  EXPECT_NE(r.out.find("STUDENT.Pas: not Torvane's, written anew; your file as it was: STUDENT.Pas.mine2\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine2"), mine);
  EXPECT_EQ(Text(json::parse(ReadFile("STUDENT.Pas.mine"))["Written"][0]), written_);
}

TEST_F(CliMerge, ATypicalDesignFileStaysSmall) {
  // The unit's base is its version and digest; the source's, its lines: a few kilobytes in all.
  EXPECT_LT(ReadFile("class.json").size(), 20000u);
  EXPECT_GT(ReadFile("TorvaneRecords.pas").size(), 50000u) << "the unit itself is large";
}
