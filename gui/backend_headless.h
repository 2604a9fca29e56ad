// The headless backend: a scripted keyboard and a virtual clock; nothing real is waited for.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/keyscript.h"

class HeadlessBackend : public Backend {
 public:
  // dump writes the design model to a file; it is called for the script's <dump NAME> items.
  explicit HeadlessBackend(std::vector<ScriptItem> script = {},
                           std::function<void(const std::string&)> dump = nullptr);

  // Appends more script to what is left (tests feed keys step by step).
  void Feed(const std::vector<ScriptItem>& more);
  // Parses and appends; aborts the test run on a malformed script.
  void Feed(const std::string& script);
  bool ScriptUsedUp() const { return next_ >= script_.size(); }
  // Key bytes still waiting in the script.
  std::size_t PendingKeys() const;

  bool Open(const Framebuffer* fb) override;
  void Close() override {}
  bool KeyWaiting() override;
  int ReadKeyByte() override;
  void Delay(int ms) override { now_ += static_cast<uint64_t>(ms < 0 ? 0 : ms); }
  void Sound(int hz) override;
  void NoSound() override { tone_ = 0; }
  uint64_t NowMs() override { return now_; }

  // What the speaker did: the tone now sounding (0 for none) and every tone started so far.
  int Tone() const { return tone_; }
  const std::vector<int>& Tones() const { return tones_; }
  // Snapshot files that could not be written.
  int FailedSnaps() const { return failed_snaps_; }

 private:
  // Carries out the snapshots and dumps at the front and the waits that have run out.
  void Settle();

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::function<void(const std::string&)> dump_;
  const Framebuffer* fb_ = nullptr;
  uint64_t now_ = 0;
  bool wait_started_ = false;
  uint64_t wait_until_ = 0;
  int tone_ = 0;
  std::vector<int> tones_;
  int failed_snaps_ = 0;
};
