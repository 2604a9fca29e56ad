// The virtual X display of the window tests, and looking at windows on it.
#include "tests/support/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/palette.h"
#include "tests/support/files.h"

using xlib::Display;
using xlib::XEvent;
using xlib::XImage;
using xlib::XWindowAttributes;

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    // Closing the last write end gives the cat started in Start its end of input, which lets the
    // script finish. Waiting before closing would block for good.
    close(hold_);
    int st;
    waitpid(pid_, &st, 0);
  }
}

bool VirtualDisplay::Start(std::string* why) {
  int out[2], hold[2];
  // The comma operator stores the reason first and then returns false.
  if (pipe(out) != 0 || pipe(hold) != 0) return *why = "pipe", false;
  pid_ = fork();
  if (pid_ == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    // The child reads from hold, which carries no data and only signals by closing, and reports
    // the display's name through out.
    dup2(hold[0], 0);
    dup2(out[1], 1);
    dup2(null_fd, 2);
    // The child must not keep its own copy of hold[1], or cat would never see the end of its
    // input.
    for (int fd : {out[0], out[1], hold[0], hold[1], null_fd}) close(fd);
    const std::string script = std::string(TORVANE_SOURCE_DIR) + "/tests/support/xvfb.sh";
    // The inner shell prints the display's name once and then turns into cat, which stays until
    // its input ends.
    execl(script.c_str(), script.c_str(), "sh", "-c", "echo \"$DISPLAY\"; exec cat >/dev/null",
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers copied from the parent, and the
    // closed pipe then makes the parent's read end with no name.
    _exit(127);
  }
  // With the parent's copy closed, read reports the end of the pipe once no child holds it,
  // instead of waiting for a line that cannot come.
  close(out[1]);
  close(hold[0]);
  hold_ = hold[1];
  fcntl(hold_, F_SETFD, FD_CLOEXEC);  // only this process keeps the display alive
  std::string name;
  // Reading byte by byte stops exactly at the newline. The time limit starts anew for each byte.
  pollfd p{out[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, kPatienceMs) > 0 && read(out[0], &c, 1) == 1 && c != '\n') name += c;
  close(out[0]);
  // pid_ and hold_ stay set here, so the destructor still ends and reaps the child.
  if (name.empty()) return *why = "Xvfb did not report a display number", false;
  name_ = name;
  return true;
}

std::string DisplayShell(const std::string& display, const std::string& cmd) {
  std::string out;
  // DISPLAY is set inside the command's own shell, so this process's environment stays as it was.
  if (FILE* p = popen(("export DISPLAY=" + display + "; " + cmd + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

unsigned long FindWindow(Display* x, const std::string& display, pid_t pid, const std::function<void()>& idle) {
  // The anchors ^ and $ ask for the whole title, not a part of it.
  const std::string cmd =
      "xdotool search --all --pid " + std::to_string(pid) + " --name '^" + std::string(kWindowTitle) + "$'";
  // Nothing here sleeps: waited just grows by kPollMs a round, so idle should take about that long
  // for kPatienceMs to mean real time.
  for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
    const std::string ids = DisplayShell(display, cmd);
    for (size_t at = 0; at < ids.size();) {
      // The ids come one per line and strtoul stops at the newline. For "12\n34" the next round
      // starts at 3; after the last id, at becomes npos and ends the loop.
      const unsigned long id = std::strtoul(ids.c_str() + at, nullptr, 10);
      XWindowAttributes a;
      // A window that exists but is not yet mapped is passed over and looked for again in the next
      // round.
      if (xlib::XGetWindowAttributes(x, id, &a) && a.map_state == IsViewable) return id;
      at = ids.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    idle();
  }
  return 0;
}

bool Focus(const std::string& display, unsigned long win, const std::function<void()>& idle) {
  const std::string id = std::to_string(win);
  for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
    // The request is repeated each round and believed only when the display names this window as
    // focused.
    DisplayShell(display, "xdotool windowfocus " + id);
    if (DisplayShell(display, "xdotool getwindowfocus") == id) return true;
    idle();
  }
  return false;
}

void SendClose(Display* x, unsigned long win) {
  XEvent ev;
  // XEvent is a union of all event types, so the fields not set below are cleared first.
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = win;
  // This is the message a window manager sends for the close button: the program is asked to close
  // and may still react, and its connection is not cut.
  ev.xclient.message_type = xlib::XInternAtom(x, "WM_PROTOCOLS", 0);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(xlib::XInternAtom(x, "WM_DELETE_WINDOW", 0));
  ev.xclient.data.l[1] = CurrentTime;
  xlib::XSendEvent(x, win, 0, NoEventMask, &ev);
  // Xlib buffers requests; the sync sends the event out and waits until the server has handled it.
  xlib::XSync(x, 0);
}

Shot Capture(Display* x, unsigned long win) {
  Shot s;
  XWindowAttributes a;
  if (!xlib::XGetWindowAttributes(x, win, &a)) return s;
  XImage* img = xlib::XGetImage(x, win, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                          ZPixmap);
  if (!img) return s;
  s.w = a.width;
  s.h = a.height;
  s.rgb.resize(static_cast<size_t>(s.w) * s.h);
  // The mask leaves 24 bits in the form 0xRRGGBB, which PaletteIndex compares and WritePpm splits.
  for (int y = 0; y < s.h; ++y)
    for (int xx = 0; xx < s.w; ++xx)
      s.rgb[static_cast<size_t>(y) * s.w + xx] = static_cast<uint32_t>(XGetPixel(img, xx, y)) & 0xFFFFFF;
  XDestroyImage(img);
  return s;
}

int PaletteIndex(uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (kEgaPalette[i] == rgb) return i;
  return -1;
}

std::string ScreenInShot(const Shot& s, int scale, int ox, int oy, Framebuffer* fb) {
  char msg[160];
  // This check also keeps the block reads below inside the picture.
  if (ox < 0 || oy < 0 || ox + kScreenW * scale > s.w || oy + kScreenH * scale > s.h) {
    std::snprintf(msg, sizeof msg, "window %dx%d too small for scale %d at (%d,%d)", s.w, s.h, scale, ox, oy);
    return msg;
  }
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const bool inside = x >= ox && y >= oy && x < ox + kScreenW * scale && y < oy + kScreenH * scale;
      const uint32_t want_border = 0;
      if (!inside) {
        if (s.At(x, y) != want_border) {
          std::snprintf(msg, sizeof msg, "border pixel (%d,%d) is %06X", x, y, s.At(x, y));
          return msg;
        }
        continue;
      }
      // Every pixel of a block is compared with the block's top-left one. With scale 2 and ox 10,
      // x = 15 gives sx = 2, whose block starts at 14.
      const int sx = (x - ox) / scale, sy = (y - oy) / scale;
      const uint32_t first = s.At(ox + sx * scale, oy + sy * scale);
      const int idx = PaletteIndex(first);
      if (idx < 0 || s.At(x, y) != first) {
        std::snprintf(msg, sizeof msg, "window pixel (%d,%d) is %06X, not one palette colour per screen pixel", x,
                      y, s.At(x, y));
        return msg;
      }
      // Each block writes its index scale * scale times, with the same value. When a later pixel
      // fails, fb is left partly filled.
      fb->px[sy][sx] = static_cast<uint8_t>(idx);
    }
  }
  return "";
}

std::string ShotPath(const std::string& name) {
  const char* env = std::getenv("TORVANE_SHOTS");
  return (env && *env ? std::string(env) : TestOutDir("shots")) + "/" + name;
}

void WritePpm(const Shot& s, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", s.w, s.h);
  for (const uint32_t v : s.rgb) {
    // The casts keep the low 8 bits, so 0xAA5500 is written as AA, 55, 00, in the red, green, blue
    // order of P6.
    const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}
