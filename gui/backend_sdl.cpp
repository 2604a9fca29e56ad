// SDL2 backend: palette indices shown in a scaled window, PC key bytes from SDL keys and text, real waits
// on an absolute timeline, and a square-wave tone.
#include "gui/backend_sdl.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <cerrno>
#include <deque>

#include "gui/key_translate.h"
#include "gui/palette.h"


#if defined(__SANITIZE_ADDRESS__)
#define TORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVANE_ASAN 1
#endif
#endif
#ifdef TORVANE_ASAN
// libdbus, which SDL starts, keeps a buffer until the process ends; that is not ours to free.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace {

constexpr int64_t kMs = 1000000;
// Presents are at least this far apart: at most 60 a second.
constexpr int64_t kSecond = 1000000000;
constexpr int64_t kFrame = kSecond / 60;
// An answer to a key may follow the last frame this soon, while the last second held under 60.
constexpr int64_t kKeyAnswerGap = 2 * kMs;
constexpr int kFramesPerSecond = 60;
// A Delay whose timeline has fallen further behind than this starts afresh from now.
constexpr int64_t kMaxLag = 10 * kMs;
// A present may leave the timeline this far behind; the following waits win the time back.
constexpr int64_t kPresentLag = 5 * kMs;
// Waits up to this long just sleep; longer ones also wake for window events.
constexpr int64_t kShortWait = 12 * kMs;
// The nap of a program that polls for keys in a tight loop.
constexpr int kIdleNapMs = 4;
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
  std::atomic<int> tone_hz{0};
  // Position in the wave period, in units of 1/(rate*hz) periods: whole numbers keep every
  // half-period exactly rate/(2*hz) samples long. Used by the audio thread only.
  long tone_pos = 0;
  bool open = false;
  int scale = 0;

  // Where the screen sits in the window: whole-number scale, centred, black around it.
  int view_scale = 1, view_x = 0, view_y = 0;
  uint32_t colours[16] = {};  // the palette in the surface's pixel format
  uint32_t black = 0;
  uint8_t shown[kScreenH][kScreenW] = {};  // what the window shows
  uint64_t shown_generation = 0;
  bool full = true;  // the whole window must be drawn (first frame, resized, exposed)
  int64_t last_present = 0;                 // when the last present started
  int64_t recent[kFramesPerSecond] = {};    // the starts of the last 60 presents, oldest at recent_next
  int recent_next = 0;
  bool key_since_present = false;
  int64_t present_cost = 2 * kMs;  // running estimate of one present
  uint64_t presents = 0;

  std::deque<uint8_t> keys;
  bool swallow_text = false;  // the last key press was a chord; its text event is not a character
  int idle_polls = 0;          // KeyWaiting calls in a row that found nothing and nothing new drawn
  uint64_t idle_generation = 0;

  int64_t opened_at = 0;
  int64_t timeline = 0;  // where the last Delay was due to end
  Observer observer;

  void Tell(Moment m, int64_t ns) {
    if (observer) observer(m, static_cast<uint64_t>(ns));
  }

  bool Dirty() const { return full || fb->generation != shown_generation; }

  bool Layout() {
    surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    view_scale = std::max(1, std::min(surface->w / kScreenW, surface->h / kScreenH));
    view_x = (surface->w - kScreenW * view_scale) / 2;
    view_y = (surface->h - kScreenH * view_scale) / 2;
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
    const int s = view_scale;
    const int l = std::max(0, view_x + x0 * s), t = std::max(0, view_y + y0 * s);
    const int r = std::min(surface->w, view_x + x1 * s), b = std::min(surface->h, view_y + y1 * s);
    return SDL_Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  }

  // Draws screen pixels [x0, x1) x [y0, y1) from shown into the surface, each as a scale x scale block.
  void Blit(int x0, int y0, int x1, int y1) {
    const SDL_Rect r = WindowRect(x0, y0, x1, y1);
    if (r.w <= 0 || r.h <= 0) return;
    const int s = view_scale;
    uint8_t* base = static_cast<uint8_t*>(surface->pixels);
    if (surface->format->BytesPerPixel != 4) {
      for (int wy = r.y; wy < r.y + r.h; wy += 1) {
        for (int wx = r.x; wx < r.x + r.w; wx += 1) {
          SDL_Rect dot{wx, wy, 1, 1};
          SDL_FillRect(surface, &dot, colours[shown[(wy - view_y) / s][(wx - view_x) / s] & 15]);
        }
      }
      return;
    }
    const bool whole_blocks = view_x >= 0 && view_y >= 0;
    for (int wy = r.y; wy < r.y + r.h; ++wy) {
      uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(wy) * surface->pitch);
      const int sy = (wy - view_y) / s;
      if (wy > r.y && (wy - view_y) % s != 0) {
        // The rows of one block are alike: copy the one above.
        const uint32_t* above = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(wy - 1) * surface->pitch);
        std::memcpy(dst + r.x, above + r.x, static_cast<size_t>(r.w) * 4);
        continue;
      }
      const uint8_t* src = shown[sy];
      if (whole_blocks) {
        uint32_t* out = dst + view_x + x0 * s;
        for (int x = x0; x < x1; ++x) {
          const uint32_t v = colours[src[x] & 15];
          for (int k = 0; k < s; ++k) *out++ = v;
        }
      } else {
        for (int wx = r.x; wx < r.x + r.w; ++wx) dst[wx] = colours[src[(wx - view_x) / s] & 15];
      }
    }
  }

  // Shows what changed since the last present: the whole window after a layout change, else the
  // bands of rows that differ, each only as wide as its changes.
  void Present() {
    const int64_t start = MonoNs();
    constexpr int kMaxBands = 8;
    SDL_Rect rects[kMaxBands];
    int bands = 0;
    if (full) {
      if (!Layout()) return;
      std::memcpy(shown, fb->px, sizeof shown);
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      SDL_FillRect(surface, nullptr, black);
      Blit(0, 0, kScreenW, kScreenH);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurface(window);
    } else {
      int band_y0 = -1, band_y1 = 0, band_x0 = kScreenW, band_x1 = 0;
      int boxes[kMaxBands][4];
      for (int y = 0; y <= kScreenH; ++y) {
        int x0 = kScreenW, x1 = 0;
        if (y < kScreenH && std::memcmp(shown[y], fb->px[y], kScreenW) != 0) {
          x0 = 0;
          while (shown[y][x0] == fb->px[y][x0]) ++x0;
          x1 = kScreenW;
          while (shown[y][x1 - 1] == fb->px[y][x1 - 1]) --x1;
          std::memcpy(shown[y] + x0, fb->px[y] + x0, static_cast<size_t>(x1 - x0));
        }
        const bool changed = x0 < x1;
        // A band ends at a run of unchanged rows, or at the bottom; the last band takes any excess.
        if (band_y0 >= 0 && (y == kScreenH || (!changed && y - band_y1 >= 8))) {
          int* box = boxes[std::min(bands, kMaxBands - 1)];
          if (bands < kMaxBands) {
            box[0] = band_x0;
            box[1] = band_y0;
            box[2] = band_x1;
            ++bands;
          } else {
            box[0] = std::min(box[0], band_x0);
            box[2] = std::max(box[2], band_x1);
          }
          box[3] = band_y1;
          band_y0 = -1;
        }
        if (changed) {
          if (band_y0 < 0) {
            band_y0 = y;
            band_x0 = x0;
            band_x1 = x1;
          }
          band_x0 = std::min(band_x0, x0);
          band_x1 = std::max(band_x1, x1);
          band_y1 = y + 1;
        }
      }
      shown_generation = fb->generation;
      if (bands == 0) return;  // drawn again as it was: nothing to show
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      for (int i = 0; i < bands; ++i) {
        Blit(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
        rects[i] = WindowRect(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurfaceRects(window, rects, bands);
    }
    shown_generation = fb->generation;
    full = false;
    const int64_t end = MonoNs();
    present_cost = (3 * present_cost + (end - start)) / 4;
    last_present = start;
    recent[recent_next] = start;
    recent_next = (recent_next + 1) % kFramesPerSecond;
    key_since_present = false;
    ++presents;
    Tell(Moment::kPresent, end);
  }

  // Presents when something new waits, the frame rate allows it, and (with a deadline) the
  // present leaves the timeline at most a little behind.
  void MaybePresent(int64_t deadline) {
    if (!Dirty()) return;
    const int64_t now = MonoNs();
    if (now < EarliestPresent()) return;
    if (deadline && now + present_cost > deadline + kPresentLag) return;
    Present();
  }

  // Frames are a frame apart and never more than 60 in any second; what answers a key need not
  // wait out the frame.
  int64_t EarliestPresent() const {
    const int64_t paced = last_present + (key_since_present ? kKeyAnswerGap : kFrame);
    return std::max(paced, recent[recent_next] + kSecond);
  }

  // When the next present may happen, or 0 when none is due.
  int64_t NextPresentAt() const { return Dirty() ? EarliestPresent() : 0; }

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
        key_since_present = true;
        HandleKeyDown(e.key);
        break;
      case SDL_TEXTINPUT:
        Tell(Moment::kKeyEvent, MonoNs());
        key_since_present = true;
        HandleText(e.text.text);
        break;
      default: break;
    }
  }

  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }

  // Sleeps until t or until an event arrives, whichever is first; an event is handled.
  void WaitUntil(int64_t t) {
    const int64_t now = MonoNs();
    if (now >= t) return;
    const int64_t rest = t - now;
    if (rest > kShortWait) {
      // The window system's wait has whole milliseconds; leave the last one to the precise sleep.
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>((rest - kShortWait / 2) / kMs))) Handle(e);
      return;
    }
    SleepUntilNs(t);
  }

  void WaitForever() {
    SDL_Event e;
    if (SDL_WaitEvent(&e)) Handle(e);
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

  void OpenAudio() {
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
  }
};

// In backend_sdl_x11.cpp: keeps Xlib from ending the process over a window that is already gone.
void TolerateGoneX11Windows();

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}
SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const Framebuffer* fb) {
  Impl& m = *impl_;
  if (m.open) return true;
  // 640 x 480 in 16 colours needs no GPU: the window's own pixels, updated where they changed, keep
  // memory, start-up and each frame small (a GL path would load a whole GL stack).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A keyboard program is busy while keys come; when none do, the screen may blank as usual.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing when no display is reachable; unless asked for by
  // name they would leave the program waiting for keys in a window nobody can see.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && driver &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_Quit();
    return false;
  }
  if (driver && SDL_strcmp(driver, "x11") == 0) TolerateGoneX11Windows();

  SDL_Rect usable{0, 0, kScreenW, kScreenH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  m.scale = std::max(1, std::min(usable.w / kScreenW, usable.h / kScreenH));
  m.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              kScreenW * m.scale, kScreenH * m.scale, SDL_WINDOW_RESIZABLE);
  if (!m.window || !m.Layout()) {
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    m.surface = nullptr;
    m.scale = 0;
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(m.window, kScreenW, kScreenH);
  SDL_StartTextInput();
  m.OpenAudio();

  m.fb = fb;
  m.full = true;
  m.keys.clear();
  m.opened_at = MonoNs();
  m.timeline = m.opened_at;
  m.last_present = m.opened_at - kFrame;
  for (int64_t& t : m.recent) t = m.opened_at - kSecond;
  m.recent_next = 0;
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
  SDL_Quit();
}

bool SdlBackend::KeyWaiting() {
  Impl& m = *impl_;
  if (!m.open) return false;
  m.Pump();
  if (!m.keys.empty()) {
    m.idle_polls = 0;
    return true;
  }
  m.MaybePresent(0);
  // A program that polls in a tight loop with nothing new to show gets a short nap that any event
  // ends, so that it does not spin a core.
  if (m.fb->generation == m.idle_generation && ++m.idle_polls > 1) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kIdleNapMs)) m.Handle(e);
    m.Pump();
  } else {
    m.idle_generation = m.fb->generation;
    m.idle_polls = 1;
  }
  return !m.keys.empty();
}

int SdlBackend::ReadKeyByte() {
  Impl& m = *impl_;
  if (!m.open) throw ProgramEnd{};
  m.idle_polls = 0;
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
  m.idle_polls = 0;
  int64_t now = MonoNs();
  m.Tell(Moment::kDelayStart, now);
  const int64_t start = m.timeline < now - kMaxLag ? now : m.timeline;
  const int64_t target = start + static_cast<int64_t>(std::max(ms, 0)) * kMs;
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
  m.timeline = target;  // only a wait that ran its course moves the timeline
  m.Tell(Moment::kDelayEnd, MonoNs());
}

void SdlBackend::Sound(int hz) {
  Impl& m = *impl_;
  m.tone_hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
  if (m.audio) SDL_PauseAudioDevice(m.audio, hz > 0 ? 0 : 1);
}

void SdlBackend::NoSound() { Sound(0); }

uint64_t SdlBackend::NowMs() {
  const Impl& m = *impl_;
  return m.open ? static_cast<uint64_t>((MonoNs() - m.opened_at) / kMs) : 0;
}

void SdlBackend::SetObserver(Observer observer) { impl_->observer = std::move(observer); }
int SdlBackend::Scale() const { return impl_->scale; }
uint64_t SdlBackend::Presents() const { return impl_->presents; }
