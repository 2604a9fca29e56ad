// One table of letters through every path a text takes: a design file saved as UTF-8, the wizard's model,
// the source, the program's screen in a terminal (Linux, and Windows under Wine; a UTF-8 locale and C),
// typed, the data file, the report, and read back by the program of the other system.
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/design_file.h"
#include "core/model_json.h"
#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/letters.h"
#include "tests/windows_support.h"

namespace {

struct Path {
  const char* what;
  bool windows;
  const char* locale;
};

void PrintTo(const Path& r, std::ostream* os) { *os << r.what; }

const Path kPaths[] = {{"Linux UTF-8", false, "C.UTF-8"}, {"Linux C", false, "C"},
                     {"Windows UTF-8", true, "C.UTF-8"}, {"Windows C", true, "C"}};

const char kMenu[] = "Enter your choice :";

// The letters of the table that code page 437 has, and those it lacks, as UTF-8.
std::string Kept() {
  std::string s;
  for (const Letter& l : kLetters)
    if (l.cp437 >= 0) s += l.utf8;
  return s;
}
std::string Lacked() {
  std::string s;
  for (const Letter& l : kLetters)
    if (l.cp437 < 0) s += l.utf8;
  return s;
}
std::string KeptBytes() {
  std::string s;
  for (const Letter& l : kLetters)
    if (l.cp437 >= 0) s += static_cast<char>(l.cp437);
  return s;
}

// The design as a teacher saves it in a UTF-8 editor: the letters in the title and the captions.
std::string DesignText() {
  InitDataStruc();
  nlohmann::json j = nlohmann::json::parse(ModelToJson());
  j["ScrItem"]["TitleTxt"] = "Caf\xc3\xa9 " + Kept();
  j["EleLst"][0] = {{"No", 1}, {"Name", "Name"}, {"Desc", "Pr\xc3\xa9nom"}, {"Type", "String"}, {"MaxLen", 30}};
  j["EleLst"][1] = {{"No", 2}, {"Name", "Note"}, {"Desc", "\xc3\x91ote \xc3\x9f"}, {"Type", "String"}, {"MaxLen", 30}};
  j["LstInd"] = 2;
  j["Opt"] = {0, 0, 1, 0, 1, 1, 0};  // 1 Add New, 2 View, 3 Print, 4 Quit
  j["PasFName"] = "LET.Pas";
  return j.dump(2);
}

::testing::AssertionResult Shows(windows::Terminal& term, const std::string& w, const std::string& shows,
                                 const std::string& after) {
  if (term.WaitFor(w, shows, 60000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after " << after << " no \"" << shows << "\" on\n" << term.Text(w);
}

::testing::AssertionResult Step(windows::Terminal& term, const std::string& w, const std::string& keys,
                                const std::string& shows) {
  term.Keys(w, keys);
  return Shows(term, w, shows, "typing " + keys);
}

class ProgramLetters : public ScreenTest, public ::testing::WithParamInterface<Path> {
 protected:
  // The source generated from the design file in dir_/SYSTEM/LET, built for that system; the command
  // that runs it there.
  std::string Build(bool windows) {
    const std::string dir = dir_ + (windows ? "/W" : "/L");
    mkdir(dir.c_str(), 0700);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    CopyShippedData();
    Design d;
    std::string error;
    EXPECT_TRUE(ParseDesign(DesignText(), &d, &error)) << error;
    PutDesign(d);
    GenerateCode();
    EXPECT_EQ(chdir(dir_.c_str()), 0);
    const std::string source = dir + "/LET.Pas";
    // A line of the program's own, typed into its source in an editor that saves UTF-8.
    std::string text = ReadFile(source);
    const std::string view = "StartScreen('View');";
    EXPECT_NE(text.find(view), std::string::npos);
    text.replace(text.find(view), view.size(), view + "\n  Writeln('  D\xc3\xa9j\xc3\xa0 vu');");
    WriteFile(source, text);
    if (!windows) {
      const std::vector<std::string> failed = pascal::CompileAll({source});
      if (!failed.empty()) ADD_FAILURE() << failed.front();
      return "./LET";
    }
    std::string log;
    if (!windows::CrossCompile(source, &log)) ADD_FAILURE() << log;
    const std::string prefix = windows::WinePrefix(&log);
    if (prefix.empty()) ADD_FAILURE() << log;
    return windows::WineCommand(prefix, "LET.exe");
  }
  std::string Folder(bool windows) const { return dir_ + (windows ? "/W" : "/L"); }
};

TEST_P(ProgramLetters, EveryLetterTakesEveryPath) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  const Path& r = GetParam();
  const bool utf8 = std::string(r.locale) != "C";

  // The design file's letters are the wizard's bytes of code page 437.
  Design d;
  std::string error;
  ASSERT_TRUE(ParseDesign(DesignText(), &d, &error)) << error;
  EXPECT_EQ(std::string(d.ScrItem.TitleTxt), "Caf\x82 " + KeptBytes());
  EXPECT_STREQ(d.EleLst[0].Desc, "Pr\x82nom");

  const std::string run = Build(r.windows), other = Build(!r.windows);
  ASSERT_FALSE(HasFailure());
  // The source as Torvane wrote it: ASCII, each letter its code, no empty piece next to one.
  const std::string source = ReadFile(Folder(r.windows) + "/LET.Pas");
  EXPECT_NE(source.find("TitleText := 'Caf'#130' '#130#144#129#225#164#128#196;"), std::string::npos) << source;
  EXPECT_NE(source.find("'Pr'#130'nom'"), std::string::npos);
  EXPECT_NE(source.find("#165'ote '#225);"), std::string::npos);
  EXPECT_FALSE(std::regex_search(source, std::regex("(^|[^'])''#|#[0-9]+''($|[^'])"))) << "an empty piece";
  const std::string written = source.substr(0, source.find("Writeln('  D\xc3\xa9j")) +
                              source.substr(source.find("vu');") + 5);
  for (char c : written) EXPECT_GE(c, 0) << "a byte past ASCII in the source";

  // A line added by hand in a UTF-8 editor before the start, in the data file of the UTF-8 kind.
  const std::string layout = "Torvane records UTF-8\tsingle linked list\tName:String:30 Note:String:30\n";
  WriteFile(Folder(r.windows) + "/LET.dat", layout + "+\tZo\xc3\xab\t" + Kept() + "\n");

  windows::Terminal term(80, 25);
  const std::string w = "let";
  term.Start(w, Folder(r.windows), "export LC_ALL=" + std::string(r.locale) + " && " + run);
  if (r.windows && !utf8) {
    // Wine's console turns each letter into another, shown or typed, which no key tells apart: said at
    // the start, before anything is typed.
    ASSERT_TRUE(Shows(term, w, "Press any key", "the start"));
    EXPECT_NE(term.Text(w).find("  The terminal's character set is ASCII (the locale C):\n"
                                "  under Wine each letter past ASCII shows, and is typed, as another letter.\n"),
              std::string::npos)
        << term.Text(w);
    term.Keys(w, " ");
  }
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  if (utf8) {
    EXPECT_NE(term.Text(w).find("Caf\xc3\xa9 " + Kept()), std::string::npos) << term.Text(w);
  }
  ASSERT_TRUE(Step(term, w, "1", "nom :"));
  term.Type(w, r.windows && !utf8 ? "X" : "X" + Kept() + Lacked());
  term.Press(w, "Enter");
  ASSERT_TRUE(Shows(term, w, "ote ", "the name"));
  if (utf8) {
    EXPECT_NE(term.Text(w).find("A letter typed was left out: it is not one of code page 437."), std::string::npos)
        << term.Text(w);
  } else if (!r.windows) {
    EXPECT_NE(term.Text(w).find("A letter typed was left out: the terminal cannot give it to the program."),
              std::string::npos)
        << term.Text(w);
    EXPECT_NE(term.Text(w).find("Its character set is ASCII (the locale C)"), std::string::npos) << term.Text(w);
  }
  ASSERT_TRUE(Step(term, w, "n\n", "Record 2 has been added."));
  if (!utf8 && !r.windows) {
    EXPECT_TRUE(Shows(term, w, "Each ? stands for a letter", "the record added"));
  }
  ASSERT_TRUE(Step(term, w, " 3", "2 records printed to LET.txt."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "4"), 0) << term.Text(w);

  // The data file and the report: UTF-8 whatever the locale. What was typed is kept as typed, less the
  // letters the terminal or code page 437 could not give: never another letter.
  const std::string typed = utf8 ? "X" + Kept() : "X";
  const std::string data = ReadFile(Folder(r.windows) + "/LET.dat");
  EXPECT_EQ(data, layout + "+\tZo\xc3\xab\t" + Kept() + "\n+\t" + typed + "\tn\n");
  std::string report = ReadFile(Folder(r.windows) + "/LET.txt");
  report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());  // Windows ends lines CR LF
  EXPECT_NE(report.find("Caf\xc3\xa9 " + Kept() + "\n"), std::string::npos) << report;
  EXPECT_EQ(pascal::TableRows(report), (std::vector<std::vector<std::string>>{{"1", "Zo\xc3\xab", Kept()}, {"2", typed, "n"}}))
      << report;

  // Read back by the other system's program, in a UTF-8 terminal, and found by its key in other letter case.
  WriteFile(Folder(!r.windows) + "/LET.dat", data);
  const std::string back = "back";
  term.Start(back, Folder(!r.windows), other);
  ASSERT_TRUE(Shows(term, back, kMenu, "the start"));
  ASSERT_TRUE(Step(term, back, "2ZO\xc3\x8b\n", "1 record holds"));  // ZOË finds Zoë
  EXPECT_NE(term.Text(back).find("Zo\xc3\xab"), std::string::npos) << term.Text(back);
  EXPECT_NE(term.Text(back).find("  D\xc3\xa9j\xc3\xa0 vu\n"), std::string::npos) << term.Text(back);
  ASSERT_TRUE(Step(term, back, " 2\n", "2 records in all."));
  EXPECT_NE(term.Text(back).find(typed + " "), std::string::npos) << term.Text(back);
  ASSERT_TRUE(Step(term, back, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(back, "4"), 0) << term.Text(back);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ProgramLetters, ::testing::ValuesIn(kPaths), CaseName<Path>);

}  // namespace
