// The keys of the typical run.
#include "tests/support/typical_run.h"

#include <sstream>

#include "tests/support/files.h"

const std::vector<std::string>& TypicalRun() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    std::istringstream in(ReadFile(std::string(TORVANE_SOURCE_DIR) + "/tests/typical_run.keys"));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) v.push_back(line);
    v.resize(kTypSteps);  // a short file shows as empty steps, and the tests that use them fail
    return v;
  }();
  return lines;
}

std::string TypicalRunUpTo(TypicalStep step) {
  std::string keys;
  for (int i = 0; i < step; ++i) keys += TypicalRun()[i];
  return keys;
}
