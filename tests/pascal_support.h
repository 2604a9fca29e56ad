// Helpers for the tests that generate Pascal programs from the shipped templates, compile them with Free
// Pascal and run them.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/support/model.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

namespace pascal {

enum Structure { kArray = 0, kSingle = 1, kDouble = 2 };

struct Field {
  const char* name;
  const char* type;
  const char* desc;
  int length = 30;  // for a String: the typed length (0 stands for none)
};

struct Design {
  Structure structure = kSingle;
  int arrmax = 100;
  std::string modules = "AVD";  // the selected ones among A V M P D B
  std::vector<Field> fields;
  int key = 0;  // the search key's slot
  const char* title = nullptr;  // nullptr keeps the default
  const char* author = nullptr;
  const char* prompt = nullptr;
  int colours[5] = {9, 15, 7, 0, 8};  // menu, text, border, border text, background
};

// The design model set from d, on top of the defaults.
inline void Apply(const Design& d) {
  InitDataStruc();
  DStrucItem.DStrucType = d.structure == kArray ? 1 : 0;
  DStrucItem.SingleList = d.structure == kDouble ? 0 : 1;
  DStrucItem.ArrMax = static_cast<int16_t>(d.arrmax);
  SelectModules(d.modules);
  ClearElements();
  for (const Field& f : d.fields) AddElement(f.name, f.type, f.desc, std::string(f.type) == "String" ? f.length : 0);
  DBKey = static_cast<int16_t>(d.key);
  if (d.title) SetText(ScrItem.TitleTxt, d.title);
  if (d.author) SetText(ScrItem.AuthorTxt, d.author);
  if (d.prompt) SetText(ScrItem.MenuAskTxt, d.prompt);
  SetMenuColours(d.colours);
}

// Generates NAME.Pas from d with the shipped templates in the new folder `parent`/NAME, then returns to
// `parent`; the path of the source.
inline std::string GenerateIn(const std::string& parent, const std::string& name, const Design& d) {
  const std::string dir = parent + "/" + name;
  mkdir(dir.c_str(), 0700);
  EXPECT_EQ(chdir(dir.c_str()), 0);
  CopyShippedData();
  Apply(d);
  SetText(PasFName, (name + ".Pas").c_str());
  GenerateCode();
  EXPECT_EQ(chdir(parent.c_str()), 0);
  return dir + "/" + name + ".Pas";
}

// Runs a shell command; returns its standard output and error, and its exit status in *status.
inline std::string Shell(const std::string& cmd, int* status = nullptr) {
  const RunResult r = RunShell(cmd);
  if (status) *status = r.status;
  return r.out;
}

// Compiles every source (a path ending in .Pas, each in a folder of its own) with fpc in its default
// mode, warnings, notes and hints counted as errors, six at a time, with Flags added to the command line.
// Returns the compiler's output for each source that failed, empty when all compiled.
inline std::vector<std::string> CompileAll(const std::vector<std::string>& sources, const std::string& Flags = "") {
  const std::string list = "fpc-sources.txt";
  std::string text;
  for (const std::string& s : sources) text += s + "\n";
  WriteFile(list, text);
  int status = 0;
  Shell("xargs -P 6 -I{} sh -c 'cd \"$(dirname {})\" && fpc -vwnh -Sewnh " + Flags + " \"$(basename {})\" > fpc.log 2>&1 "
        "|| echo {} >> \"$0\"' \"$PWD/fpc-failed.txt\" < " + list,
        &status);
  std::vector<std::string> failed;
  const std::string names = ReadFile("fpc-failed.txt");
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    const std::string src = names.substr(start, end - start);
    const std::string dir = src.substr(0, src.rfind('/'));
    failed.push_back(src + ":\n" + ReadFile(dir + "/fpc.log"));
    start = end + 1;
  }
  std::remove("fpc-failed.txt");
  return failed;
}

// Runs a compiled program in its folder with the given keys as its standard input and returns what it
// wrote. A program that does not end by itself is stopped after a minute.
inline std::string RunProgram(const std::string& dir, const std::string& exe, const std::string& keys,
                              int* status = nullptr) {
  WriteFile(dir + "/keys.txt", keys);
  return Shell("cd " + Quote(dir) + " && timeout 60 ./" + Quote(exe) + " < keys.txt", status);
}

// Runs `program` (a path, or ./NAME in `dir`) in the folder `dir` with the given keys as its standard
// input, under the system call fault injector (tests/support/syscall_fault.c) with each of `rules` as a
// --fail rule, and returns what it wrote; *log gets what the injector logged (the calls it changed, the
// rules that never acted). Stopped after a minute, like RunProgram.
inline std::string RunWithFaults(const std::string& dir, const std::string& program, const std::string& keys,
                                 const std::vector<std::string>& rules, std::string* log, int* status = nullptr) {
  WriteFile(dir + "/keys.txt", keys);
  std::remove((dir + "/fault.log").c_str());
  std::string cmd = "cd " + Quote(dir) + " && timeout 60 " + Quote(TORVANE_SYSCALL_FAULT) + " --log fault.log";
  for (const std::string& r : rules) cmd += " --fail " + Quote(r);
  const std::string out = Shell(cmd + " -- " + Quote(program) + " < keys.txt", status);
  *log = ReadFile(dir + "/fault.log");
  return out;
}

// The rows of the tables in a program's output: each line that starts, in its first column, with a
// record's number, split at its runs of spaces (the number first).
inline std::vector<std::vector<std::string>> TableRows(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::vector<std::string> cells;
    std::size_t i = start;
    while (i < end) {
      while (i < end && out[i] == ' ') ++i;
      std::size_t j = i;
      while (j < end && out[j] != ' ') ++j;
      if (j > i) cells.push_back(out.substr(i, j - i));
      i = j;
    }
    if (!cells.empty() && out[start] != ' ' && cells[0].find_first_not_of("0123456789") == std::string::npos)
      rows.push_back(cells);
    start = end + 1;
  }
  return rows;
}

inline bool FpcPresent() { return Shell("command -v fpc").find("fpc") != std::string::npos; }

}  // namespace pascal
