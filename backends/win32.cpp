// Win32 backend: palette indices shown in a window of any size through a DIB, PC key bytes from the key
// and character messages, real waits on an absolute timeline, and a square-wave tone through waveOut.
#include "backends/win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "backends/damage_bands.h"
#include "backends/frame_pacer.h"
#include "backends/key_translate.h"
#include "backends/win32_keys.h"
#include "backends/window_view.h"
#include "gui/palette.h"

namespace {

constexpr int64_t kMs = FramePacer::kMs;
constexpr int kIdleNapMs = 4;
constexpr int kAudioRate = 48000;
constexpr int16_t kAudioLevel = 6000;
constexpr wchar_t kTitle[] = L"Torvane for Pascal";
constexpr wchar_t kClassName[] = L"TorvaneForPascal";
// Posted to wake a wait when the run is to end.
constexpr UINT kWakeMessage = WM_APP + 1;

int64_t MonoNs() {
  static const int64_t freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<int64_t>(c.QuadPart / freq * 1000000000 + c.QuadPart % freq * 1000000000 / freq);
}

// Per-monitor DPI awareness where the system has it (Windows 10 1703 and later), else the system's.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user = GetModuleHandleW(L"user32.dll");
  auto set = user ? reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                  : nullptr;
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
  if (set == nullptr || !set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) SetProcessDPIAware();
}

// The virtual key's state now, as the message being handled saw it.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

struct Win32Backend::Impl {
  const Framebuffer* fb = nullptr;
  HWND window = nullptr;
  HANDLE timer = nullptr;  // a waitable timer for the precise sleeps
  bool open = false;
  bool closed = false;     // the window was closed: the run ends at the next pump
  std::atomic<bool> end_requested{false};
  std::atomic<HWND> wake_window{nullptr};
  int scale = 0;
  std::string open_error;

  WindowView view;
  int client_w = 0, client_h = 0;
  uint8_t shown[kScreenH][kScreenW] = {};  // what the window shows
  std::vector<uint32_t> dib;               // the same as 32-bit pixels, bottom-up rows turned top-down
  BITMAPINFO dib_info{};
  uint64_t shown_generation = 0;
  bool full = true;  // the whole window must be drawn (first frame, resized, exposed)
  FramePacer pacer{0};

  std::deque<uint8_t> keys;
  bool swallow_char = false;  // the last key press was a chord; its character message is not a character
  wchar_t high_surrogate = 0;

  HWAVEOUT wave = nullptr;
  bool wave_tried = false;
  WAVEHDR wave_header{};
  std::vector<int16_t> wave_samples;
  int tone_hz = 0;

  int64_t opened_at = 0;

  bool Dirty() const { return full || fb->generation != shown_generation; }

  void Layout() {
    RECT r;
    GetClientRect(window, &r);
    client_w = std::max(1L, r.right - r.left);
    client_h = std::max(1L, r.bottom - r.top);
    view = FitView(client_w, client_h);
  }

  void CopyToDib(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint32_t* dst = &dib[static_cast<size_t>(y) * kScreenW];
      for (int x = x0; x < x1; ++x) dst[x] = kEgaPalette[shown[y][x] & 15];
    }
  }

  // Stretches screen pixels [x0, x1) x [y0, y1) of the DIB onto the window, nearest neighbour.
  void Show(HDC dc, int x0, int y0, int x1, int y1) {
    int l, t, r, b;
    WindowSpan(view, x0, y0, x1, y1, &l, &t, &r, &b);
    if (r <= l || b <= t) return;
    // The DIB is top-down (negative height): source rows count from the top.
    StretchDIBits(dc, l, t, r - l, b - t, x0, kScreenH - y1, x1 - x0, y1 - y0, dib.data(), &dib_info, DIB_RGB_COLORS,
                  SRCCOPY);
  }

  void PaintAll(HDC dc) {
    Layout();
    SetStretchBltMode(dc, COLORONCOLOR);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The bars beside the picture.
    RECT bars[4] = {{0, 0, client_w, view.y},
                    {0, view.y + view.h, client_w, client_h},
                    {0, view.y, view.x, view.y + view.h},
                    {view.x + view.w, view.y, client_w, view.y + view.h}};
    for (const RECT& bar : bars)
      if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    Show(dc, 0, 0, kScreenW, kScreenH);
  }

  void Present() {
    const int64_t start = MonoNs();
    HDC dc = GetDC(window);
    if (full) {
      std::memcpy(shown, fb->px, sizeof shown);
      CopyToDib(0, 0, kScreenW, kScreenH);
      PaintAll(dc);
    } else {
      DamageBox boxes[kMaxDamageBoxes];
      const int n = FindDamage(shown, fb->px, boxes);
      SetStretchBltMode(dc, COLORONCOLOR);
      for (int i = 0; i < n; ++i) {
        const DamageBox& b = boxes[i];
        for (int y = b.y0; y < b.y1; ++y)
          std::memcpy(shown[y] + b.x0, fb->px[y] + b.x0, static_cast<size_t>(b.x1 - b.x0));
        CopyToDib(b.x0, b.y0, b.x1, b.y1);
        Show(dc, b.x0, b.y0, b.x1, b.y1);
      }
    }
    GdiFlush();
    ReleaseDC(window, dc);
    shown_generation = fb->generation;
    full = false;
    pacer.Presented(start, MonoNs());
  }

  void MaybePresent(int64_t deadline) {
    if (Dirty() && pacer.MayPresent(MonoNs(), deadline)) Present();
  }

  int64_t NextPresentAt() const { return Dirty() ? pacer.EarliestPresent() : 0; }

  void KeyDown(WPARAM vk, LPARAM lp) {
    pacer.KeyArrived();
    const bool extended = (lp >> 24) & 1;
    const unsigned mods = Win32KeyMods(Down(VK_SHIFT), Down(VK_CONTROL), Down(VK_MENU), Down(VK_RMENU),
                                       (GetKeyState(VK_NUMLOCK) & 1) != 0);
    uint8_t bytes[2];
    const int n = PcKeyBytes(Win32KeyId(static_cast<unsigned>(vk), extended), mods, bytes);
    keys.insert(keys.end(), bytes, bytes + n);
    swallow_char = IsKeyChord(mods);
  }

  void Char(WPARAM unit) {
    pacer.KeyArrived();
    if (swallow_char) {
      swallow_char = false;
      return;
    }
    const wchar_t c = static_cast<wchar_t>(unit);
    if (c >= 0xD800 && c < 0xDC00) {
      high_surrogate = c;
      return;
    }
    wchar_t text[2] = {c, 0};
    int units = 1;
    if (c >= 0xDC00 && c < 0xE000 && high_surrogate) {
      text[0] = high_surrogate;
      text[1] = c;
      units = 2;
    }
    high_surrogate = 0;
    char utf8[8] = {};
    const int len = WideCharToMultiByte(CP_UTF8, 0, text, units, utf8, sizeof utf8 - 1, nullptr, nullptr);
    if (len <= 0) return;
    uint8_t bytes[8];
    const int n = PcTextBytes(utf8, bytes, static_cast<int>(sizeof bytes));
    keys.insert(keys.end(), bytes, bytes + n);
  }

  LRESULT Message(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CLOSE:
        closed = true;  // the window stays until Close(): the design is written back first
        return 0;
      case WM_KEYDOWN:
        KeyDown(wp, lp);
        return 0;
      case WM_SYSKEYDOWN:
        // Alt+F4 still closes the window; every other Alt chord is the program's, and opens no menu.
        if (wp == VK_F4 && Down(VK_MENU)) break;
        KeyDown(wp, lp);
        return 0;
      case WM_CHAR:
        Char(wp);
        return 0;
      case WM_SYSCHAR:
        swallow_char = false;  // an Alt chord's character: the key press gave its bytes
        return 0;
      case WM_SYSCOMMAND:
        // The system menu by keyboard (Alt, F10, Alt+Space) would take the keys the program reads.
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_SIZE:
      case WM_DISPLAYCHANGE:
        full = true;
        break;
      case WM_DPICHANGED: {
        // Moved to a screen of another DPI: the size that Windows proposes keeps the picture's size.
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        full = true;
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the picture and its bars cover the whole window
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (fb) PaintAll(dc);
        EndPaint(window, &ps);
        return 0;
      }
      default:
        break;
    }
    return DefWindowProcW(window, msg, wp, lp);
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<Impl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->window = hwnd;
    }
    auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->Message(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  }

  // Handles every waiting message; the run ends here (never inside the window procedure) when the
  // window was closed or an end was requested.
  void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) closed = true;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (closed || end_requested.load()) throw ProgramEnd{};
  }

  // Waits until a message arrives or ms pass (INFINITE for no limit).
  void WaitForMessage(DWORD ms) { MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE); }

  void SleepUntilNs(int64_t t) {
    const int64_t left = t - MonoNs();
    if (left <= 0) return;
    LARGE_INTEGER due;
    due.QuadPart = -(left / 100);  // relative, in 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
      WaitForSingleObject(timer, INFINITE);
    else
      Sleep(static_cast<DWORD>((left + kMs - 1) / kMs));
  }

  void WaitUntil(int64_t t) {
    const FramePacer::Wait w = FramePacer::PlanWait(MonoNs(), t);
    if (w.kind == FramePacer::Wait::kEvents)
      WaitForMessage(static_cast<DWORD>(w.event_ms));
    else if (w.kind == FramePacer::Wait::kSleep)
      SleepUntilNs(t);
  }

  // Opens the sound device at the first tone; without one the program stays silent.
  void OpenWaveOnce() {
    if (wave_tried) return;
    wave_tried = true;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = kAudioRate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = kAudioRate * 2;
    if (waveOutOpen(&wave, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) wave = nullptr;
  }

  void StopTone() {
    if (!wave || tone_hz == 0) return;
    waveOutReset(wave);
    waveOutUnprepareHeader(wave, &wave_header, sizeof wave_header);
    tone_hz = 0;
  }

  // A square wave of hz, looped: a buffer of whole periods, about a quarter of a second long.
  void StartTone(int hz) {
    if (!wave || hz == tone_hz) return;
    StopTone();
    const int period = std::max(2, kAudioRate / hz);
    const int periods = std::max(1, kAudioRate / 4 / period);
    wave_samples.assign(static_cast<size_t>(period) * periods, 0);
    for (size_t i = 0; i < wave_samples.size(); ++i)
      wave_samples[i] = static_cast<int>(i % period) * 2 < period ? kAudioLevel : static_cast<int16_t>(-kAudioLevel);
    wave_header = WAVEHDR{};
    wave_header.lpData = reinterpret_cast<LPSTR>(wave_samples.data());
    wave_header.dwBufferLength = static_cast<DWORD>(wave_samples.size() * sizeof(int16_t));
    wave_header.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    wave_header.dwLoops = 0xFFFFFFFF;
    if (waveOutPrepareHeader(wave, &wave_header, sizeof wave_header) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(wave, &wave_header, sizeof wave_header) != MMSYSERR_NOERROR) {
      waveOutUnprepareHeader(wave, &wave_header, sizeof wave_header);
      return;
    }
    tone_hz = hz;
  }
};

Win32Backend::Win32Backend() : impl_(std::make_unique<Impl>()) {}
Win32Backend::~Win32Backend() { Close(); }

bool Win32Backend::Open(const Framebuffer* fb) {
  Impl& m = *impl_;
  if (m.open) return true;
  m.open_error.clear();
  BecomeDpiAware();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Impl::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    m.open_error = "no window class could be registered (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // The largest whole scale that the work area holds with the window's frame.
  RECT work{0, 0, kScreenW, kScreenH};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  const int frame_w = frame.right - frame.left, frame_h = frame.bottom - frame.top;
  m.scale = WholeScaleWithin(work.right - work.left - frame_w, work.bottom - work.top - frame_h);
  const int w = kScreenW * m.scale + frame_w, h = kScreenH * m.scale + frame_h;
  const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
  m.fb = fb;
  m.dib.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
  m.dib_info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  m.dib_info.bmiHeader.biWidth = kScreenW;
  m.dib_info.bmiHeader.biHeight = -kScreenH;  // top-down rows
  m.dib_info.bmiHeader.biPlanes = 1;
  m.dib_info.bmiHeader.biBitCount = 32;
  m.dib_info.bmiHeader.biCompression = BI_RGB;
  CreateWindowExW(0, kClassName, kTitle, style, x, y, w, h, nullptr, nullptr, instance, &m);
  if (!m.window) {
    m.open_error = "no window could be made (error " + std::to_string(GetLastError()) + ")";
    m.fb = nullptr;
    m.scale = 0;
    return false;
  }
  m.wake_window.store(m.window);
  m.timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
  timeBeginPeriod(1);
  ShowWindow(m.window, SW_SHOWNORMAL);
  SetForegroundWindow(m.window);
  m.Layout();
  m.full = true;
  m.closed = false;
  m.keys.clear();
  m.opened_at = MonoNs();
  m.pacer = FramePacer(m.opened_at);
  m.wave_tried = false;
  m.open = true;
  return true;
}

void Win32Backend::Close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.open = false;
  m.StopTone();
  if (m.wave) waveOutClose(m.wave);
  m.wave = nullptr;
  m.wake_window.store(nullptr);
  DestroyWindow(m.window);
  m.window = nullptr;
  if (m.timer) CloseHandle(m.timer);
  m.timer = nullptr;
  timeEndPeriod(1);
}

bool Win32Backend::KeyWaiting() {
  Impl& m = *impl_;
  if (!m.open) return false;
  m.Pump();
  if (!m.keys.empty()) {
    m.pacer.NotIdle();
    return true;
  }
  m.MaybePresent(0);
  // A program that polls in a tight loop with nothing new to show naps until a message or 4 ms pass.
  if (m.pacer.NapAfterEmptyPoll(m.fb->generation)) {
    m.WaitForMessage(kIdleNapMs);
    m.Pump();
  }
  return !m.keys.empty();
}

int Win32Backend::ReadKeyByte() {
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
      m.WaitForMessage(INFINITE);
  }
}

void Win32Backend::Delay(int ms) {
  Impl& m = *impl_;
  if (!m.open) return;
  m.pacer.NotIdle();
  int64_t now = MonoNs();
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
  m.pacer.DelayDone(target);
}

void Win32Backend::Sound(int hz) {
  Impl& m = *impl_;
  if (hz <= 0) {
    m.StopTone();
    return;
  }
  if (!m.open) return;
  m.OpenWaveOnce();
  m.StartTone(hz);
}

void Win32Backend::NoSound() { Sound(0); }

uint64_t Win32Backend::NowMs() {
  const Impl& m = *impl_;
  return m.open ? static_cast<uint64_t>((MonoNs() - m.opened_at) / kMs) : 0;
}

void Win32Backend::RequestEnd() {
  impl_->end_requested.store(true);
  if (HWND w = impl_->wake_window.load()) PostMessageW(w, kWakeMessage, 0, 0);
}

const char* Win32Backend::OpenError() const { return impl_->open_error.empty() ? nullptr : impl_->open_error.c_str(); }
int Win32Backend::Scale() const { return impl_->scale; }
