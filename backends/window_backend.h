// The window backend as the window program sees it: the backend seam and the end request, made by a
// module (torvane-window.so) that is loaded only when a window is to open.
#pragma once
#include <memory>
#include <string>

#include "gui/backend.h"

class WindowBackend : public Backend {
 public:
  // Ends the run at the program's next key wait or delay, as closing the window does; callable from
  // any thread, also before Open.
  virtual void RequestEnd() = 0;
};

// The module's one entry point, by this name: a new window backend, which the caller owns.
extern "C" WindowBackend* TorvaneNewWindowBackend();
constexpr char kWindowModuleEntry[] = "TorvaneNewWindowBackend";
constexpr char kWindowModuleFile[] = "torvane-window.so";

// The window backend from its module: beside the program (the build tree) or in
// PREFIX/lib/torvane/modules (installed beside PREFIX/bin). The display and sound libraries come with
// the module, so that a run that opens no window never loads them. When the module cannot be loaded,
// the backend returned cannot open, and its OpenError says why.
std::unique_ptr<WindowBackend> LoadWindowBackend();
