// The virtual X display of the window tests and what they do on it: find, focus and close a window,
// read its picture back and compare it with the screen.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "gui/framebuffer.h"
#include "tests/support/process.h"

// Xlib last, and in a namespace of its own: its Screen type would clash with our Screen().
#include <stddef.h>
namespace xlib {
#include <X11/Xlib.h>
#include <X11/Xutil.h>
}  // namespace xlib

// The title of the program's window.
constexpr char kWindowTitle[] = "Torvane for Pascal";

// An Xvfb of 1280 x 1024 on a display number that it picks itself, started by the tests' Xvfb script.
// The script's command waits on a pipe from this process: closing it, or this process ending, stops
// the server.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // False when the server did not come up; *why says what went wrong.
  bool Start(std::string* why);
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  std::string name_;
};

// Output of a shell command run against the display, trailing blanks and line ends cut.
std::string DisplayShell(const std::string& display, const std::string& cmd);

// The window of process pid, waited for (bounded) until it is on the screen; 0 when it does not
// appear. idle runs between looks.
unsigned long FindWindow(xlib::Display* x, const std::string& display, pid_t pid,
                         const std::function<void()>& idle = Nap);
// Gives the window the keyboard and waits (bounded) until the server says it has it.
bool Focus(const std::string& display, unsigned long win, const std::function<void()>& idle = Nap);
// What a window manager sends when the user closes a window.
void SendClose(xlib::Display* x, unsigned long win);

// A window's picture.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};
Shot Capture(xlib::Display* x, unsigned long win);
// The palette index of a colour, or -1.
int PaletteIndex(uint32_t rgb);
// Reads the screen back from a window that shows it at a whole scale from (ox, oy), with black
// around it. Empty when it does not: the message says where.
std::string ScreenInShot(const Shot& s, int scale, int ox, int oy, Framebuffer* fb);

// Where a test leaves pictures to look at: TORVANE_SHOTS, else shots/ of the tests' build folder.
std::string ShotPath(const std::string& name);
// Writes a window picture as a binary PPM, for looking at.
void WritePpm(const Shot& s, const std::string& path);
