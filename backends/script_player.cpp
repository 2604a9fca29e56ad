// Playing a key script: the items in order, waits on the host's clock.
#include "backends/script_player.h"

ScriptPlayer::ScriptPlayer(Host* host, std::unique_ptr<ScriptSource> source)
    : host_(host), source_(std::move(source)) {}

bool ScriptPlayer::ReadOne() {
  if (!source_) return false;
  ScriptItem it;
  std::string error;
  if (source_->Next(&it, &error)) {
    queue_.push_back(std::move(it));
    return true;
  }
  if (!error.empty()) host_->Report("key script: " + error);
  source_.reset();
  return false;
}

void ScriptPlayer::DrainSource() {
  while (ReadOne()) {
  }
}

bool ScriptPlayer::Front() { return !queue_.empty() || ReadOne(); }

void ScriptPlayer::Feed(const std::vector<ScriptItem>& more) {
  DrainSource();  // what is fed comes after the whole of an earlier source
  queue_.insert(queue_.end(), more.begin(), more.end());
}

ScriptPlayer::Next ScriptPlayer::Settle() {
  while (Front()) {
    const ScriptItem& it = queue_.front();
    std::string error;
    switch (it.kind) {
      case ScriptItem::kByte:
        return Next::kKey;
      case ScriptItem::kSnap:
        if (!host_->Snap(it.path, &error)) host_->Report("cannot write " + it.path + ": " + error);
        break;
      case ScriptItem::kDump:
        if (!host_->Dump(it.path, &error)) host_->Report("cannot write " + it.path + ": " + error);
        break;
      case ScriptItem::kWait:
        if (!wait_started_) {
          wait_started_ = true;
          wait_until_ = host_->ScriptClockMs() + static_cast<uint64_t>(it.value);
        }
        if (host_->ScriptClockMs() < wait_until_) return Next::kWait;
        wait_started_ = false;
        break;
    }
    queue_.pop_front();
  }
  return Next::kEnd;
}

int ScriptPlayer::TakeKey() {
  const int b = queue_.front().value;
  queue_.pop_front();
  return b;
}

bool ScriptPlayer::UsedUp() { return !Front(); }

std::size_t ScriptPlayer::PendingKeys() const {
  std::size_t n = 0;
  for (const ScriptItem& it : queue_) n += it.kind == ScriptItem::kByte;
  return n;
}

std::vector<std::string> ScriptPlayer::TakeUnperformed() {
  DrainSource();
  std::vector<std::string> left;
  for (const ScriptItem& it : queue_)
    if (it.kind == ScriptItem::kSnap || it.kind == ScriptItem::kDump)
      left.push_back(std::string(it.kind == ScriptItem::kSnap ? "<snap " : "<dump ") + it.path + ">");
  queue_.clear();
  return left;
}
