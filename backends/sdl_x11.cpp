// The SDL backend's X11 details: Xlib errors about windows that are already gone are ignored, and
// the display's connection is there to be waited on.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {
XErrorHandler g_next_handler = nullptr;

// A request naming a window that the server has just destroyed is harmless, but Xlib's default answer
// to any error ends the process with status 1. SDL makes such requests: an event queued while the
// program waits makes SDL wake itself with a message to the window over a second connection, and the
// server may take that message after the window's destruction from the first one (a loaded machine
// makes this likely when the window is closed). The error then arrives as SDL_Quit closes that
// connection.
int TolerateGoneWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return g_next_handler ? g_next_handler(display, error) : 0;
}
}  // namespace

void TolerateGoneX11Windows() {
  XErrorHandler previous = XSetErrorHandler(TolerateGoneWindow);
  if (previous != TolerateGoneWindow) g_next_handler = previous;
}

void* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

int X11Connection(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }

bool X11EventsRead(void* display) { return XEventsQueued(static_cast<Display*>(display), QueuedAlready) > 0; }
