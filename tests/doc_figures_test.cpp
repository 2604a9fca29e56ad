// Figures in the guides that the build decides: the written programs' sizes in docs/written-program.md
// are those that generation gives now.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <string>

#include "tests/pascal_support.h"

namespace {
// The fewest and most lines of the program written from fields and modules, over the three structures.
std::pair<long, long> LineRange(const std::vector<pascal::Field>& fields, const char* modules) {
  long least = LONG_MAX, most = 0;
  char here[4096];
  const std::string parent = getcwd(here, sizeof here) ? here : ".";
  for (const pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
    pascal::Design d;
    d.structure = s;
    d.modules = modules;
    d.fields = fields;
    const std::string name = "P" + std::to_string(static_cast<int>(s)) + std::to_string(fields.size()) + modules;
    const std::string text = ReadFile(pascal::GenerateIn(parent, name, d));
    const long lines = std::count(text.begin(), text.end(), '\n');
    EXPECT_GT(lines, 0) << name;
    least = std::min(least, lines);
    most = std::max(most, lines);
  }
  return {least, most};
}
}  // namespace

using DocFigures = ScreenTest;

TEST_F(DocFigures, TheWrittenProgramsLineCountsAreThoseOfTheGuide) {
  const std::string guide = ReadFile(std::string(TORVANE_SOURCE_DIR) + "/docs/written-program.md");
  std::string flat = guide;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::smatch m;
  ASSERT_TRUE(std::regex_search(flat, m,
                                std::regex("A typical design \\(two fields, three modules\\) is ([0-9]+) to ([0-9]+) "
                                           "lines, ten fields with every module ([0-9]+) to ([0-9]+), one field and no "
                                           "module ([0-9]+) to ([0-9]+), by data structure")))
      << "the sentence with the figures";
  const std::vector<pascal::Field> typical = {{"VariableName", "Boolean", "VariableDesc"}, {"Age", "Integer", "Student Age"}};
  const std::vector<pascal::Field> ten = {
      {"Name", "String", "Name", 30}, {"Age", "Integer", "Age"},     {"Born", "Longint", "Born"},
      {"Points", "Word", "Points"},   {"Score", "Real", "Score"},    {"Grade", "Char", "Grade"},
      {"Passed", "Boolean", "Passed"}, {"Town", "String", "Town", 20}, {"Phone", "String", "Phone", 15},
      {"Note", "String", "Note", 60}};
  const std::pair<long, long> found[] = {LineRange(typical, "AVD"), LineRange(ten, "AVMPDB"),
                                         LineRange({{"VariableName", "Boolean", "VariableDesc"}}, "")};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::to_string(found[i].first), m[2 * i + 1].str()) << "figure " << i + 1 << ": the fewest lines";
    EXPECT_EQ(std::to_string(found[i].second), m[2 * i + 2].str()) << "figure " << i + 1 << ": the most lines";
  }
}
