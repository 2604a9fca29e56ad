// Helpers for the tests that generate Pascal programs from the shipped templates, compile them with Free
// Pascal and run them.
#pragma once
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "core/struc.h"
#include "tests/harness.h"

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
  const char letters[] = "AVMPDB";
  for (int i = 0; i < 6; ++i) Opt[i] = d.modules.find(letters[i]) == std::string::npos ? 1 : 0;
  for (RecEle& e : EleLst) e = RecEle{};
  LstInd = 0;
  for (const Field& f : d.fields) {
    RecEle& e = EleLst[LstInd];
    e.No = static_cast<int16_t>(++LstInd);
    SetText(e.Name, f.name);
    SetText(e.Type, f.type);
    SetText(e.Desc, f.desc);
    e.MaxLen = static_cast<int16_t>(std::string(f.type) == "String" ? f.length : 0);
  }
  DBKey = static_cast<int16_t>(d.key);
  if (d.title) SetText(ScrItem.TitleTxt, d.title);
  if (d.author) SetText(ScrItem.AuthorTxt, d.author);
  if (d.prompt) SetText(ScrItem.MenuAskTxt, d.prompt);
  ScrItem.MenuColor = static_cast<int16_t>(d.colours[0]);
  ScrItem.TxtColor = static_cast<int16_t>(d.colours[1]);
  ScrItem.BorderColor = static_cast<int16_t>(d.colours[2]);
  ScrItem.BorderTxtColor = static_cast<int16_t>(d.colours[3]);
  ScrItem.MenuBKColor = static_cast<int16_t>(d.colours[4]);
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
  std::string out;
  std::FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (p == nullptr) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string Slurp(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

inline void Spit(const std::string& path, const std::string& content) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Compiles every source (a path ending in .Pas, each in a folder of its own) with fpc in its default
// mode, warnings and notes counted as errors, six at a time. Returns the
// compiler's output for each source that failed, empty when all compiled.
inline std::vector<std::string> CompileAll(const std::vector<std::string>& sources) {
  const std::string list = "fpc-sources.txt";
  std::string text;
  for (const std::string& s : sources) text += s + "\n";
  Spit(list, text);
  int status = 0;
  Shell("xargs -P 6 -I{} sh -c 'cd \"$(dirname {})\" && fpc -vwn -Sewn \"$(basename {})\" > fpc.log 2>&1 "
        "|| echo {} >> \"$0\"' \"$PWD/fpc-failed.txt\" < " + list,
        &status);
  std::vector<std::string> failed;
  const std::string names = Slurp("fpc-failed.txt");
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    const std::string src = names.substr(start, end - start);
    const std::string dir = src.substr(0, src.rfind('/'));
    failed.push_back(src + ":\n" + Slurp(dir + "/fpc.log"));
    start = end + 1;
  }
  std::remove("fpc-failed.txt");
  return failed;
}

// Runs a compiled program in its folder with the given keys as its standard input and returns what it
// wrote. A program that does not end by itself is stopped after a minute.
inline std::string RunProgram(const std::string& dir, const std::string& exe, const std::string& keys,
                              int* status = nullptr) {
  Spit(dir + "/keys.txt", keys);
  return Shell("cd " + Quote(dir) + " && timeout 60 ./" + Quote(exe) + " < keys.txt", status);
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
