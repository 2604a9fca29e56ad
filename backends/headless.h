// The headless backend: a scripted keyboard and a virtual clock; nothing real is waited for.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "backends/keyscript.h"
#include "backends/script_player.h"

class HeadlessBackend : public Backend, private ScriptPlayer::Host {
 public:
  // dump writes the design model to a file for the script's <dump NAME> items.
  explicit HeadlessBackend(std::vector<ScriptItem> script = {}, DumpFn dump = nullptr);
  // Takes its items from source as the program asks for them.
  HeadlessBackend(std::unique_ptr<ScriptSource> source, DumpFn dump);

  // Appends more script to what is left (tests feed keys step by step).
  void Feed(const std::vector<ScriptItem>& more) { player_.Feed(more); }
  // Parses and appends; a malformed script appends nothing and gives false with *error.
  bool Feed(const std::string& script, std::string* error = nullptr);
  bool ScriptUsedUp() { return player_.UsedUp(); }
  // Key bytes waiting in the items read so far.
  std::size_t PendingKeys() const { return player_.PendingKeys(); }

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
  // Each snapshot or dump that could not be written, and a malformed token met while running, as a
  // line of text.
  const std::vector<std::string>& Failures() const { return failures_; }
  // Reads the rest of the script: each snapshot and dump in it, which the program will never take.
  std::vector<std::string> TakeUnperformed() { return player_.TakeUnperformed(); }

 private:
  // What the player is given: the virtual clock, PNG snapshots, the dump, failures kept as lines.
  uint64_t ScriptClockMs() override { return now_; }
  bool Snap(const std::string& path, std::string* error) override;
  bool Dump(const std::string& path, std::string* error) override;
  void Report(const std::string& failure) override { failures_.push_back(failure); }

  ScriptPlayer player_{this};
  DumpFn dump_;
  const Framebuffer* fb_ = nullptr;
  uint64_t now_ = 0;
  int tone_ = 0;
  std::vector<int> tones_;
  std::vector<std::string> failures_;
};
