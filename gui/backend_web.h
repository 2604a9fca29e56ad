// The browser backend: the screen in a canvas, keys from the page, real time through Asyncify, a
// square-wave tone through Web Audio. Built with Emscripten only.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/backend.h"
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
  bool HaveKey();
  int TakeKey();
  bool Dirty() const;
  double EarliestPresent() const;
  void Present();
  void MaybePresent();
  // Sleeps until t (ms on the page's clock) or until a key comes, giving the page its turn.
  void WaitUntil(double t);

  const Framebuffer* fb_ = nullptr;
  bool open_ = false;
  std::vector<uint32_t> rgba_;
  uint64_t shown_generation_ = 0;
  bool shown_any_ = false;
  double opened_at_ = 0;
  double last_present_ = 0;
  bool key_since_present_ = false;
  double timeline_ = 0;
  int idle_polls_ = 0;
  uint64_t idle_generation_ = 0;

  std::vector<ScriptItem> script_;
  std::function<void(const std::string&)> dump_;
  std::size_t next_ = 0;
  bool script_wait_started_ = false;
  double script_wait_until_ = 0;
  std::deque<uint8_t> keys_;
  struct PendingSnap {
    std::string name;
    bool key_seen;
  };
  std::vector<PendingSnap> snaps_after_key_;
};
