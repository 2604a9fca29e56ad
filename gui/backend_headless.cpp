// Headless backend: key bytes from a script, time that passes only when the program waits.
#include "gui/backend_headless.h"

#include <cstdio>
#include <cstdlib>

#include "gui/png_io.h"

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, std::function<void(const std::string&)> dump)
    : script_(std::move(script)), dump_(std::move(dump)) {}

void HeadlessBackend::Feed(const std::vector<ScriptItem>& more) { script_.insert(script_.end(), more.begin(), more.end()); }

void HeadlessBackend::Feed(const std::string& script) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseKeyScript(script, &items, &error)) {
    std::fprintf(stderr, "bad key script: %s\n", error.c_str());
    std::abort();
  }
  Feed(items);
}

std::size_t HeadlessBackend::PendingKeys() const {
  std::size_t n = 0;
  for (std::size_t i = next_; i < script_.size(); ++i) n += script_[i].kind == ScriptItem::kByte;
  return n;
}

bool HeadlessBackend::Open(const Framebuffer* fb) {
  fb_ = fb;
  return true;
}

void HeadlessBackend::Settle() {
  while (next_ < script_.size()) {
    const ScriptItem& it = script_[next_];
    if (it.kind == ScriptItem::kSnap) {
      if (fb_ == nullptr || !WritePng(*fb_, it.path)) ++failed_snaps_;
    } else if (it.kind == ScriptItem::kDump) {
      if (dump_) dump_(it.path);
    } else if (it.kind == ScriptItem::kWait) {
      if (!wait_started_) {
        wait_started_ = true;
        wait_until_ = now_ + static_cast<uint64_t>(it.value);
      }
      if (now_ < wait_until_) return;
      wait_started_ = false;
    } else {
      return;
    }
    ++next_;
  }
}

bool HeadlessBackend::KeyWaiting() {
  Settle();
  if (next_ >= script_.size()) throw ProgramEnd{};
  return script_[next_].kind == ScriptItem::kByte;
}

int HeadlessBackend::ReadKeyByte() {
  for (;;) {
    Settle();
    if (next_ >= script_.size()) throw ProgramEnd{};
    const ScriptItem& it = script_[next_];
    if (it.kind == ScriptItem::kByte) {
      ++next_;
      return it.value;
    }
    now_ = wait_until_;  // a blocking read sits out the wait
  }
}

void HeadlessBackend::Sound(int hz) {
  tone_ = hz;
  tones_.push_back(hz);
}
