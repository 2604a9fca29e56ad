// Headless backend: key bytes from a script, time that passes only when the program waits.
#include "gui/backend_headless.h"

#include "gui/png_io.h"

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, DumpFn dump)
    : queue_(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end())),
      dump_(std::move(dump)) {}

HeadlessBackend::HeadlessBackend(std::unique_ptr<ScriptSource> source, DumpFn dump)
    : source_(std::move(source)), dump_(std::move(dump)) {}

void HeadlessBackend::DrainSource() {
  while (source_) {
    ScriptItem it;
    std::string error;
    if (source_->Next(&it, &error)) {
      queue_.push_back(std::move(it));
      continue;
    }
    if (!error.empty()) failures_.push_back("key script: " + error);
    source_.reset();
  }
}

void HeadlessBackend::Feed(const std::vector<ScriptItem>& more) {
  DrainSource();  // what is fed comes after the whole of an earlier source
  queue_.insert(queue_.end(), more.begin(), more.end());
}

bool HeadlessBackend::Feed(const std::string& script, std::string* error) {
  std::vector<ScriptItem> items;
  if (!ParseKeyScript(script, &items, error)) return false;
  Feed(items);
  return true;
}

bool HeadlessBackend::Front() {
  if (!queue_.empty()) return true;
  if (!source_) return false;
  ScriptItem it;
  std::string error;
  if (source_->Next(&it, &error)) {
    queue_.push_back(std::move(it));
    return true;
  }
  if (!error.empty()) failures_.push_back("key script: " + error);
  source_.reset();
  return false;
}

bool HeadlessBackend::ScriptUsedUp() { return !Front(); }

std::size_t HeadlessBackend::PendingKeys() const {
  std::size_t n = 0;
  for (const ScriptItem& it : queue_) n += it.kind == ScriptItem::kByte;
  return n;
}

std::vector<std::string> HeadlessBackend::TakeUnperformed() {
  DrainSource();
  std::vector<std::string> left;
  for (const ScriptItem& it : queue_)
    if (it.kind == ScriptItem::kSnap || it.kind == ScriptItem::kDump)
      left.push_back(std::string(it.kind == ScriptItem::kSnap ? "<snap " : "<dump ") + it.path + ">");
  queue_.clear();
  return left;
}

// Only the pointer is kept, so the framebuffer must outlive every later Snap.
bool HeadlessBackend::Open(const Framebuffer* fb) {
  fb_ = fb;
  return true;
}

void HeadlessBackend::Settle() {
  while (Front()) {
    const ScriptItem& it = queue_.front();
    std::string error;
    if (it.kind == ScriptItem::kSnap) {
      if (fb_ == nullptr)
        failures_.push_back("cannot write " + it.path + ": no screen yet");
      else if (!WritePng(*fb_, it.path, &error))
        failures_.push_back("cannot write " + it.path + ": " + error);
    } else if (it.kind == ScriptItem::kDump) {
      if (dump_ && !dump_(it.path, &error)) failures_.push_back("cannot write " + it.path + ": " + error);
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
    queue_.pop_front();
  }
}

bool HeadlessBackend::KeyWaiting() {
  Settle();
  if (queue_.empty()) throw ProgramEnd{};
  return queue_.front().kind == ScriptItem::kByte;
}

int HeadlessBackend::ReadKeyByte() {
  for (;;) {
    Settle();
    if (queue_.empty()) throw ProgramEnd{};
    const ScriptItem& it = queue_.front();
    if (it.kind == ScriptItem::kByte) {
      const int b = it.value;
      queue_.pop_front();
      return b;
    }
    now_ = wait_until_;  // a blocking read sits out the wait
  }
}

// Records every call, even a repeated pitch; NoSound adds no entry.
void HeadlessBackend::Sound(int hz) {
  tone_ = hz;
  tones_.push_back(hz);
}
