// Child processes of the tests: started, read from, waited for and killed.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Starts programs for the tests and makes sure that they end. Child::Start forks, the child side
// arranges folder and descriptors and then executes the program, and the parent keeps the read
// ends of the pipes. Output is read through ReadOut or the ReadAll calls, and Wait or Kill
// collects the process. A program with much output must be read before Wait, because it blocks on
// a full pipe until the time-out kills it.
extern char** environ;

namespace {
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  // Marked closed at once, so a later call cannot close an unrelated file that has been given the
  // same number.
  fd = -1;
}
}  // namespace

void Nap() { poll(nullptr, 0, kPollMs); }

std::vector<std::string> EnvWith(const std::vector<std::pair<std::string, const char*>>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    bool changed = false;
    // The "=" is part of the comparison, so a change to PATH leaves a variable such as PATH_EXTRA
    // alone.
    for (const auto& [name, value] : changes) changed |= kv.compare(0, name.size() + 1, name + "=") == 0;
    if (!changed) env.push_back(kv);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + value);
  return env;
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string rest = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = rest.find(':', start);
    const std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Exit statuses are never negative, so the sign tells the two apart: 3 is exit status 3, and -9 is
// an end by SIGKILL.
int ExitOrSignal(int status) { return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status); }

int RunInChild(const std::function<int()>& fn) {
  // Text still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // _exit skips the exit handlers and static destructors, which belong to the parent's test run.
  if (pid == 0) _exit(fn());
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

bool Child::Start(const std::vector<std::string>& argv, const Options& o) {
  Kill();
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (o.env) {
    for (const std::string& e : *o.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (o.capture && (pipe(out) != 0 || (!o.together && pipe(err) != 0))) {
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The folder is changed before the files are opened, so inFile, outFile and argv[0] are
    // resolved from dir when they are relative.
    if (!o.dir.empty() && chdir(o.dir.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    const int in = o.in >= 0 ? o.in : !o.inFile.empty() ? open(o.inFile.c_str(), O_RDONLY) : null_fd;
    int to = null_fd, to_err = null_fd;
    if (!o.outFile.empty()) {
      to = to_err = open(o.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else if (o.capture) {
      to = out[1];
      to_err = o.together ? out[1] : err[1];
    }
    // Status 126 marks a failed preparation and 127 below a failed exec. Both reach the test
    // through the wait status, since Start has by then returned true.
    if (in < 0 || to < 0 || dup2(in, 0) < 0 || dup2(to, 1) < 0 || dup2(to_err, 2) < 0) _exit(126);
    // Comes after the dup2 calls, when the pipe ends are already in place as 1 and 2 and their
    // originals can go.
    close_range(3, ~0U, 0);
    if (o.setup) o.setup();
    if (o.env) {
      execve(args[0], args.data(), envp.data());
    } else {
      execv(args[0], args.data());
    }
    _exit(127);
  }
  if (o.capture) {
    // The parent must give up its write end, or reading would never meet the end of the output.
    close(out[1]);
    out_ = out[0];
    if (!o.together) {
      close(err[1]);
      err_ = err[0];
    }
  }
  if (pid_ < 0) {
    CloseIfOpen(out_);
    CloseIfOpen(err_);
    return false;
  }
  return true;
}

std::string Child::ReadOut(std::size_t n) {
  std::string s;
  char buf[4096];
  ssize_t got;
  while (s.size() < n && (got = read(out_, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(got));
  return s;
}

std::string Child::ReadAllOut() {
  const int fd = out_;
  // The descriptor is handed to ReadAll, which closes it; clearing the member first keeps Kill
  // from closing it again.
  out_ = -1;
  return fd >= 0 ? ReadAll(fd) : "";
}

std::string Child::ReadAllErr() {
  const int fd = err_;
  err_ = -1;
  return fd >= 0 ? ReadAll(fd) : "";
}

bool Child::Wait(int ms, int* status) {
  for (int waited = 0; pid_ > 0 && waited <= ms; waited += kPollMs) {
    // The process is looked at before each nap, so even ms 0 gets one look. After a normal end the
    // pipes stay open and can still be read, whereas the time-out path closes them through Kill.
    if (waitpid(pid_, status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    Nap();
  }
  *status = Kill();
  return false;
}

int Child::Kill() {
  int status = -1;
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait without a bound comes back, and no zombie
    // remains.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  CloseIfOpen(out_);
  CloseIfOpen(err_);
  return status;
}

std::string ReadAll(int fd) {
  std::string s;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  // The limit holds for each wait for more bytes and not for the whole read, so a program that
  // keeps writing is read to its end.
  while (poll(&p, 1, kPatienceMs) > 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    s.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return s;
}
