// SDL2 backend: palette indices shown in a scaled window, PC key bytes from SDL keys and text, real waits
// on an absolute timeline, and a square-wave tone.
#include "gui/backend_sdl.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>

#include "gui/cp437.h"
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
constexpr int64_t kFrame = 1000000000 / 60;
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

// PC scan codes of the letters a..z, as Alt+letter gives them.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Scan code of a navigation or function key, 0 when sym is none of them. Keypad keys count while
// Num Lock is off (with it on they type digits through text input).
int ExtendedScan(int32_t sym, uint16_t mod) {
  switch (sym) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F11: return 133;
    case SDLK_F12: return 134;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return 59 + (sym - SDLK_F1);
  if (mod & KMOD_NUM) return 0;
  switch (sym) {
    case SDLK_KP_8: return 72;
    case SDLK_KP_2: return 80;
    case SDLK_KP_4: return 75;
    case SDLK_KP_6: return 77;
    case SDLK_KP_7: return 71;
    case SDLK_KP_1: return 79;
    case SDLK_KP_9: return 73;
    case SDLK_KP_3: return 81;
    case SDLK_KP_0: return 82;
    case SDLK_KP_PERIOD: return 83;
    default: return 0;
  }
}

bool AltChord(uint16_t mod) { return (mod & KMOD_ALT) && !(mod & (KMOD_CTRL | KMOD_MODE)); }
bool CtrlChord(uint16_t mod) { return (mod & KMOD_CTRL) && !(mod & (KMOD_ALT | KMOD_MODE)); }

// Decodes one UTF-8 sequence at *s, advancing it; malformed input gives U+FFFD.
uint32_t NextCodePoint(const unsigned char*& s) {
  const unsigned char c = *s++;
  if (c < 0x80) return c;
  int extra;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if ((*s & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (*s++ & 0x3F);
  }
  return cp;
}

}  // namespace

int SdlKeyBytes(int32_t sym, uint16_t mod, uint8_t out[2]) {
  const int scan = ExtendedScan(sym, mod);
  if (scan) {
    out[0] = 0;
    out[1] = static_cast<uint8_t>(scan);
    return 2;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out[0] = 13; return 1;
    case SDLK_ESCAPE: out[0] = 27; return 1;
    case SDLK_BACKSPACE: out[0] = 8; return 1;
    case SDLK_TAB:
      if (mod & KMOD_SHIFT) {
        out[0] = 0;
        out[1] = 15;
        return 2;
      }
      out[0] = 9;
      return 1;
    default: break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (AltChord(mod)) {
      out[0] = 0;
      out[1] = kLetterScan[sym - SDLK_a];
      return 2;
    }
    if (CtrlChord(mod)) {
      out[0] = static_cast<uint8_t>(sym - SDLK_a + 1);
      return 1;
    }
  }
  if (sym >= SDLK_0 && sym <= SDLK_9 && AltChord(mod)) {
    out[0] = 0;
    out[1] = static_cast<uint8_t>(sym == SDLK_0 ? 129 : 120 + (sym - SDLK_1));
    return 2;
  }
  return 0;
}

int SdlTextBytes(const char* utf8, uint8_t* out, int out_size) {
  int n = 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s && n < out_size) {
    const int b = UnicodeToCp437(NextCodePoint(s));
    // Bytes below 32 and 127 are control keys to the program, never typed characters.
    if (b >= 32 && b != 127) out[n++] = static_cast<uint8_t>(b);
  }
  return n;
}

struct SdlBackend::Impl {
  const Framebuffer* fb = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  std::atomic<int> tone_hz{0};
  double tone_phase = 0;  // position in the wave period, 0..1; used by the audio thread only
  bool open = false;
  int scale = 0;

  uint32_t palette[16] = {};
  uint64_t shown_generation = 0;
  bool shown_any = false;
  bool repaint = false;  // the window lost its picture (exposed, resized)
  int64_t last_present = 0;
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

  bool Dirty() const { return repaint || !shown_any || fb->generation != shown_generation; }

  void Present() {
    const int64_t start = MonoNs();
    if (!shown_any || fb->generation != shown_generation) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < kScreenH; ++y) {
          uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
          const uint8_t* src = fb->px[y];
          for (int x = 0; x < kScreenW; ++x) row[x] = palette[src[x] & 15];
        }
        SDL_UnlockTexture(texture);
      }
      shown_generation = fb->generation;
      shown_any = true;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    repaint = false;
    const int64_t end = MonoNs();
    present_cost = (3 * present_cost + (end - start)) / 4;
    last_present = end;
    ++presents;
    Tell(Moment::kPresent, end);
  }

  // Presents when something new waits, the frame rate allows it, and (with a deadline) the
  // present leaves the timeline at most a little behind.
  void MaybePresent(int64_t deadline) {
    if (!Dirty()) return;
    const int64_t now = MonoNs();
    if (now < last_present + kFrame) return;
    if (deadline && now + present_cost > deadline + kPresentLag) return;
    Present();
  }

  // When the next present may happen, or 0 when none is due.
  int64_t NextPresentAt() const { return Dirty() ? last_present + kFrame : 0; }

  void HandleKeyDown(const SDL_KeyboardEvent& e) {
    uint8_t bytes[2];
    const int n = SdlKeyBytes(e.keysym.sym, e.keysym.mod, bytes);
    keys.insert(keys.end(), bytes, bytes + n);
    swallow_text = AltChord(e.keysym.mod) || CtrlChord(e.keysym.mod);
  }

  void HandleText(const char* text) {
    if (swallow_text) {
      swallow_text = false;
      return;
    }
    uint8_t bytes[sizeof(SDL_TextInputEvent::text)];
    const int n = SdlTextBytes(text, bytes, static_cast<int>(sizeof bytes));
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
          case SDL_WINDOWEVENT_SIZE_CHANGED: repaint = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        Tell(Moment::kKeyEvent, MonoNs());
        HandleKeyDown(e.key);
        break;
      case SDL_TEXTINPUT:
        Tell(Moment::kKeyEvent, MonoNs());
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
      self->tone_phase = 0;
      return;
    }
    const double step = static_cast<double>(hz) / kAudioRate;
    double phase = self->tone_phase;
    for (int i = 0; i < samples; ++i) {
      out[i] = phase < 0.5 ? kAudioLevel : static_cast<int16_t>(-kAudioLevel);
      phase += step;
      if (phase >= 1.0) phase -= static_cast<int>(phase);
    }
    self->tone_phase = phase;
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

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}
SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const Framebuffer* fb) {
  Impl& m = *impl_;
  if (m.open) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // 640 x 480 in 16 colours needs no GPU; the software path keeps memory and start-up small (the
  // accelerated one loads a whole GL stack).
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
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

  SDL_Rect usable{0, 0, kScreenW, kScreenH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  m.scale = std::max(1, std::min(usable.w / kScreenW, usable.h / kScreenH));
  m.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              kScreenW * m.scale, kScreenH * m.scale, SDL_WINDOW_RESIZABLE);
  if (m.window) m.renderer = SDL_CreateRenderer(m.window, -1, 0);
  if (m.renderer) {
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenW,
                                  kScreenH);
  }
  if (!m.texture) {
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    m.renderer = nullptr;
    m.window = nullptr;
    m.scale = 0;
    SDL_Quit();
    return false;
  }
  SDL_RenderSetLogicalSize(m.renderer, kScreenW, kScreenH);
  SDL_RenderSetIntegerScale(m.renderer, SDL_TRUE);
  SDL_SetWindowMinimumSize(m.window, kScreenW, kScreenH);
  for (int i = 0; i < 16; ++i) m.palette[i] = 0xFF000000u | kEgaPalette[i];
  SDL_StartTextInput();
  m.OpenAudio();

  m.fb = fb;
  m.shown_any = false;
  m.keys.clear();
  m.opened_at = MonoNs();
  m.timeline = m.opened_at;
  m.last_present = m.opened_at - kFrame;
  m.open = true;
  return true;
}

void SdlBackend::Close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  if (m.audio) SDL_CloseAudioDevice(m.audio);
  m.audio = 0;
  SDL_DestroyTexture(m.texture);
  SDL_DestroyRenderer(m.renderer);
  SDL_DestroyWindow(m.window);
  m.texture = nullptr;
  m.renderer = nullptr;
  m.window = nullptr;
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
