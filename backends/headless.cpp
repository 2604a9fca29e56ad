// Headless backend: key bytes from a script, time that passes only when the program waits.
#include "backends/headless.h"

#include "backends/png_io.h"

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, DumpFn dump) : dump_(std::move(dump)) {
  player_.Feed(script);
}

HeadlessBackend::HeadlessBackend(std::unique_ptr<ScriptSource> source, DumpFn dump)
    : player_(this, std::move(source)), dump_(std::move(dump)) {}

bool HeadlessBackend::Feed(const std::string& script, std::string* error) {
  std::vector<ScriptItem> items;
  if (!ParseKeyScript(script, &items, error)) return false;
  Feed(items);
  return true;
}

bool HeadlessBackend::Open(const Framebuffer* fb) {
  fb_ = fb;
  return true;
}

bool HeadlessBackend::Snap(const std::string& path, std::string* error) {
  if (fb_ != nullptr) return WritePng(*fb_, path, error);
  *error = "no screen yet";
  return false;
}

bool HeadlessBackend::Dump(const std::string& path, std::string* error) { return !dump_ || dump_(path, error); }

bool HeadlessBackend::KeyWaiting() {
  const ScriptPlayer::Next next = player_.Settle();
  if (next == ScriptPlayer::Next::kEnd) throw ProgramEnd{};
  return next == ScriptPlayer::Next::kKey;
}

int HeadlessBackend::ReadKeyByte() {
  for (;;) {
    switch (player_.Settle()) {
      case ScriptPlayer::Next::kKey:
        return player_.TakeKey();
      case ScriptPlayer::Next::kEnd:
        throw ProgramEnd{};
      case ScriptPlayer::Next::kWait:
        now_ = player_.WaitEndMs();  // a blocking read sits out the wait
        break;
    }
  }
}

void HeadlessBackend::Sound(int hz) {
  tone_ = hz;
  tones_.push_back(hz);
}
