// Running other programs from the tests.
#include "tests/support/run.h"

#include <sys/wait.h>

#include <cstdio>

RunResult RunShell(const std::string& cmd) {
  RunResult r{-1, {}};
  if (std::FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

RunResult RunHeadless(const std::string& args) { return RunShell(std::string(TORVANE_HEADLESS) + " " + args); }

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Inside single quotes sh takes everything literally except the quote itself, so each one closes
  // the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string LastLine(const std::string& out) {
  std::string t = out;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  // With the trailing newlines gone, "a\nb\n\n" gives "b"; output that holds no newline comes back
  // whole.
  const auto nl = t.rfind('\n');
  return t.substr(nl == std::string::npos ? 0 : nl + 1);
}
