// Browser backend: the changed rows of the screen handed to the page as RGBA, PC key bytes from the
// page's key events, waits that give the page its turn (Asyncify), and a tone on the page's Web Audio.
#include "backends/web.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "gui/palette.h"
#include "gui/screen_words.h"
#include "backends/web_keys.h"

// The page's side, in web/library_torvane.js.
extern "C" {
// Shows the n boxes (x0, y0, x1, y1 each) of rgba, the whole screen as canvas pixels.
void torvane_present(const uint32_t* rgba, const int* boxes, int n);
void torvane_snap(const char* name);
void torvane_wait(int ms);  // returns after ms milliseconds or at the next key, whichever is first
void torvane_sound(int hz);
void torvane_files();  // lists the files written so far
void torvane_words(const char* text);  // the words the screen shows, a line each
}

namespace {

// The nap of a program that polls for keys in a tight loop.
constexpr int kIdleNapMs = 4;

// The page's clock (performance.now()), in nanoseconds as the frame pacer counts.
int64_t NowNs() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// The palette as the canvas stores it: bytes R, G, B, A in memory order.
uint32_t CanvasColour(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

WebBackend::WebBackend(std::unique_ptr<ScriptSource> script, DumpFn dump)
    : player_(this, std::move(script)), dump_(std::move(dump)) {
  for (int i = 0; i < 16; ++i) colours_[i] = CanvasColour(kEgaPalette[i]);
  KeepScreenWords(true);
}

bool WebBackend::Open(const Framebuffer* fb) {
  fb_ = fb;
  rgba_.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
  opened_at_ = NowNs();
  pacer_ = FramePacer(opened_at_);
  shown_any_ = false;
  open_ = true;
  return true;
}

void WebBackend::Close() {
  if (!open_) return;
  Present();  // the last picture stays on the page
  NoSound();
  torvane_files();
  open_ = false;
}

bool WebBackend::Dirty() const { return !shown_any_ || fb_->generation != shown_generation_; }

void WebBackend::Present() {
  if (!fb_) return;
  const int64_t start = NowNs();
  DamageBox boxes[kMaxDamageBoxes];
  int n = 1;
  if (shown_any_)
    n = FindDamage(shown_, fb_->px, boxes);
  else
    boxes[0] = {0, 0, kScreenW, kScreenH};
  shown_generation_ = fb_->generation;
  shown_any_ = true;
  if (n == 0) return;  // drawn again as it was: nothing to show
  int corners[4 * kMaxDamageBoxes];
  for (int i = 0; i < n; ++i) {
    const DamageBox& b = boxes[i];
    for (int y = b.y0; y < b.y1; ++y) {
      const uint8_t* src = fb_->px[y];
      std::memcpy(shown_[y] + b.x0, src + b.x0, static_cast<size_t>(b.x1 - b.x0));
      uint32_t* dst = &rgba_[static_cast<size_t>(y) * kScreenW];
      for (int x = b.x0; x < b.x1; ++x) dst[x] = colours_[src[x] & 15];
    }
    corners[4 * i] = b.x0;
    corners[4 * i + 1] = b.y0;
    corners[4 * i + 2] = b.x1;
    corners[4 * i + 3] = b.y1;
    ScreenChanged(*fb_, b.x0, b.y0, b.x1, b.y1);
  }
  torvane_present(rgba_.data(), corners, n);
  TellWords();
  pacer_.Presented(start, NowNs());
}

void WebBackend::TellWords() {
  if (!WordsStale()) return;
  std::string text;
  for (const std::string& line : ScreenWords(*fb_)) text += line + "\n";
  if (text == words_) return;
  words_ = std::move(text);
  torvane_words(words_.c_str());
}

void WebBackend::MaybePresent(int64_t deadline) {
  if (open_ && Dirty() && pacer_.MayPresent(NowNs(), deadline)) Present();
}

int64_t WebBackend::NextPresentAt() const { return Dirty() ? pacer_.EarliestPresent() : 0; }

void WebBackend::WaitUntil(int64_t t) {
  const int64_t rest = t - NowNs();
  torvane_wait(rest <= 0 ? 0 : static_cast<int>((rest + FramePacer::kMs - 1) / FramePacer::kMs));
}

bool WebBackend::Snap(const std::string& path, std::string*) {
  Present();
  torvane_snap(path.c_str());
  return true;
}

bool WebBackend::Dump(const std::string& path, std::string* error) {
  const bool ok = !dump_ || dump_(path, error);
  torvane_files();
  return ok;
}

// Standard error is the page's status line.
void WebBackend::Report(const std::string& failure) { std::fprintf(stderr, "torvane: %s\n", failure.c_str()); }

void WebBackend::KeysTaken() {
  if (!keys_taken_) return;
  keys_taken_ = false;
  if (after_keys_) after_keys_();
}

bool WebBackend::HaveKey() {
  script_next_ = player_.Settle();
  if (script_next_ == ScriptPlayer::Next::kKey) return true;
  // Keys typed on the page while the script plays wait for it to end.
  if (script_next_ == ScriptPlayer::Next::kEnd) {
    if (!keys_.empty()) return true;
    for (std::size_t i = 0; i < snaps_after_key_.size();) {
      if (snaps_after_key_[i].key_seen) {
        Snap(snaps_after_key_[i].name, nullptr);
        snaps_after_key_.erase(snaps_after_key_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  KeysTaken();
  return false;
}

int WebBackend::TakeKey() {
  pacer_.NotIdle();
  keys_taken_ = true;
  if (script_next_ == ScriptPlayer::Next::kKey) return player_.TakeKey();
  const int b = keys_.front();
  keys_.pop_front();
  return b;
}

bool WebBackend::KeyWaiting() {
  if (!open_) return false;
  if (HaveKey()) return true;
  MaybePresent(0);
  // A program that polls in a tight loop with nothing new to show gets a short nap that a key ends,
  // so that it does not spin a core and the page stays alive.
  if (pacer_.NapAfterEmptyPoll(fb_->generation)) torvane_wait(kIdleNapMs);
  return HaveKey();
}

int WebBackend::ReadKeyByte() {
  if (!open_) throw ProgramEnd{};
  pacer_.NotIdle();
  torvane_files();
  for (;;) {
    if (HaveKey()) return TakeKey();
    MaybePresent(0);
    int64_t wake = NextPresentAt();
    if (script_next_ == ScriptPlayer::Next::kWait) {
      const int64_t end = opened_at_ + static_cast<int64_t>(player_.WaitEndMs()) * FramePacer::kMs;
      if (wake == 0 || end < wake) wake = end;
    }
    if (wake == 0)
      torvane_wait(-1);
    else
      WaitUntil(wake);
  }
}

void WebBackend::Delay(int ms) {
  if (!open_) return;
  pacer_.NotIdle();
  const int64_t target = pacer_.DelayEnd(NowNs(), ms);
  for (;;) {
    MaybePresent(target);
    const int64_t now = NowNs();
    if (now >= target) break;
    int64_t wake = target;
    const int64_t next = NextPresentAt();
    if (next > now && next < wake) wake = next;
    WaitUntil(wake);
  }
  pacer_.DelayDone(target);
}

void WebBackend::Sound(int hz) { torvane_sound(hz > 0 ? hz : 0); }
void WebBackend::NoSound() { torvane_sound(0); }

uint64_t WebBackend::NowMs() { return open_ ? static_cast<uint64_t>((NowNs() - opened_at_) / FramePacer::kMs) : 0; }

bool WebBackend::KeyDown(const char* key, const char* code, unsigned mods) {
  uint8_t bytes[8];
  const WebKeyResult r = WebKeyPress(key, code, mods, bytes, static_cast<int>(sizeof bytes));
  keys_.insert(keys_.end(), bytes, bytes + r.count);
  if (r.count > 0) {
    pacer_.KeyArrived();
    for (PendingSnap& snap : snaps_after_key_) snap.key_seen = true;
  }
  return r.take;
}
