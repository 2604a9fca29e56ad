// Running other programs from the tests: a shell command, the headless runner.
#pragma once
#include <string>

struct RunResult {
  int status;       // the exit status, -1 when the command did not end normally
  std::string out;  // standard output and error together
};

// Runs a command line with sh, in the current folder.
RunResult RunShell(const std::string& cmd);
// Runs the headless runner with the given arguments (already quoted for the shell).
RunResult RunHeadless(const std::string& args);
// s quoted for sh.
std::string Quote(const std::string& s);
// The last line of a program's output.
std::string LastLine(const std::string& out);
