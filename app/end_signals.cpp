// The end signals of a window run: a handler that only notes the signal, a thread that ends the run.
#include "app/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t g_signal = 0;
int g_pipe[2] = {-1, -1};

void Note(int sig) {
  if (g_signal == 0) g_signal = sig;
  const int saved = errno;
  const char b = 1;
  (void)!write(g_pipe[1], &b, 1);  // a full pipe already holds a wake-up
  errno = saved;
}
}  // namespace

void CatchEndSignals(std::function<void()> Wake) {
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return;  // without a pipe the signals keep their own action
  // The thread waits for the first wake-up for the rest of the program's life: it is never joined.
  std::thread([Wake = std::move(Wake)] {
    char b;
    ssize_t n;
    do {
      n = read(g_pipe[0], &b, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1) Wake();
  }).detach();
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
}

int EndSignal() { return g_signal; }

void EndBySignal() {
  const int sig = g_signal;
  if (sig == 0) return;
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  std::_Exit(128 + sig);  // not reached: the default action of these signals ends the program
}
