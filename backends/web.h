// The browser backend: the screen in a canvas, keys from the page, real time through Asyncify, a
// square-wave tone through Web Audio. Built with Emscripten only.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "backends/damage_bands.h"
#include "backends/frame_pacer.h"
#include "backends/script_player.h"

class WebBackend : public Backend, private ScriptPlayer::Host {
 public:
  // script (none: no script) is played first, as typed keys; the page's own keys follow. dump writes
  // the design model to a file for the script's <dump NAME> items.
  WebBackend(std::unique_ptr<ScriptSource> script, DumpFn dump);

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
  // hook runs each time the program has taken the keys that came (the script's or the page's) and
  // looks for another; never while it waits with no new key.
  void AfterKeys(std::function<void()> hook) { after_keys_ = std::move(hook); }

 private:
  // What the script player is given: the page's clock, the canvas, the dump, standard error.
  uint64_t ScriptClockMs() override { return NowMs(); }
  bool Snap(const std::string& path, std::string* error) override;
  bool Dump(const std::string& path, std::string* error) override;
  void Report(const std::string& failure) override;

  // True when a key byte waits, the script's before the page's; when none does, does what waits for
  // the program to have taken every key.
  bool HaveKey();
  int TakeKey();
  void KeysTaken();
  bool Dirty() const;
  // Hands the page the rows that changed since the last present, and the words shown when they changed.
  void Present();
  void TellWords();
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
  ScreenRows shown_ = {};       // the screen as last handed to the page
  uint64_t shown_generation_ = 0;
  bool shown_any_ = false;
  std::string words_;  // as last handed to the page
  int64_t opened_at_ = 0;
  FramePacer pacer_{0};

  ScriptPlayer player_{this};
  ScriptPlayer::Next script_next_ = ScriptPlayer::Next::kEnd;
  DumpFn dump_;
  std::deque<uint8_t> keys_;
  bool keys_taken_ = false;  // since after_keys_ last ran
  std::function<void()> after_keys_;
  struct PendingSnap {
    std::string name;
    bool key_seen;
  };
  std::vector<PendingSnap> snaps_after_key_;
};
