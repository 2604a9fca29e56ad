// One key press on the console on Windows, for the graphics failure path of the entry points.
#include "app/console_key.h"

#include <windows.h>

#include <cstdio>

void WaitConsoleKey() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return;  // a program started from Explorer has none
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) {
    char c;
    DWORD n = 0;
    ReadFile(in, &c, 1, &n, nullptr);  // the end of input counts as a key
    return;
  }
  FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD r;
    DWORD n = 0;
    if (!ReadConsoleInputA(in, &r, 1, &n) || n == 0) return;
    if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown) return;
  }
}
