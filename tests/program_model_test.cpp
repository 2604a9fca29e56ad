// The written program against a model of its records, in the manner of SQLite's tests: a seeded random
// run of adds, changes, deletions, restarts and changes made by others (a backup copied back, the file
// cut short, damaged, moved away and back, or replaced by a link), with faults injected at the calls that
// save and that set a damaged file aside (a full disk, EIO, a write cut short, a failed sync, rename or
// link, a kill). After every step the data file holds the
// model's records as they were before the step or after it, what the program said (saved, not saved,
// the damage it found at its start) is what happened, and nothing was written outside its folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

using Records = std::vector<std::pair<std::string, int>>;  // Name and Age, in their order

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
    const std::string line = file.substr(at, end - at);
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

// What a step does to the records.
enum Op { kAdd, kModify, kDelete, kView };

struct Fault {
  std::vector<std::string> rules;  // NAME stands for the data file's name without .dat
  bool fails;                      // the change is refused (unless it is a kill)
  bool torn;                       // it leaves a torn last line for the next start
  bool unsure;                     // it fails after the rename: the file may hold the change
};

const Fault kAppendFaults[] = {
    {{"write@1:NAME.dat=ENOSPC"}, true, false, false},
    {{"write@1:NAME.dat=short:3"}, true, false, false},
    {{"fsync@1:NAME.dat=EIO"}, true, false, false},
    {{"write@1:NAME.dat=short:5", "ftruncate@1:NAME.dat=EIO"}, true, false, false},
    {{"write@1:NAME.dat=kill"}, false, false, false},
    {{"fsync@1:NAME.dat=kill"}, false, false, false},
    {{"write@1:NAME.dat=short:7", "ftruncate@1:NAME.dat=kill"}, false, true, false},
};
const Fault kAfreshFaults[] = {
    {{"open@1:NAME.dat.new=EACCES"}, true, false, false},
    {{"write@1:NAME.dat.new=ENOSPC"}, true, false, false},
    {{"write@1:NAME.dat.new=short:10"}, true, false, false},
    {{"fsync@1:NAME.dat.new=EIO"}, true, false, false},
    {{"rename@1=EIO"}, true, false, false},
    {{"fsync@1:NAME=EIO"}, true, false, true},
    {{"write@1:NAME.dat.new=kill"}, false, false, false},
    {{"fsync@1:NAME.dat.new=kill"}, false, false, false},
    {{"close@1:NAME.dat.new=kill"}, false, false, false},
    {{"rename@1=kill"}, false, false, false},
    {{"fsync@1:NAME=kill"}, false, false, false},
};

// Faults while a damaged file is set aside at the start: the records are never only in the file aside.
struct AsideFault {
  std::vector<std::string> rules;
  bool refused;  // the file cannot be set aside: the program ends with status 1
};
const AsideFault kAsideFaults[] = {
    {{"link@1=kill"}, false},
    {{"fsync@1:NAME=kill"}, false},  // the second name made, not yet on the disk
    {{"write@1:NAME.dat.new=kill"}, false},
    {{"rename@1=kill"}, false},
    {{"fsync@2:NAME=kill"}, false},  // the file written afresh, its name not yet on the disk
    {{"link@1=EPERM"}, false},       // no second names here: a copy is set aside
    {{"link@1=EPERM", "write@1:NAME.bad=ENOSPC"}, true},
};

struct Shard {
  pascal::Structure structure;
  uint64_t seed;
  int steps;
};

// Printed by its seed (gtest would print the bytes, padding included, into the test's name in ctest).
void PrintTo(const Shard& s, std::ostream* os) { *os << "seed " << s.seed; }

class ProgramModel : public ScreenTest, public ::testing::WithParamInterface<Shard> {};

TEST_P(ProgramModel, TheFileIsAlwaysTheModelBeforeOrAfterEachStep) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  const Shard shard = GetParam();
  const char* env = std::getenv("TORVANE_MODEL_SEED");
  const uint64_t seed = env && *env ? std::strtoull(env, nullptr, 10) : shard.seed;
  pascal::Design d;
  d.structure = shard.structure;
  d.arrmax = 40;
  d.modules = "AVMD";  // 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit
  d.fields = {{"Name", "String", "Name", 12}, {"Age", "Integer", "Age"}};
  const std::string name = "MODEL";
  const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, name, d)});
  ASSERT_TRUE(failed.empty()) << failed.front();
  const std::string folder = dir_ + "/" + name, dat = folder + "/" + name + ".dat";
  const std::string outside = dir_ + "/outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
  const std::vector<std::string> around = FilesIn(dir_);
  const std::vector<std::string> ownFiles = FilesIn(folder);

  std::mt19937_64 rng(seed);
  auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Records model;
  std::vector<std::string> backups;  // whole data files of earlier steps
  int next = 0;
  bool expectDamage = false;
  std::string damaged;  // the file the next start finds damaged and keeps aside
  const std::string moved = outside + "/moved.dat";
  std::string movedAway;  // what the file moved outside holds
  for (int step = 0; step < shard.steps; ++step) {
    std::string trace = "seed " + std::to_string(seed) + " (replay: TORVANE_MODEL_SEED=" + std::to_string(seed) +
                        "), step " + std::to_string(step) + ", model " + Show(model);
    // Sometimes another program changes the file between two runs.
    bool linked = false;
    if (!expectDamage && FileExists(dat) && below(100) < 12) {
      const std::string now = ReadFile(dat);
      const int what = below(6);
      if (what == 4) {
        ASSERT_EQ(rename(dat.c_str(), moved.c_str()), 0);
        movedAway = now;
        model.clear();
        trace += ", moved away";
      } else if (what == 5 && FileExists(moved)) {
        ASSERT_EQ(rename(moved.c_str(), dat.c_str()), 0);
        bool torn = false;
        model = Parse(movedAway, &torn);
        movedAway.clear();
        trace += ", moved back";
      } else if (what == 0 && !backups.empty()) {
        const std::string back = backups[static_cast<std::size_t>(below(static_cast<int>(backups.size())))];
        WriteFile(dat, back);
        bool torn = false;
        model = Parse(back, &torn);
        trace += ", a backup copied back";
      } else if (what == 1 && now.size() > now.find('\n') + 2) {
        const std::size_t layout = now.find('\n') + 1;
        const std::size_t cut = layout + 1 + static_cast<std::size_t>(below(static_cast<int>(now.size() - layout - 1)));
        ASSERT_EQ(truncate(dat.c_str(), static_cast<off_t>(cut)), 0);
        damaged = now.substr(0, cut);
        bool torn = false;
        model = Parse(damaged, &torn);
        expectDamage = torn;
        trace += ", cut short at " + std::to_string(cut);
      } else if (what == 2) {
        damaged = now + "+\tnot a number\tx\n";
        WriteFile(dat, damaged);
        expectDamage = true;
        trace += ", a damaged line added";
      } else {
        WriteFile(outside + "/linked.dat", now);
        ASSERT_EQ(unlink(dat.c_str()), 0);
        ASSERT_EQ(symlink((outside + "/linked.dat").c_str(), dat.c_str()), 0);
        linked = true;
        trace += ", replaced by a link";
      }
    }
    SCOPED_TRACE(trace);

    Op op = static_cast<Op>(below(100) < 40 ? kAdd : below(3) + 1);
    if (model.empty() && (op == kModify || op == kDelete)) op = kAdd;
    if (model.size() >= 30 && op == kAdd) op = kDelete;
    if (linked) op = kView;
    Records after = model;
    std::string keys = " ";  // for the key that a damaged file's message waits for
    std::string done;
    const std::size_t pick = model.empty() ? 0 : static_cast<std::size_t>(below(static_cast<int>(model.size())));
    const int age = below(60001) - 30000;
    if (op == kAdd) {
      // Names of one length: none holds another, so that a key typed finds one record.
      char added[16];
      std::snprintf(added, sizeof added, "N%05d", ++next);
      keys += std::string("1") + added + "\n" + std::to_string(age) + "\n";
      after.push_back({added, age});
      done = "Record " + std::to_string(after.size()) + " has been added.";
    } else if (op == kModify) {
      keys += "3" + model[pick].first + "\n\n" + std::to_string(age) + "\n";
      after[pick].second = age;
      done = "The record has been changed.";
    } else if (op == kDelete) {
      keys += "4" + model[pick].first + "\nY";
      after.erase(after.begin() + static_cast<std::ptrdiff_t>(pick));
      done = "The record has been deleted.";
    } else {
      keys += "2\n";
    }
    keys += " 5";
    const Fault* fault = nullptr;
    if (op != kView && !expectDamage && below(100) < 55) {
      fault = op == kAdd ? &kAppendFaults[below(static_cast<int>(sizeof kAppendFaults / sizeof *kAppendFaults))]
                         : &kAfreshFaults[below(static_cast<int>(sizeof kAfreshFaults / sizeof *kAfreshFaults))];
    }
    const AsideFault* aside = nullptr;
    if (expectDamage && below(100) < 40)
      aside = &kAsideFaults[below(static_cast<int>(sizeof kAsideFaults / sizeof *kAsideFaults))];
    std::vector<std::string> rules = {"fsync@999999=pass"};  // the injector runs every time, a rule or not
    if (fault || aside) {
      rules.clear();
      for (std::string r : fault ? fault->rules : aside->rules) {
        for (std::size_t at; (at = r.find("NAME")) != std::string::npos;) r.replace(at, 4, name);
        rules.push_back(r);
      }
    }
    SCOPED_TRACE("op " + std::to_string(op) + (fault || aside ? ", fault " + rules.back() : std::string()));
    std::string log;
    int status = -1;
    const std::string out = pascal::RunWithFaults(folder, "./" + name, keys, rules, &log, &status);
    const bool killed = Has(log, ": kill\n");
    if (fault || aside) {
      ASSERT_FALSE(Has(log, "never: " + rules.front())) << "the fault was not made\n" << log << out;
    }
    if (!movedAway.empty()) {
      EXPECT_EQ(ReadFile(moved), movedAway) << "the file moved away is untouched";
    }
    if (aside && (killed || aside->refused)) {
      // The change typed never came: the file is still the damaged one, or written afresh with its whole
      // records, the damaged one kept aside.
      EXPECT_EQ(status, killed ? 128 + 9 : 1) << out;
      if (aside->refused) {
        EXPECT_TRUE(Has(out, "It cannot be kept aside as " + name + ".bad !")) << out;
      }
      const std::string file = ReadFile(dat);
      bool torn = false;
      if (file != damaged) {
        EXPECT_EQ(Parse(file, &torn), model) << file;
        EXPECT_FALSE(torn) << file;
        EXPECT_EQ(ReadFile(folder + "/" + name + ".bad"), damaged) << "kept aside as it was";
        expectDamage = false;
      }
      EXPECT_FALSE(aside->refused && FileExists(folder + "/" + name + ".bad")) << "a copy that failed is removed";
      for (const std::string& f : FilesIn(folder))
        if (f.rfind(name + ".bad", 0) == 0) RemoveTree(folder + "/" + f);
      continue;
    }

    // What the program said at its start.
    if (linked) {
      ASSERT_EQ(status, 1) << out;
      EXPECT_TRUE(Has(out, name + ".dat is a link to another file")) << out;
      EXPECT_EQ(ReadFile(outside + "/linked.dat"), ReadFile(dat)) << "the link's file is untouched";
      const std::string kept = ReadFile(outside + "/linked.dat");
      ASSERT_EQ(unlink(dat.c_str()), 0);
      WriteFile(dat, kept);
      continue;
    }
    ASSERT_EQ(status, killed ? 128 + 9 : 0) << out;
    EXPECT_EQ(Has(out, "is damaged:"), expectDamage) << out;
    if (expectDamage) {
      EXPECT_EQ(Has(out, "has no line end"), !damaged.empty() && damaged.back() != '\n') << out;
      EXPECT_EQ(ReadFile(folder + "/" + name + ".bad"), damaged) << "kept aside as it was";
      for (const std::string& f : FilesIn(folder))
        if (f.rfind(name + ".bad", 0) == 0) RemoveTree(folder + "/" + f);
      expectDamage = false;
    }

    // The file against the model, and what the program said of the change.
    bool torn = false;
    const std::string file = ReadFile(dat);
    const Records now = Parse(file, &torn);
    const bool saidDone = !done.empty() && Has(out, done);
    const bool saidFailed = Has(out, "could not be saved") || Has(out, "could not be written");
    EXPECT_FALSE(saidDone && saidFailed) << out;
    if (op == kView) {
      EXPECT_EQ(now, model) << "a view changes nothing";
      std::vector<std::vector<std::string>> rows;
      for (std::size_t i = 0; i < model.size(); ++i)
        rows.push_back({std::to_string(i + 1), model[i].first, std::to_string(model[i].second)});
      EXPECT_EQ(pascal::TableRows(out.substr(out.rfind("Name to look for"))), rows) << "it shows the records\n" << out;
    } else if (killed) {
      EXPECT_FALSE(saidDone) << "said done before it was on the disk\n" << out;
      EXPECT_TRUE(now == model || now == after) << "file " << Show(now) << "\n" << file;
    } else if (fault && fault->fails) {
      EXPECT_TRUE(saidFailed) << out;
      if (fault->unsure) {
        EXPECT_TRUE(now == model || now == after) << "file " << Show(now) << "\n" << file;
      } else {
        EXPECT_EQ(now, model) << file;
      }
    } else {
      EXPECT_TRUE(saidDone) << out;
      EXPECT_EQ(now, after) << file;
    }
    EXPECT_EQ(torn, fault && fault->torn && killed) << file;
    if (torn) {
      expectDamage = true;
      damaged = file;
    }
    model = now;
    if (!torn && backups.size() < 8) backups.push_back(file);
    if (!torn && below(4) == 0) backups[static_cast<std::size_t>(below(static_cast<int>(backups.size())))] = file;

    // Nothing written outside the folder; inside it, no temporary left by a run that ended by itself.
    EXPECT_EQ(FilesIn(dir_), around);
    for (const std::string& f : FilesIn(folder)) {
      const bool own = std::find(ownFiles.begin(), ownFiles.end(), f) != ownFiles.end();
      const bool allowed = own || f == name + ".dat" || f == name + ".lck" || f == "keys.txt" || f == "fault.log" ||
                           f.rfind(name + ".bad", 0) == 0 || (killed && f.rfind(name + ".dat.new", 0) == 0);
      EXPECT_TRUE(allowed) << f;
    }
    if (HasFailure()) break;
  }
}

// Four shards, one a data structure, run side by side.
INSTANTIATE_TEST_SUITE_P(Shards, ProgramModel,
                         ::testing::Values(Shard{pascal::kSingle, 1, 1000}, Shard{pascal::kDouble, 2, 1000},
                                           Shard{pascal::kArray, 3, 1000}, Shard{pascal::kSingle, 4, 1000}),
                         [](const ::testing::TestParamInfo<Shard>& i) { return "Seed" + std::to_string(i.param.seed); });

}  // namespace
