// The end signals of a window run on Windows: Ctrl+C, Ctrl+Break and the console closing end the run as
// closing the window does, and the program then ends with the status Windows gives such an end.
#include "app/end_signals.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace {
std::function<void()> g_wake;
std::atomic<int> g_event{0};  // the console event + 1, or 0
HANDLE g_done = nullptr;      // set when the design has been written back and the program may end
// How long a closing console waits for the write-back; Windows itself ends the program after 5 s.
constexpr DWORD kCloseWaitMs = 4500;

BOOL WINAPI Note(DWORD event) {
  int none = 0;
  // Windows calls this on a thread of its own. Only the first event ends the run.
  if (g_event.compare_exchange_strong(none, static_cast<int>(event) + 1) && g_wake) g_wake();
  // After a close, logoff or shutdown the program ends when this returns, also when the console closes
  // just after a Ctrl+C (its program ended by it): the write-back comes first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(g_done, kCloseWaitMs);
  return TRUE;
}
}  // namespace

void CatchEndSignals(std::function<void()> Wake) {
  g_wake = std::move(Wake);
  g_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Note, TRUE);
}

int EndSignal() { return g_event.load(); }

void EndBySignal() {
  if (g_event.load() == 0) return;
  if (g_done) SetEvent(g_done);
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}
