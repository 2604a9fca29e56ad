// The written program's reading of its data file, one fixture per kind of damage (tests/program_data_cases/,
// described in its README.md): every whole record loads, only the damaged lines are left out, the file is
// kept aside whole, the program says so, and the next save keeps every record loaded.
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

// A case's expect.txt.
struct Expect {
  std::string what;
  std::vector<std::string> loads;
  std::string aside;
  std::vector<std::string> says, rows, after;
};

Expect ReadExpect(const std::string& path) {
  Expect e;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(": ");
    const std::string key = line.substr(0, line.find(':')), value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (line.rfind("# ", 0) == 0) {
      e.what = line.substr(2);
    } else if (key == "loads") {
      std::istringstream names(value);
      for (std::string n; names >> n;) e.loads.push_back(n);
    } else if (key == "aside") {
      e.aside = value;
    } else if (key == "says") {
      e.says.push_back(value);
    } else if (key == "row") {
      e.rows.push_back(value);
    } else if (key == "after") {
      e.after.push_back(value);
    } else if (!line.empty()) {
      ADD_FAILURE() << path << ": a line of no known kind: " << line;
    }
  }
  return e;
}

// The Names (second cells) of the table rows of a program's output.
std::vector<std::string> Names(const std::string& out) {
  std::vector<std::string> names;
  for (const std::vector<std::string>& row : pascal::TableRows(out)) names.push_back(row.size() > 1 ? row[1] : "");
  return names;
}

std::string Joined(const std::vector<std::string>& cells) {
  std::string s;
  for (const std::string& c : cells) s += (s.empty() ? "" : " ") + c;
  return s;
}

using ProgramDataFiles = ScreenTest;

TEST_F(ProgramDataFiles, EveryDamagedKindLoadsItsWholeRecordsAndKeepsTheFileAside) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  pascal::Design d;
  d.modules = "AVPD";  // 1 Add New, 2 View, 3 Print, 4 Delete, 5 Quit
  d.fields = {{"Name", "String", "Name", 30}, {"Age", "Integer", "Age"},  {"Year", "Word", "Year"},
              {"Grade", "Char", "Grade"},     {"Score", "Real", "Score"}, {"Note", "String", "Note", 255}};
  const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, "STUDENT", d)});
  ASSERT_TRUE(failed.empty()) << failed.front();
  const std::string folder = dir_ + "/STUDENT";
  const std::string cases = std::string(TORVANE_SOURCE_DIR) + "/tests/program_data_cases";
  // The layout line of the fixtures is the one this design writes, less the UTF-8 mark: most are files of
  // the older kind, whose letters are code page 437.
  const std::string first = ReadFile(cases + "/damaged-fifth-line/STUDENT.dat");
  ASSERT_EQ(pascal::RunProgram(folder, "STUDENT", "  5").find("damaged"), std::string::npos);
  ASSERT_EQ(ReadFile(folder + "/STUDENT.dat"), "Torvane records UTF-8" + first.substr(15, first.find('\n') - 14));

  int walked = 0;
  for (const std::string& name : FilesIn(cases)) {
    const std::string dat = cases + "/" + name + "/STUDENT.dat";
    if (!FileExists(cases + "/" + name + "/expect.txt")) continue;
    ++walked;
    const Expect e = ReadExpect(cases + "/" + name + "/expect.txt");
    SCOPED_TRACE(name + ": " + e.what);
    for (const std::string& f : FilesIn(folder))
      if (f.rfind("STUDENT.", 0) == 0 && f != "STUDENT.Pas" && f != "STUDENT.o") RemoveTree(folder + "/" + f);
    const std::string original = ReadFile(dat);
    WriteFile(folder + "/STUDENT.dat", original);

    // View lists every record, Print writes the report, Quit.
    int status = -1;
    const std::string out = pascal::RunProgram(folder, "STUDENT", "  2\n 3 5", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(Names(out), e.loads) << out;
    for (const std::string& s : e.says) EXPECT_TRUE(Has(out, s)) << "says: " << s << "\n" << out;
    if (e.says.empty()) {
      for (const char* s : {"damaged", "does not hold records", "kept as"}) EXPECT_FALSE(Has(out, s)) << s << "\n" << out;
    }
    if (e.aside == "none") {
      EXPECT_FALSE(FileExists(folder + "/STUDENT.bad")) << out;
    } else {
      EXPECT_TRUE(FileExists(folder + "/" + e.aside)) << out;
      EXPECT_EQ(ReadFile(folder + "/" + e.aside), original) << "kept whole, as it was";
    }
    std::vector<std::string> report;
    for (const std::vector<std::string>& row : pascal::TableRows(ReadFile(folder + "/STUDENT.txt"))) report.push_back(Joined(row));
    for (const std::string& r : e.rows)
      EXPECT_NE(std::find(report.begin(), report.end(), r), report.end()) << "row: " << r << "\n" << ReadFile(folder + "/STUDENT.txt");

    // Started again: a record added and deleted writes the file afresh; every record loaded stays.
    const std::string again =
        pascal::RunProgram(folder, "STUDENT", "  1Zed\n50\n2050\nZ\n9.5\nzed\n 4Zed\nY 2\n 5", &status);
    EXPECT_EQ(status, 0) << again;
    EXPECT_FALSE(Has(again, "damaged") || Has(again, "does not hold records")) << again;
    EXPECT_TRUE(Has(again, "The record has been deleted.")) << again;
    EXPECT_EQ(Names(again.substr(again.find("The record has been deleted."))), e.loads) << again;
    const std::string written = "\n" + ReadFile(folder + "/STUDENT.dat");
    for (const std::string& line : e.after) EXPECT_TRUE(Has(written, "\n" + line + "\n")) << "after: " << line << "\n" << written;
  }
  EXPECT_GT(walked, 0) << "no case in " << cases;
}

}  // namespace
