// The keys of the typical run.
#include "tests/support/typical_run.h"

#include <map>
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

std::vector<std::string> Keysyms(const std::string& script) {
  const std::map<std::string, std::string> named = {
      {"Enter", "Return"}, {"Esc", "Escape"}, {"Space", "space"}, {"Backspace", "BackSpace"},
      {"Up", "Up"},        {"Down", "Down"},  {"Left", "Left"},   {"Right", "Right"},
      {"Alt+N", "alt+n"},  {"Alt+I", "alt+i"}, {"Alt+K", "alt+k"}, {"Del", "Delete"}, {"F10", "F10"}};
  std::vector<std::string> syms;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '<') {
      const std::size_t end = script.find('>', i);
      syms.push_back(named.at(script.substr(i + 1, end - i - 1)));
      i = end;
    } else if (script[i] == ' ') {
      syms.push_back("space");
    } else {
      syms.push_back(std::string(1, script[i]));
    }
  }
  return syms;
}
