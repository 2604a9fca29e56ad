// The generated programs under abuse: random input for every data structure never ends in a run-time
// error, and a program killed at a chosen call while it saves always leaves a data file that holds
// every record it had confirmed, whole, and at most the start of the one under way, which the next start
// keeps aside.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"

namespace {
using pascal::Design;

const char* const kStructureNames[] = {"ARR", "SGL", "DBL"};

class GeneratedProgram : public ScreenTest {
 protected:
  // Generates and compiles d once for each data structure, as NAME.Pas in the folder NAME (NAME from
  // kStructureNames); returns the folders in the order of the structures.
  std::vector<std::string> BuildEveryStructure(Design d) {
    std::vector<std::string> dirs, sources;
    for (pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
      d.structure = s;
      sources.push_back(pascal::GenerateIn(dir_, kStructureNames[s], d));
      dirs.push_back(dir_ + "/" + kStructureNames[s]);
    }
    const std::vector<std::string> failed = pascal::CompileAll(sources);
    EXPECT_TRUE(failed.empty()) << (failed.empty() ? "" : failed.front());
    return dirs;
  }

  // The seed of this run's random choices (fixed unless TORVANE_PROGRAM_SEED names one), printed with the
  // way to replay it.
  static uint64_t Seed() {
    const char* env = std::getenv("TORVANE_PROGRAM_SEED");
    const uint64_t seed = env && *env ? std::strtoull(env, nullptr, 10) : 20270104;
    std::printf("[program] seed %" PRIu64 " (replay: TORVANE_PROGRAM_SEED=%" PRIu64 ")\n", seed, seed);
    return seed;
  }
};

// Keys as a user (or a cat) might type them: menu choices, answers good and bad, numbers in and out of
// range, long and binary lines, Esc, Backspace and any byte at all.
std::string RandomKeys(std::mt19937_64& rng, int tokens) {
  static const char* const kValues[] = {
      "0", "1", "-1", "32767", "32768", "-32768", "-32769", "65535", "65536", "2147483647", "2147483648",
      "-2147483649", "99999999999999999999999", "1e999", "-1e-999", "1e38", "nan", "inf", "-inf", "2.5", "-0",
      ".", "-", "+", "0x10", "$FF", "1,5", "", " ", "Y", "N", "y", "n", "yes", "maybe", "A", "AB", "'", "''",
      "{", "(*", "}"};
  auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::string keys;
  for (int t = 0; t < tokens; ++t) {
    const std::size_t r = below(100);
    if (r < 25) {
      keys += static_cast<char>('1' + below(7));
    } else if (r < 60) {
      keys += kValues[below(sizeof kValues / sizeof *kValues)];
      keys += '\n';
    } else if (r < 72) {
      for (std::size_t n = below(below(8) ? 20 : 400); n > 0; --n) keys += static_cast<char>(' ' + below(95));
      keys += '\n';
    } else if (r < 78) {
      for (std::size_t n = 1 + below(30); n > 0; --n) keys += static_cast<char>(1 + below(255));
      keys += '\n';
    } else if (r < 90) {
      keys += ' ';
    } else if (r < 94) {
      keys += '\x1b';
    } else if (r < 97) {
      keys += '\b';
    } else {
      keys += static_cast<char>(below(256));
    }
  }
  return keys;
}

TEST_F(GeneratedProgram, RandomInputNeverEndsInARunTimeError) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  Design d;
  d.arrmax = 12;
  d.modules = "AVMPDB";
  d.fields = {{"Passed", "Boolean", "Passed"}, {"Grade", "Char", "Grade"},   {"Age", "Integer", "Age"},
              {"Points", "Longint", "Points"}, {"Score", "Real", "Score"},   {"Name", "String", "Name"},
              {"Year", "Word", "Year"}};
  const std::vector<std::string> dirs = BuildEveryStructure(d);
  ASSERT_FALSE(HasFailure());
  const uint64_t seed = Seed();
  std::mt19937_64 rng(seed);
  const std::regex failure("Runtime error|Exception|Access violation|does not hold records");
  for (int run = 0; run < 12; ++run) {
    for (std::size_t s = 0; s < dirs.size(); ++s) {
      const std::string name = kStructureNames[s];
      const std::string keys = RandomKeys(rng, 400);
      int status = -1;
      const std::string out = pascal::RunProgram(dirs[s], name, keys, &status);
      const bool bad = status != 0 || std::regex_search(out, failure);
      if (bad) WriteFile(dirs[s] + "/failing-keys.txt", keys);
      ASSERT_FALSE(bad) << name << " run " << run << " (seed " << seed << "), exit status " << status
                        << "; its keys are in " << dirs[s] << "/failing-keys.txt\n"
                        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    }
  }
}

TEST_F(GeneratedProgram, KilledWhileSavingLeavesAWholeDataFile) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  Design d;
  d.arrmax = 9999;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Name", "String", "Name"}, {"Filler", "String", "Filler", 255}};
  const std::vector<std::string> dirs = BuildEveryStructure(d);
  ASSERT_FALSE(HasFailure());
  // Every add appends its record to the data file with one write and flushes it to the disk.
  const int kAdds = 30;
  std::string adds;
  const std::string filler(200, 'f');
  for (int i = 1; i <= kAdds; ++i) adds += "1R" + std::to_string(i) + "\n" + filler + "\n ";
  // A space first, for the key that a damaged file's message waits for (in the menu it means nothing).
  const std::string view = " 2\n" + std::string(400, ' ') + "3";
  const uint64_t seed = Seed();
  std::mt19937_64 rng(seed);
  const std::regex added("Record ([0-9]+) has been added");
  for (std::size_t s = 0; s < dirs.size(); ++s) {
    const std::string name = kStructureNames[s];
    const std::string dat = name + ".dat";
    for (int kill = 0; kill < 6; ++kill) {
      // The program is killed as it makes a call of the Kth add: before its write (the file holds K - 1
      // records), before its sync (K: written, maybe not yet on the disk), or, after a write that the
      // disk cut short, before the cut is undone (K - 1 whole records and the start of the next).
      const int k = std::uniform_int_distribution<int>(1, kAdds)(rng);
      std::vector<std::string> rules;
      int expect = k - 1;
      const bool torn = kill % 3 == 2;
      if (kill % 3 == 0) rules = {"write@" + std::to_string(k) + ":" + dat + "=kill"};
      if (kill % 3 == 1) rules = {"fsync@" + std::to_string(k) + ":" + dat + "=kill"}, expect = k;
      if (torn) rules = {"write@" + std::to_string(k) + ":" + dat + "=short:100", "ftruncate@1:" + dat + "=kill"};
      SCOPED_TRACE(name + ": " + rules.back() + " (seed " + std::to_string(seed) + ")");
      for (const char* end : {".dat", ".dat.new", ".bad"}) std::remove((dirs[s] + "/" + name + end).c_str());
      std::string log;
      int status = -1;
      const std::string seen = pascal::RunWithFaults(dirs[s], "./" + name, adds, rules, &log, &status);
      ASSERT_EQ(status, 128 + 9) << log << seen.substr(seen.size() > 2000 ? seen.size() - 2000 : 0);
      int confirmed = 0;  // the last add whose message came out
      for (std::sregex_iterator it(seen.begin(), seen.end(), added), end; it != end; ++it)
        confirmed = std::stoi((*it)[1]);
      EXPECT_EQ(confirmed, k - 1) << "an add is said saved only once it is on the disk";

      const std::string file = ReadFile(dirs[s] + "/" + dat);
      EXPECT_EQ(file.size() - (file.rfind('\n') + 1), torn ? 100u : 0u) << "only a write cut short leaves a torn line";
      const std::string after = pascal::RunProgram(dirs[s], name, view, &status);
      EXPECT_EQ(status, 0) << after;
      EXPECT_EQ(after.find("does not hold records"), std::string::npos) << after;
      EXPECT_EQ(after.find("is damaged: " + std::to_string(expect) + " whole record") != std::string::npos, torn)
          << after;
      EXPECT_EQ(after.find("has no line end") != std::string::npos, torn) << after;
      EXPECT_EQ(FileExists(dirs[s] + "/" + name + ".bad"), torn);
      if (torn) {
        EXPECT_EQ(ReadFile(dirs[s] + "/" + name + ".bad"), file) << "kept aside as it was";
      }
      std::vector<int> records;
      for (const std::vector<std::string>& row : pascal::TableRows(after))
        if (row.size() > 1 && row[1].size() > 1 && row[1][0] == 'R') records.push_back(std::stoi(row[1].substr(1)));
      ASSERT_EQ(static_cast<int>(records.size()), expect) << after;
      for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i], static_cast<int>(i) + 1) << "the records are the first ones added, in order";
    }
  }
}

}  // namespace
