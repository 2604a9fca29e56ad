// The browser backend: the screen in a canvas, keys from the page, real time through Asyncify, a
// square-wave tone through Web Audio. Built with Emscripten only.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/frame_pacer.h"
#include "gui/keyscript.h"

class WebBackend : public Backend {
 public:
  // script is played first, as typed keys; the page's own keys follow. dump writes the design model
  // to a file; it is called for the script's <dump NAME> items.
  explicit WebBackend(std::vector<ScriptItem> script = {},
                      std::function<void(const std::string&)> dump = nullptr);

  bool Open(const Framebuffer* fb) override;
  void Close() override;
  bool KeyWaiting() override;
  int ReadKeyByte() override;
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  uint64_t NowMs() override;

  // A key press from the page; returns true when the browser must not act on it too.
  bool KeyDown(const char* key, const char* code, unsigned mods);
  // After the next key press, takes a snapshot named name when the program has taken every key and
  // looks for another, as a key script's <snap NAME> after that key would.
  void SnapAfterNextKey(const std::string& name) { snaps_after_key_.push_back({name, false}); }

 private:
  // Carries out the script's snapshots, dumps and waits at its front; true when a byte is next.
  bool SettleScript();
  // True when a key byte waits, the script's before the page's; when none does, takes the snapshots
  // that wait for that.
  bool HaveKey();
  int TakeKey();
  bool Dirty() const;
  void Present();
  // Presents when something new waits and the frame rate allows it; with a deadline (not 0) only when
  // the present leaves a Delay's timeline at most a little behind.
  void MaybePresent(int64_t deadline);
  // When the next present is due, or 0 when nothing new waits.
  int64_t NextPresentAt() const;
  // Sleeps until t (ns on the page's clock) or until a key comes, giving the page its turn.
  void WaitUntil(int64_t t);

  const Framebuffer* fb_ = nullptr;
  bool open_ = false;
  uint32_t colours_[16] = {};  // the palette as canvas pixels
  std::vector<uint32_t> rgba_;  // the screen as canvas pixels
  uint64_t shown_generation_ = 0;
  bool shown_any_ = false;
  int64_t opened_at_ = 0;
  FramePacer pacer_{0};

  std::vector<ScriptItem> script_;
  std::function<void(const std::string&)> dump_;
  std::size_t next_ = 0;
  bool script_wait_started_ = false;
  int64_t script_wait_until_ = 0;
  std::deque<uint8_t> keys_;
  struct PendingSnap {
    std::string name;
    bool key_seen;
  };
  std::vector<PendingSnap> snaps_after_key_;
};
