// The Windows program under Wine against a model of its records: seeded random adds, changes, deletions,
// restarts, kills just after a change is typed, and changes made by others (a backup copied back, the file
// cut short or damaged). After every step the data file holds the model's records before or after the
// step, and the program said what happened; the model test of the Linux program (program_model_test.cpp)
// injects the faults that Wine's own calls make hard to aim at.
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"
#include "tests/windows_support.h"

namespace {

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

using Records = std::vector<std::pair<std::string, int>>;

// The records of a data file's whole lines; *torn tells a last line without its line end.
Records Parse(const std::string& file, bool* torn) {
  Records r;
  std::size_t at = file.find('\n');
  *torn = false;
  if (at == std::string::npos) return r;
  for (++at; at < file.size();) {
    const std::size_t end = file.find('\n', at);
    if (end == std::string::npos) {
      *torn = true;
      break;
    }
    std::string line = file.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t', 2);
    if (line.rfind("+\t", 0) == 0 && tab != std::string::npos)
      r.push_back({line.substr(2, tab - 2), std::stoi(line.substr(tab + 1))});
    at = end + 1;
  }
  return r;
}

std::string Show(const Records& r) {
  std::string s;
  for (const auto& [name, age] : r) s += name + "=" + std::to_string(age) + " ";
  return s.empty() ? "(none)" : s;
}

const char kMenu[] = "Enter your choice :";

struct Shard {
  uint64_t seed;
  int steps;
};

// Printed by its seed (gtest would print the bytes, padding included, into the test's name in ctest).
void PrintTo(const Shard& s, std::ostream* os) { *os << "seed " << s.seed; }

class WindowsModel : public ScreenTest, public ::testing::WithParamInterface<Shard> {};

TEST_P(WindowsModel, TheFileIsAlwaysTheModelBeforeOrAfterEachStep) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  const uint64_t seed = GetParam().seed;
  pascal::Design d;
  d.modules = "AVMD";  // 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit
  d.fields = {{"Name", "String", "Name", 12}, {"Age", "Integer", "Age"}};
  const std::string source = pascal::GenerateIn(dir_, "MODEL", d);
  const std::string folder = dir_ + "/MODEL", dat = folder + "/MODEL.dat";
  std::string log;
  ASSERT_TRUE(windows::CrossCompile(source, &log)) << log;
  const std::string prefix = windows::WinePrefix(&log);
  ASSERT_FALSE(prefix.empty()) << log;
  const std::string run = windows::WineCommand(prefix, "MODEL.exe");
  windows::Terminal term(80, 25);

  std::mt19937_64 rng(seed);
  auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Records model;
  std::vector<std::string> backups;
  int next = 0;
  bool expectDamage = false;
  std::string damaged;
  int kills = 0, meanwhiles = 0;  // steps of those kinds: the run must have had some
  for (int step = 0; step < GetParam().steps; ++step) {
    const std::string w = "s" + std::to_string(step);
    std::string trace = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", model " + Show(model);
    if (!expectDamage && FileExists(dat) && below(100) < 15) {
      const std::string now = ReadFile(dat);
      const std::size_t layout = now.find('\n') + 1;
      const int what = below(3);
      if (what == 0 && !backups.empty()) {
        const std::string back = backups[static_cast<std::size_t>(below(static_cast<int>(backups.size())))];
        WriteFile(dat, back);
        bool torn = false;
        model = Parse(back, &torn);
        trace += ", a backup copied back";
      } else if (what == 1 && now.size() > layout + 1) {
        const std::size_t cut = layout + 1 + static_cast<std::size_t>(below(static_cast<int>(now.size() - layout - 1)));
        damaged = now.substr(0, cut);
        WriteFile(dat, damaged);
        bool torn = false;
        model = Parse(damaged, &torn);
        expectDamage = torn;
        trace += ", cut short at " + std::to_string(cut);
      } else {
        damaged = now + "+\tnot a number\tx\n";
        WriteFile(dat, damaged);
        expectDamage = true;
        trace += ", a damaged line added";
      }
    }
    SCOPED_TRACE(trace);

    term.Start(w, folder, run);
    if (expectDamage) {
      ASSERT_TRUE(term.WaitFor(w, "The file has been kept as MODEL.bad.")) << term.Text(w) << windows::Processes();
      EXPECT_TRUE(Has(term.Text(w), "is damaged:")) << term.Text(w);
      EXPECT_EQ(Has(term.Text(w), "has no line end"), damaged.back() != '\n') << term.Text(w);
      term.Type(w, " ");
      EXPECT_EQ(ReadFile(folder + "/MODEL.bad"), damaged) << "kept aside as it was";
      for (const std::string& f : FilesIn(folder))
        if (f.rfind("MODEL.bad", 0) == 0) RemoveTree(folder + "/" + f);
      expectDamage = false;
    }
    ASSERT_TRUE(term.WaitFor(w, kMenu)) << term.Text(w) << windows::Processes();

    int op = below(100) < 40 ? 0 : below(3) + 1;  // add, modify, delete, view
    if (model.empty() && (op == 1 || op == 2)) op = 0;
    if (model.size() >= 12 && op == 0) op = 2;
    Records after = model;
    std::vector<std::pair<std::string, std::string>> keys;  // typed, then shown
    std::string done;
    const std::size_t pick = model.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(model.size())));
    const int age = below(60001) - 30000;
    if (op == 0) {
      char name[16];
      std::snprintf(name, sizeof name, "N%05d", ++next);
      keys = {{"1", "Name :"}, {std::string(name) + "\n", "Age :"}, {std::to_string(age) + "\n", ""}};
      after.push_back({name, age});
      done = "Record " + std::to_string(after.size()) + " has been added.";
    } else if (op == 1) {
      keys = {{"3", "to change :"}, {model[pick].first + "\n", "Name ["}, {"\n", "Age ["}, {std::to_string(age) + "\n", ""}};
      after[pick].second = age;
      done = "The record has been changed.";
    } else if (op == 2) {
      keys = {{"4", "to delete :"}, {model[pick].first + "\n", "(Y/N)"}, {"Y", ""}};
      after.erase(after.begin() + static_cast<std::ptrdiff_t>(pick));
      done = "The record has been deleted.";
    }
    // Sometimes a backup is copied back while the program runs: the change is then not saved, and the
    // program reads the file again.
    const bool meanwhile = op != 3 && !backups.empty() && below(100) < 12;
    std::string unsaid;  // the change's own message, which must not come
    const bool kill = op != 3 && !meanwhile && below(100) < 20;
    SCOPED_TRACE("op " + std::to_string(op) + (kill ? ", killed" : "") + (meanwhile ? ", a backup copied back meanwhile" : ""));
    kills += kill;
    meanwhiles += meanwhile;
    if (meanwhile) {
      const std::string back = backups[static_cast<std::size_t>(below(static_cast<int>(backups.size())))];
      WriteFile(dat, back);
      bool torn = false;
      model = after = Parse(back, &torn);
      unsaid = done;
      done = "holds " + std::to_string(model.size()) + (model.size() == 1 ? " record now." : " records now.");
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
      term.Keys(w, keys[k].first);
      if (!keys[k].second.empty()) {
        ASSERT_TRUE(term.WaitFor(w, keys[k].second)) << term.Text(w) << windows::Processes();
      }
    }
    bool torn = false;
    if (op == 3) {
      term.Keys(w, "2\n");
      ASSERT_TRUE(term.WaitFor(w, "in all.")) << term.Text(w);
      std::vector<std::vector<std::string>> rows;
      for (std::size_t i = 0; i < model.size(); ++i)
        rows.push_back({std::to_string(i + 1), model[i].first, std::to_string(model[i].second)});
      EXPECT_EQ(pascal::TableRows(term.Text(w)), rows) << term.Text(w);
      term.Type(w, " ");
      ASSERT_TRUE(term.WaitFor(w, kMenu)) << term.Text(w);
      EXPECT_EQ(term.KeysUntilEnd(w, "5"), 0) << term.Text(w);
      EXPECT_EQ(Parse(ReadFile(dat), &torn), model);
      continue;
    }
    if (kill) {
      ASSERT_EQ(::kill(term.Pid(w), SIGKILL), 0);
      EXPECT_EQ(term.WaitForEnd(w), 128 + SIGKILL);
    } else {
      ASSERT_TRUE(term.WaitFor(w, done)) << term.Text(w) << windows::Processes();
      EXPECT_EQ(Has(term.Text(w), "MODEL.dat has been changed by another program"), meanwhile) << term.Text(w);
      if (meanwhile) {
        EXPECT_FALSE(Has(term.Text(w), unsaid)) << term.Text(w);
      }
      term.Type(w, " ");
      ASSERT_TRUE(term.WaitFor(w, kMenu)) << term.Text(w);
      EXPECT_EQ(term.KeysUntilEnd(w, "5"), 0) << term.Text(w);
    }
    const std::string file = ReadFile(dat);
    const Records now = Parse(file, &torn);
    EXPECT_FALSE(torn) << file;
    if (kill) {
      EXPECT_TRUE(now == model || now == after) << "file " << Show(now) << "\n" << file;
    } else {
      EXPECT_EQ(now, after) << file;
    }
    model = now;
    if (backups.size() < 6) backups.push_back(file);
    if (below(4) == 0) backups[static_cast<std::size_t>(below(static_cast<int>(backups.size())))] = file;
    for (const std::string& f : FilesIn(folder)) EXPECT_NE(f.rfind("MODEL.dat.new", 0) == 0 && !kill, true) << f;
    if (HasFailure()) break;
  }
  EXPECT_GT(kills, 0);
  EXPECT_GT(meanwhiles, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, WindowsModel,
                         ::testing::Values(Shard{11, 60}, Shard{12, 60}, Shard{13, 60}, Shard{14, 60}),
                         [](const ::testing::TestParamInfo<Shard>& i) { return "Seed" + std::to_string(i.param.seed); });

}  // namespace
