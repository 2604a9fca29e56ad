// Files and folders for the tests.
#include "tests/support/files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// Does the file work the tests share: whole files in and out, folder listings, removal, fixture
// decoding and new folders to work in. RemoveTree and CopyShippedData go through FilesIn, and
// MakeTestDir builds on TestOutDir, which makes the parent folders first. Failures mostly come
// back as empty results and not as test failures; ReplacedOnce is the one that reports to the test
// itself. Relative paths depend on the current folder, so CopyShippedData has to be called after
// the test has moved to its own.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string Cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : ".";
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link to a folder is itself unlinked below and the
  // folder it points to keeps its content.
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // Entries cannot be removed from a folder without write permission, so the owner's rights are
  // restored before going in.
  chmod(path.c_str(), 0700);
  for (const std::string& n : FilesIn(path)) RemoveTree(path + "/" + n);
  rmdir(path.c_str());
}

void CopyShippedData() {
  const std::string data = std::string(TORVANE_SOURCE_DIR) + "/data";
  for (const std::string& n : FilesIn(data))
    if (n[0] != '.') WriteFile(n, ReadFile(data + "/" + n));
}

std::string TestOutDir(const std::string& sub) {
  const std::string dir = std::string(TORVANE_TEST_OUT) + "/" + sub;
  // mkdir makes one level at a time, so the parent comes first. When a folder already exists the
  // call fails without effect.
  mkdir(TORVANE_TEST_OUT, 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string MakeTestDir(const std::string& prefix) {
  std::string tmpl = TestOutDir("tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the six X's in the string itself, so tmpl then holds the real name.
  return mkdtemp(tmpl.data()) ? tmpl : "";
}

std::string DecodeFixture(const std::string& raw) {
  std::string s = raw;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The doubled backslash is tested before the hex form, so \\x41 gives a backslash followed by
    // the text x41, while \x41 gives the single byte A.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

void ForEachFixtureCase(const std::string& dir, const std::string& marker, std::size_t least,
                        const std::function<void(const std::string& name, const std::string& caseDir)>& check) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' && FileExists(dir + "/" + e->d_name + "/" + marker)) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), least) << "fixture cases not found in " << dir;
  for (const std::string& name : names) {
    SCOPED_TRACE("case " + name);
    check(name, dir + "/" + name + "/");
    if (::testing::Test::HasFatalFailure()) return;
  }
}

std::string ReplacedOnce(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  if (at == std::string::npos)
    ADD_FAILURE() << "not found: " << from;
  else
    s.replace(at, from.size(), to);
  return s;
}

std::string VisibleBytes(const std::string& s) {
  std::string out;
  // Taken as unsigned, since bytes from 128 up could otherwise be negative and be escaped as if
  // they were below 32.
  for (unsigned char c : s) {
    if (c < 32 && c != '\n') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
