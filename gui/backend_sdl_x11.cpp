// The SDL backend's one X11 detail: Xlib errors about windows that are already gone are ignored.
#include <X11/Xlib.h>

namespace {
XErrorHandler g_next_handler = nullptr;

// A request naming a window that the server has just destroyed (a close racing SDL's own requests)
// is harmless, but Xlib's default answer to any error ends the process with status 1.
int TolerateGoneWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return g_next_handler ? g_next_handler(display, error) : 0;
}
}  // namespace

void TolerateGoneX11Windows() {
  XErrorHandler previous = XSetErrorHandler(TolerateGoneWindow);
  if (previous != TolerateGoneWindow) g_next_handler = previous;
}
