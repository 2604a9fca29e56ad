// SDL2 backend: palette indices shown in a window of any size, PC key bytes from SDL keys and text, real
// waits on an absolute timeline, and a square-wave tone.
#include "backends/sdl.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "backends/damage_bands.h"
#include "backends/frame_pacer.h"
#include "backends/key_translate.h"
#include "gui/palette.h"
#include "backends/window_view.h"

// The X11 details, in sdl_x11.cpp.
// Keeps Xlib from ending the process over a window that is already gone.
void TolerateGoneX11Windows();
// The window's X display, or nullptr under another video driver.
void* X11DisplayOf(SDL_Window* window);
// The display's connection, to wait on.
int X11Connection(void* display);
// Whether Xlib holds events already read from the connection, which a wait on it would not see.
bool X11EventsRead(void* display);

namespace {

constexpr int64_t kMs = FramePacer::kMs;
// The nap of a program that polls for keys in a tight loop.
constexpr int kIdleNapMs = 4;
// Events are fetched from the window system at most this often: each fetch costs several reads of
// its connection, and a wait for events fetches them first, so an event that arrives in between is
// taken at once by the next wait, or by the next look after this gap.
constexpr int64_t kPumpGapNs = 1 * kMs;
constexpr int kAudioRate = 48000;
constexpr int16_t kAudioLevel = 6000;
constexpr char kTitle[] = "Torvane for Pascal";

int64_t MonoNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void SleepUntilNs(int64_t t) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(t / 1000000000);
  ts.tv_nsec = static_cast<long>(t % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// SDL's drivers that draw nowhere anyone can see.
bool ShowsNoWindow(const char* driver) {
  return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                    SDL_strcmp(driver, "evdev") == 0);
}

bool Unset(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0';
}

// Runs f with standard error sent nowhere: video and sound libraries report a missing device at length.
template <typename F>
void Quietly(F f) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
  f();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null_fd >= 0) close(null_fd);
}

}  // namespace

KeyId SdlKeyId(int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return LetterKey(sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return DigitKey(sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return FunctionKey(1 + sym - SDLK_F1);
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return KeypadKey(1 + sym - SDLK_KP_1);
  switch (sym) {
    case SDLK_UP: return KeyId::kUp;
    case SDLK_DOWN: return KeyId::kDown;
    case SDLK_LEFT: return KeyId::kLeft;
    case SDLK_RIGHT: return KeyId::kRight;
    case SDLK_HOME: return KeyId::kHome;
    case SDLK_END: return KeyId::kEnd;
    case SDLK_PAGEUP: return KeyId::kPageUp;
    case SDLK_PAGEDOWN: return KeyId::kPageDown;
    case SDLK_INSERT: return KeyId::kInsert;
    case SDLK_DELETE: return KeyId::kDelete;
    case SDLK_RETURN: return KeyId::kEnter;
    case SDLK_ESCAPE: return KeyId::kEscape;
    case SDLK_TAB: return KeyId::kTab;
    case SDLK_BACKSPACE: return KeyId::kBackspace;
    case SDLK_SPACE: return KeyId::kSpace;
    case SDLK_KP_0: return KeyId::kKeypad0;
    case SDLK_KP_PERIOD: return KeyId::kKeypadPeriod;
    case SDLK_KP_ENTER: return KeyId::kKeypadEnter;
    default: return KeyId::kNone;
  }
}

unsigned SdlKeyMods(uint16_t mod) {
  unsigned mods = kModNone;
  if (mod & KMOD_SHIFT) mods |= kModShift;
  if (mod & KMOD_CTRL) mods |= kModCtrl;
  if (mod & KMOD_ALT) mods |= kModAlt;
  if (mod & KMOD_MODE) mods |= kModAltGr;
  if (mod & KMOD_NUM) mods |= kModNumLock;
  return mods;
}

struct SdlBackend::Impl {
  const Framebuffer* fb = nullptr;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's own pixels; fetched again after a resize
  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;        // audio opens at the first tone, once
  std::atomic<int> tone_hz{0};
  std::atomic<bool> end_requested{false};
  // Position in the wave period, in units of 1/(rate*hz) periods: whole numbers keep every
  // half-period exactly rate/(2*hz) samples long. Used by the audio thread only.
  long tone_pos = 0;
  bool open = false;
  int scale = 0;
  std::string open_error;

  WindowView view;
  // The screen column of each window column and the screen row of each window row (-1 outside the view),
  // and the first window column and row that show each screen column and row (-1 for none).
  std::vector<int16_t> column_at, row_at, first_column, first_row;
  uint32_t colours[16] = {};  // the palette in the surface's pixel format
  uint32_t black = 0;
  uint64_t shown_generation = 0;  // the screen's generation that the window shows
  bool full = true;  // the whole window must be drawn (first frame, resized, exposed)
  uint64_t presents = 0;
  FramePacer pacer{0};

  std::deque<uint8_t> keys;
  bool swallow_text = false;  // the last key press was a chord; its text event is not a character

  int64_t opened_at = 0;
  int64_t pumped_at = 0;     // when events were last fetched from the window system
  bool replies_read = true;  // a present read the connection since: events may wait unseen in Xlib
  void* display = nullptr;   // the X display, whose connection is waited on directly (X only)
  int display_fd = -1;
  int wake[2] = {-1, -1};    // RequestEnd's wake-up of such a wait
  Observer observer;

  void Tell(Moment m, int64_t ns) {
    if (observer) observer(m, static_cast<uint64_t>(ns));
  }

  bool Dirty() const { return full || fb->generation != shown_generation; }

  // Fetches the window's pixels and places the screen in them; false when there are none to draw in.
  bool Layout() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (LimitWindowSize(&w, &h)) {
      SDL_SetWindowSize(window, w, h);
      SDL_GetWindowSize(window, &w, &h);
      // Held at its size by the window manager: better no picture than a surface of that size.
      if (static_cast<long>(w) * h > kMaxWindowPixels) return false;
    }
    surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    view = FitView(surface->w, surface->h);
    column_at.assign(static_cast<size_t>(surface->w), -1);
    row_at.assign(static_cast<size_t>(surface->h), -1);
    for (int wx = view.x; wx < view.x + view.w; ++wx) column_at[wx] = static_cast<int16_t>(ScreenColumnAt(view, wx));
    for (int wy = view.y; wy < view.y + view.h; ++wy) row_at[wy] = static_cast<int16_t>(ScreenRowAt(view, wy));
    first_column.assign(kScreenW, -1);
    first_row.assign(kScreenH, -1);
    for (int wx = surface->w - 1; wx >= 0; --wx)
      if (column_at[wx] >= 0) first_column[column_at[wx]] = static_cast<int16_t>(wx);
    for (int wy = surface->h - 1; wy >= 0; --wy)
      if (row_at[wy] >= 0) first_row[row_at[wy]] = static_cast<int16_t>(wy);
    for (int i = 0; i < 16; ++i) {
      const uint32_t c = kEgaPalette[i];
      colours[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                              static_cast<Uint8>(c));
    }
    black = SDL_MapRGB(surface->format, 0, 0, 0);
    return true;
  }

  // The window rectangle that screen pixels [x0, x1) x [y0, y1) cover, clipped to the window.
  SDL_Rect WindowRect(int x0, int y0, int x1, int y1) const {
    int l, t, r, b;
    WindowSpan(view, x0, y0, x1, y1, &l, &t, &r, &b);
    l = std::max(0, l);
    t = std::max(0, t);
    r = std::min(surface->w, r);
    b = std::min(surface->h, b);
    return SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  }

  // Draws screen pixels [x0, x1) x [y0, y1) into the surface, nearest neighbour.
  void Blit(int x0, int y0, int x1, int y1) {
    const SDL_Rect r = WindowRect(x0, y0, x1, y1);
    if (r.w <= 0 || r.h <= 0) return;
    uint8_t* base = static_cast<uint8_t*>(surface->pixels);
    if (surface->format->BytesPerPixel != 4) {
      for (int wy = r.y; wy < r.y + r.h; wy += 1) {
        for (int wx = r.x; wx < r.x + r.w; wx += 1) {
          SDL_Rect dot{wx, wy, 1, 1};
          SDL_FillRect(surface, &dot, colours[fb->px[row_at[wy]][column_at[wx]] & 15]);
        }
      }
      return;
    }
    int last_sy = -1;
    for (int wy = r.y; wy < r.y + r.h; ++wy) {
      uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(wy) * surface->pitch);
      const int sy = row_at[wy];
      if (sy == last_sy) {
        // The rows that show one screen row are alike: copy the one above.
        const uint32_t* above = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(wy - 1) * surface->pitch);
        std::memcpy(dst + r.x, above + r.x, static_cast<size_t>(r.w) * 4);
        continue;
      }
      last_sy = sy;
      const uint8_t* src = fb->px[sy];
      const int16_t* column = column_at.data();
      for (int wx = r.x; wx < r.x + r.w; ++wx) dst[wx] = colours[src[column[wx]] & 15];
    }
  }

  // Whether screen row y differs from what the window shows, and where: the window's own pixels are
  // what it shows (no copy of the screen is kept), each screen pixel looked at where it is first shown.
  // A screen pixel that the window does not show at its size is as shown; a surface of other than 32
  // bits a pixel is taken as changed in the whole row.
  bool RowChanged(int y, int* x0, int* x1) const {
    *x0 = 0;
    *x1 = kScreenW;
    if (surface->format->BytesPerPixel != 4) return true;
    if (first_row[y] < 0) return false;
    const uint32_t* shown = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                              static_cast<size_t>(first_row[y]) * surface->pitch);
    const uint8_t* now = fb->px[y];
    auto differs = [&](int x) { return first_column[x] >= 0 && shown[first_column[x]] != colours[now[x] & 15]; };
    while (*x0 < kScreenW && !differs(*x0)) ++*x0;
    if (*x0 == kScreenW) return false;
    while (!differs(*x1 - 1)) --*x1;
    return true;
  }

  // Shows what changed since the last present: the whole window after a layout change, else the
  // boxes that differ.
  void Present() {
    const int64_t start = MonoNs();
    if (full) {
      if (!Layout()) return;
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      SDL_FillRect(surface, nullptr, black);
      Blit(0, 0, kScreenW, kScreenH);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurface(window);
    } else {
      // Only the rows drawn in since the last present can differ, when the screen marks them.
      int y0 = 0, y1 = kScreenH;
      if (fb->marked_generation == fb->generation) {
        while (y0 < kScreenH && fb->row_generation[y0] <= shown_generation) ++y0;
        while (y1 > y0 && fb->row_generation[y1 - 1] <= shown_generation) --y1;
      }
      DamageBox boxes[kMaxDamageBoxes];
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      const int n = FindDamageBy([this](int y, int* x0, int* x1) { return RowChanged(y, x0, x1); }, boxes, y0, y1);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      shown_generation = fb->generation;
      if (n == 0) return;  // drawn again as it was: nothing to show
      SDL_Rect rects[kMaxDamageBoxes];
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      for (int i = 0; i < n; ++i) {
        const DamageBox& b = boxes[i];
        Blit(b.x0, b.y0, b.x1, b.y1);
        rects[i] = WindowRect(b.x0, b.y0, b.x1, b.y1);
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurfaceRects(window, rects, n);
    }
    shown_generation = fb->generation;
    full = false;
    replies_read = true;  // the update waited for the server's answer, and events may have come with it
    const int64_t end = MonoNs();
    pacer.Presented(start, end);
    ++presents;
    Tell(Moment::kPresent, end);
  }

  // Presents when something new waits and the pacing allows it (with a deadline: when the present
  // leaves the timeline at most a little behind).
  void MaybePresent(int64_t deadline) {
    if (Dirty() && pacer.MayPresent(MonoNs(), deadline)) Present();
  }

  // When the next present may happen, or 0 when none is due.
  int64_t NextPresentAt() const { return Dirty() ? pacer.EarliestPresent() : 0; }

  void HandleKeyDown(const SDL_KeyboardEvent& e) {
    uint8_t bytes[2];
    const unsigned mods = SdlKeyMods(e.keysym.mod);
    const int n = PcKeyBytes(SdlKeyId(e.keysym.sym), mods, bytes);
    keys.insert(keys.end(), bytes, bytes + n);
    swallow_text = IsKeyChord(mods);
  }

  void HandleText(const char* text) {
    if (swallow_text) {
      swallow_text = false;
      return;
    }
    uint8_t bytes[sizeof(SDL_TextInputEvent::text)];
    const int n = PcTextBytes(text, bytes, static_cast<int>(sizeof bytes));
    keys.insert(keys.end(), bytes, bytes + n);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: throw ProgramEnd{};
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: throw ProgramEnd{};
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: full = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        Tell(Moment::kKeyEvent, MonoNs());
        pacer.KeyArrived();
        HandleKeyDown(e.key);
        break;
      case SDL_TEXTINPUT:
        Tell(Moment::kKeyEvent, MonoNs());
        pacer.KeyArrived();
        HandleText(e.text.text);
        break;
      default: break;
    }
  }

  // Handles the events that SDL holds, fetching new ones from the window system first unless that
  // was done within kPumpGapNs.
  // Handles the events that SDL holds, fetching new ones from the window system first unless that
  // was done within kPumpGapNs (and no present has read the connection since). True when an event
  // was handled.
  bool Pump() {
    if (end_requested.load()) throw ProgramEnd{};
    const int64_t now = MonoNs();
    if (replies_read || now - pumped_at >= kPumpGapNs) {
      SDL_PumpEvents();
      pumped_at = now;
      replies_read = false;
    }
    return Drain();
  }

  // Handles the events that SDL holds already, without asking the window system for more.
  bool Drain() {
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      any = true;
      Handle(e);
    }
    // SDL may have asked the server something while it took them in (an input method does): what
    // came with the answers is fetched at the next look.
    if (any) replies_read = true;
    return any;
  }

  // Waits on the X connection until the monotonic time deadline (0: without end) or an event, and
  // handles what came. The events Xlib already read are taken first, and the wait ends at the
  // deadline to the microsecond: SDL's own wait asks the server for events again as it begins and as
  // it ends, in whole milliseconds, which doubles the reads of an idle window.
  void WaitOnDisplay(int64_t deadline) {
    if (Pump()) return;  // something came meanwhile: the caller looks again before it waits
    if (X11EventsRead(display)) {
      pumped_at = 0;  // taken in by Xlib behind SDL's back (with a reply): fetched now
      Pump();
      return;
    }
    pollfd fds[2] = {{display_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    int ready = 0;
    for (;;) {
      timespec rest{}, *limit = nullptr;
      if (deadline != 0) {
        const int64_t left = deadline - MonoNs();
        if (left <= 0) break;
        rest.tv_sec = static_cast<time_t>(left / 1000000000);
        rest.tv_nsec = static_cast<long>(left % 1000000000);
        limit = &rest;
      }
      ready = ppoll(fds, 2, limit, nullptr);
      if (ready >= 0 || errno != EINTR) break;
    }
    if (ready <= 0) {
      pumped_at = MonoNs();  // nothing came: what SDL holds is all there is
      return;
    }
    char drained[16];
    if (fds[1].revents != 0) (void)!read(wake[0], drained, sizeof drained);
    pumped_at = 0;
    Pump();
  }

  // SDL's own wait for an event, up to ms milliseconds (-1: without end), under other video drivers.
  void WaitInSdl(int ms) {
    SDL_Event e;
    const bool got = (ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms)) != 0;
    pumped_at = MonoNs();
    replies_read = false;
    if (got) Handle(e);
    Drain();
  }

  // Sleeps until t or until an event arrives, whichever is first; an event is handled.
  void WaitUntil(int64_t t) {
    if (display_fd >= 0) {
      if (MonoNs() < t) WaitOnDisplay(t);
      return;
    }
    const FramePacer::Wait w = FramePacer::PlanWait(MonoNs(), t);
    if (w.kind == FramePacer::Wait::kEvents) {
      WaitInSdl(w.event_ms);
    } else if (w.kind == FramePacer::Wait::kSleep) {
      SleepUntilNs(t);
    }
  }

  void WaitForever() {
    if (display_fd >= 0)
      WaitOnDisplay(0);
    else
      WaitInSdl(-1);
  }

  // A short nap that any event ends.
  void Nap(int ms) {
    if (display_fd >= 0)
      WaitOnDisplay(MonoNs() + ms * kMs);
    else
      WaitInSdl(ms);
  }

  static void AudioCallback(void* user, Uint8* stream, int len) {
    Impl* self = static_cast<Impl*>(user);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const int samples = len / static_cast<int>(sizeof(int16_t));
    const int hz = self->tone_hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
      std::fill(out, out + samples, 0);
      self->tone_pos = 0;
      return;
    }
    long pos = self->tone_pos;
    for (int i = 0; i < samples; ++i) {
      out[i] = 2 * pos < kAudioRate ? kAudioLevel : static_cast<int16_t>(-kAudioLevel);
      pos = (pos + hz) % kAudioRate;
    }
    self->tone_pos = pos;
  }

  // Opens the sound device the first time a tone is asked for; without one the program stays silent.
  void OpenAudioOnce() {
    if (audio_tried) return;
    audio_tried = true;
    Quietly([this] {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
      SDL_AudioSpec want{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      want.callback = AudioCallback;
      want.userdata = this;
      audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (audio == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
  }

  // Why no window could be shown, for the line after the graphics error.
  void Failed(const std::string& why) {
    open_error = why;
    if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) open_error += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
};

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {
  if (pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0) impl_->wake[0] = impl_->wake[1] = -1;
}
SdlBackend::~SdlBackend() {
  Close();
  for (int fd : impl_->wake)
    if (fd >= 0) close(fd);
}

bool SdlBackend::Open(const Framebuffer* fb) {
  Impl& m = *impl_;
  if (m.open) return true;
  m.open_error.clear();
  // 640 x 480 in 16 colours needs no GPU: the window's own pixels, updated where they changed, keep
  // memory, start-up and each frame small (a GL path would load a whole GL stack).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A keyboard program is busy while keys come; when none do, the screen may blank as usual.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Before SDL's X11 driver starts: it keeps the error handler it finds and puts it back before it
  // closes its connections at SDL_Quit, where an error about the window just destroyed may still
  // arrive (see backend_sdl_x11.cpp). Xlib is not used at all when another driver is chosen.
  TolerateGoneX11Windows();
  // Drivers that find no display say so at length on standard error; the reason is told once, below.
  int init = -1;
  Quietly([&init] { init = SDL_Init(SDL_INIT_VIDEO); });
  if (init != 0) {
    m.Failed(std::string("no video driver could start: ") + SDL_GetError());
    return false;
  }
  // SDL falls back to drivers that show nothing when no display is reachable; a program waiting for
  // keys in a window nobody can see would wait forever, whatever asked for that driver.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (ShowsNoWindow(driver)) {
    m.Failed(std::string("the video driver \"") + driver + "\" shows no window");
    SDL_Quit();
    return false;
  }

  SDL_Rect usable{0, 0, kScreenW, kScreenH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  m.scale = WholeScaleWithin(usable.w, usable.h);
  m.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              kScreenW * m.scale, kScreenH * m.scale, SDL_WINDOW_RESIZABLE);
  if (!m.window || !m.Layout()) {
    m.Failed(std::string("no window could be made: ") + SDL_GetError());
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    m.surface = nullptr;
    m.scale = 0;
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  // Without RequestEnd's wake-up a wait on the connection could not be ended: SDL then waits.
  m.display = m.wake[0] >= 0 ? X11DisplayOf(m.window) : nullptr;
  m.display_fd = m.display ? X11Connection(m.display) : -1;
  m.pumped_at = 0;
  m.replies_read = true;

  m.fb = fb;
  m.full = true;
  m.keys.clear();
  m.opened_at = MonoNs();
  m.pacer = FramePacer(m.opened_at);
  m.audio_tried = false;
  m.open = true;
  return true;
}

void SdlBackend::Close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  if (m.audio) SDL_CloseAudioDevice(m.audio);
  m.audio = 0;
  SDL_DestroyWindow(m.window);
  m.window = nullptr;
  m.surface = nullptr;
  m.display = nullptr;
  m.display_fd = -1;
  SDL_Quit();
}

bool SdlBackend::KeyWaiting() {
  Impl& m = *impl_;
  if (!m.open) return false;
  m.Pump();
  if (!m.keys.empty()) {
    m.pacer.NotIdle();
    return true;
  }
  m.MaybePresent(0);
  // A program that polls in a tight loop with nothing new to show gets a short nap that any event
  // ends, so that it does not spin a core.
  if (m.pacer.NapAfterEmptyPoll(m.fb->generation)) m.Nap(kIdleNapMs);
  return !m.keys.empty();
}

int SdlBackend::ReadKeyByte() {
  Impl& m = *impl_;
  if (!m.open) throw ProgramEnd{};
  m.pacer.NotIdle();
  for (;;) {
    m.Pump();
    if (!m.keys.empty()) {
      const int b = m.keys.front();
      m.keys.pop_front();
      return b;
    }
    m.MaybePresent(0);
    const int64_t next = m.NextPresentAt();
    if (next)
      m.WaitUntil(next);
    else
      m.WaitForever();
  }
}

void SdlBackend::Delay(int ms) {
  Impl& m = *impl_;
  if (!m.open) return;
  m.pacer.NotIdle();
  int64_t now = MonoNs();
  m.Tell(Moment::kDelayStart, now);
  const int64_t target = m.pacer.DelayEnd(now, ms);
  for (;;) {
    m.Pump();
    m.MaybePresent(target);
    now = MonoNs();
    if (now >= target) break;
    int64_t wake = target;
    const int64_t next = m.NextPresentAt();
    if (next > now && next < wake) wake = next;
    m.WaitUntil(wake);
  }
  m.pacer.DelayDone(target);  // only a wait that ran its course moves the timeline
  m.Tell(Moment::kDelayEnd, MonoNs());
}

void SdlBackend::Sound(int hz) {
  Impl& m = *impl_;
  if (hz > 0 && m.open) m.OpenAudioOnce();
  m.tone_hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
  if (m.audio) SDL_PauseAudioDevice(m.audio, hz > 0 ? 0 : 1);
}

void SdlBackend::NoSound() { Sound(0); }

uint64_t SdlBackend::NowMs() {
  const Impl& m = *impl_;
  return m.open ? static_cast<uint64_t>((MonoNs() - m.opened_at) / kMs) : 0;
}

void SdlBackend::RequestEnd() {
  impl_->end_requested.store(true);
  if (impl_->wake[1] >= 0) (void)!write(impl_->wake[1], "", 1);
  // Wakes a wait for events; before SDL starts there is no wait to wake, and the push fails quietly.
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

const char* SdlBackend::OpenError() const { return impl_->open_error.empty() ? nullptr : impl_->open_error.c_str(); }
void SdlBackend::SetObserver(Observer observer) { impl_->observer = std::move(observer); }
int SdlBackend::Scale() const { return impl_->scale; }
uint64_t SdlBackend::Presents() const { return impl_->presents; }
