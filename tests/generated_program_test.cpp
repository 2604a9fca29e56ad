// The generated programs under abuse: random input for every data structure never ends in a run-time
// error, and a program killed at random moments while it saves always leaves a data file that holds
// every record it had confirmed, whole, and at most the start of the one under way.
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

  // The seed of this run's random choices, printed with the way to replay it.
  static uint64_t Seed() {
    const char* env = std::getenv("TORVANE_PROGRAM_SEED");
    const uint64_t seed = env && *env ? std::strtoull(env, nullptr, 10) : std::random_device{}();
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
  // Every add appends its record to the data file and flushes it to the disk.
  std::string adds;
  const std::string filler(200, 'f');
  for (int i = 1; i <= 150; ++i) adds += "1R" + std::to_string(i) + "\n" + filler + "\n ";
  // A space first, for the key that a damaged file's message waits for (in the menu it means nothing).
  const std::string view = " 2\n" + std::string(400, ' ') + "3";
  const uint64_t seed = Seed();
  std::mt19937_64 rng(seed);
  const std::regex added("Record ([0-9]+) has been added");
  for (std::size_t s = 0; s < dirs.size(); ++s) {
    const std::string name = kStructureNames[s];
    SCOPED_TRACE(name);
    WriteFile(dirs[s] + "/adds.txt", adds);
    // How much a whole run writes, to spread the kills over it.
    int status = -1;
    const std::size_t total = pascal::Shell("cd " + Quote(dirs[s]) + " && timeout 120 ./" + name +
                                            " < adds.txt", &status).size();
    ASSERT_EQ(status, 0);
    for (int kill = 0; kill < 10; ++kill) {
      for (const char* end : {".dat", ".dat.new", ".bad"}) std::remove((dirs[s] + "/" + name + end).c_str());
      const std::size_t at = std::uniform_int_distribution<std::size_t>(1, total - 1)(rng);
      Child program;
      Child::Options o;
      o.dir = dirs[s];
      o.inFile = "adds.txt";
      o.capture = o.together = true;
      ASSERT_TRUE(program.Start({"./" + name}, o));
      // Kill it once it has written `at` bytes, wherever it stands then; every other time at the next
      // moment after that when a save is under way (the data file has just grown by a record).
      std::string seen = program.ReadOut(at);
      const std::string data = dirs[s] + "/" + name + ".dat";
      auto size = [&data] {
        struct stat st;
        return stat(data.c_str(), &st) == 0 ? st.st_size : -1;
      };
      if (kill % 2) {
        fcntl(program.Out(), F_SETFL, O_NONBLOCK);
        const off_t before = size();
        char buf[4096];
        ssize_t n;
        for (long spin = 0; spin < 5000000 && size() == before; ++spin)
          if ((n = read(program.Out(), buf, sizeof buf)) > 0) seen.append(buf, static_cast<std::size_t>(n));
      }
      program.Kill();
      int confirmed = 0;  // the last add whose message came out: every add before it was saved
      for (std::sregex_iterator it(seen.begin(), seen.end(), added), end; it != end; ++it)
        confirmed = std::stoi((*it)[1]);

      // A record is appended with one write, but the kernel ends a write that a kill interrupts at the
      // next page boundary (it may wait there while the disk catches up): the record under way is then
      // cut short, and the next start keeps the file aside as damaged, with every whole record loaded.
      const std::string file = ReadFile(data);
      const std::size_t whole = file.rfind('\n') + 1;
      int wholeRecords = 0;  // the lines that begin a record and end before `whole`
      for (std::size_t nl = file.find("\n+\t"); nl < whole - 1; nl = file.find("\n+\t", nl + 1)) ++wholeRecords;
      const bool cut = whole != file.size();
      if (cut) {
        EXPECT_EQ(file.size() % static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), 0u)
            << "a record cut short anywhere but at a page boundary: it was not written in one piece";
        const std::string line = "+\tR" + std::to_string(wholeRecords + 1) + "\t" + filler + "\n";
        EXPECT_EQ(file.substr(whole), line.substr(0, file.size() - whole)) << "the cut line is the next record's";
      }

      const std::string after = pascal::RunProgram(dirs[s], name, view, &status);
      SCOPED_TRACE("killed after " + std::to_string(at) + " bytes");
      EXPECT_EQ(status, 0) << after;
      EXPECT_EQ(after.find("does not hold records"), std::string::npos) << after;
      EXPECT_EQ(after.find("is damaged: " + std::to_string(wholeRecords) + " whole records were read") !=
                    std::string::npos, cut) << after;
      EXPECT_EQ(FileExists(dirs[s] + "/" + name + ".bad"), cut);
      if (cut) {
        EXPECT_EQ(ReadFile(dirs[s] + "/" + name + ".bad"), file) << "kept aside as it was";
      }
      std::vector<int> records;
      for (const std::vector<std::string>& row : pascal::TableRows(after))
        if (row.size() > 1 && row[1].size() > 1 && row[1][0] == 'R') records.push_back(std::stoi(row[1].substr(1)));
      for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i], static_cast<int>(i) + 1) << "the records are the first ones added, in order";
      EXPECT_EQ(static_cast<int>(records.size()), wholeRecords) << "every whole record is loaded";
      EXPECT_GE(static_cast<int>(records.size()), confirmed - 1) << "a record saved before the kill is lost";
    }
  }
}

}  // namespace
