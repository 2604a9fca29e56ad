// One key press on the text console, raw and without echo.
#include "app/console_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "app/end_signals.h"

// Switches a terminal to byte-at-a-time input for one read, then puts its saved settings back;
// other input is read unchanged.
void WaitConsoleKey() {
  termios saved;
  const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char c;
  ssize_t n;
  // An interrupted read is retried only while EndSignal() is 0; either way the settings are
  // restored below.
  do {
    n = read(STDIN_FILENO, &c, 1);
  } while (n < 0 && errno == EINTR && EndSignal() == 0);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
