// SIGTERM, SIGHUP and SIGINT end a window run as closing its window does: the design is written back,
// and the program then ends by the signal, with the status its parent expects of it.
#pragma once
#include <functional>

// Installs the handlers (before the window system starts, so that it leaves them alone). Wake is
// called on a thread of its own when the first of these signals arrives; it must end the run.
void CatchEndSignals(std::function<void()> Wake);
// The signal that arrived, or 0.
int EndSignal();
// When a signal arrived: ends the program by it, with the system's own action. Else returns.
void EndBySignal();
