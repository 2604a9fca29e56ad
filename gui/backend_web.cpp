// Browser backend: palette indices handed to the page as RGBA, PC key bytes from the page's key events,
// waits that give the page its turn (Asyncify), and a tone on the page's Web Audio.
#include "gui/backend_web.h"

#include <emscripten.h>

#include "gui/palette.h"
#include "gui/web_keys.h"

// The page's side, in web/library_torvane.js.
extern "C" {
void torvane_present(const uint32_t* rgba);
void torvane_snap(const char* name);
void torvane_wait(int ms);  // returns after ms milliseconds or at the next key, whichever is first
void torvane_sound(int hz);
void torvane_files();  // lists the files written so far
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

WebBackend::WebBackend(std::vector<ScriptItem> script, std::function<void(const std::string&)> dump)
    : script_(std::move(script)), dump_(std::move(dump)) {
  for (int i = 0; i < 16; ++i) colours_[i] = CanvasColour(kEgaPalette[i]);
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
  const uint8_t* src = &fb_->px[0][0];
  for (size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = colours_[src[i] & 15];
  torvane_present(rgba_.data());
  shown_generation_ = fb_->generation;
  shown_any_ = true;
  pacer_.Presented(start, NowNs());
}

void WebBackend::MaybePresent(int64_t deadline) {
  if (open_ && Dirty() && pacer_.MayPresent(NowNs(), deadline)) Present();
}

int64_t WebBackend::NextPresentAt() const { return Dirty() ? pacer_.EarliestPresent() : 0; }

void WebBackend::WaitUntil(int64_t t) {
  const int64_t rest = t - NowNs();
  torvane_wait(rest <= 0 ? 0 : static_cast<int>((rest + FramePacer::kMs - 1) / FramePacer::kMs));
}

bool WebBackend::SettleScript() {
  while (next_ < script_.size()) {
    const ScriptItem& it = script_[next_];
    if (it.kind == ScriptItem::kByte) return true;
    if (it.kind == ScriptItem::kSnap) {
      Present();
      torvane_snap(it.path.c_str());
    } else if (it.kind == ScriptItem::kDump) {
      if (dump_) dump_(it.path);
      torvane_files();
    } else if (it.kind == ScriptItem::kWait) {
      if (!script_wait_started_) {
        script_wait_started_ = true;
        script_wait_until_ = NowNs() + static_cast<int64_t>(it.value) * FramePacer::kMs;
      }
      if (NowNs() < script_wait_until_) return false;
      script_wait_started_ = false;
    }
    ++next_;
  }
  return false;
}

bool WebBackend::HaveKey() {
  // Keys typed on the page while the script plays wait for it to end.
  if (SettleScript()) return true;
  if (next_ < script_.size()) return false;
  if (!keys_.empty()) return true;
  for (std::size_t i = 0; i < snaps_after_key_.size();) {
    if (snaps_after_key_[i].key_seen) {
      Present();
      torvane_snap(snaps_after_key_[i].name.c_str());
      snaps_after_key_.erase(snaps_after_key_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return false;
}

int WebBackend::TakeKey() {
  pacer_.NotIdle();
  if (next_ < script_.size()) return script_[next_++].value;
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
    if (script_wait_started_ && (wake == 0 || script_wait_until_ < wake)) wake = script_wait_until_;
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
