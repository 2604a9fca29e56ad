// Child processes of the tests: a program started in a folder of the test's choosing, with its input,
// output and environment set, read from, waited for within a bound and killed when it overstays.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The longest a test waits for a child, or for the next bytes of its output; and the step of its looks.
constexpr int kPatienceMs = 15000;
constexpr int kPollMs = 10;

// One step of a bounded wait: kPollMs of real time.
void Nap();

// The current environment with some variables set (value) or removed (nullptr).
std::vector<std::string> EnvWith(const std::vector<std::pair<std::string, const char*>>& changes);
// Whether an executable of that name is on PATH.
bool OnPath(const std::string& name);
// A wait status as one number: the exit status, or minus the signal that ended the process.
int ExitOrSignal(int status);
// Runs fn in a forked copy of the test (its value is the exit status); the wait status.
int RunInChild(const std::function<int()>& fn);

class Child {
 public:
  struct Options {
    std::string dir;                        // where it runs; empty: the current folder
    const std::vector<std::string>* env = nullptr;  // its environment; nullptr: the test's own
    int in = -1;                            // its standard input (the test keeps its copy)...
    std::string inFile;                     // ...or this file; neither: /dev/null
    std::string outFile;                    // standard output and error to this file (in dir)...
    bool capture = false;                   // ...or to pipes (Out, Err); neither: /dev/null
    bool together = false;                  // with capture: standard error into Out's pipe
    std::function<void()> setup;            // runs in the child just before the program starts
  };

  Child() = default;
  ~Child() { Kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Starts argv[0] (a path; relative to dir) with argv; false when it could not be started. No other
  // descriptor of the test reaches the program.
  bool Start(const std::vector<std::string>& argv, const Options& o);
  pid_t Pid() const { return pid_; }
  int Out() const { return out_; }
  int Err() const { return err_; }

  // The captured output as it comes, until it holds at least n bytes or the program closes it.
  std::string ReadOut(std::size_t n);
  // Everything on the captured output, or error, until the program closes it (bounded).
  std::string ReadAllOut();
  std::string ReadAllErr();

  // Waits at most ms for the program to end; on time-out kills it and returns false. *status gets the
  // wait status.
  bool Wait(int ms, int* status);
  // Kills the program now (if it still runs) and takes its end; its wait status, or -1 with none.
  int Kill();

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

// Everything read from fd until it is closed, or nothing arrives for kPatienceMs; fd is then closed.
std::string ReadAll(int fd);
