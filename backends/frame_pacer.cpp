// Frame pacing and wait timing of the window backend.
#include "backends/frame_pacer.h"

#include <algorithm>

FramePacer::FramePacer(int64_t now) : last_present_(now - kFrame), timeline_(now) {
  for (int64_t& t : recent_) t = now - kSecond;
}

int64_t FramePacer::EarliestPresent() const {
  const int64_t paced = last_present_ + (key_since_present_ ? kKeyAnswerGap : kFrame);
  return std::max(paced, recent_[recent_next_] + kSecond);
}

bool FramePacer::MayPresent(int64_t now, int64_t deadline) const {
  if (now < EarliestPresent()) return false;
  return deadline == 0 || now + present_cost_ <= deadline + kPresentLag;
}

void FramePacer::Presented(int64_t start, int64_t end) {
  present_cost_ = (3 * present_cost_ + (end - start)) / 4;
  last_present_ = start;
  recent_[recent_next_] = start;
  recent_next_ = (recent_next_ + 1) % kFramesPerSecond;
  key_since_present_ = false;
}

int64_t FramePacer::DelayEnd(int64_t now, int ms) const {
  const int64_t start = timeline_ < now - kMaxLag ? now : timeline_;
  return start + static_cast<int64_t>(std::max(ms, 0)) * kMs;
}

FramePacer::Wait FramePacer::PlanWait(int64_t now, int64_t t) {
  if (now >= t) return {Wait::kNone, 0};
  const int64_t rest = t - now;
  // The window system's wait has whole milliseconds; the last of them is left to the precise sleep.
  if (rest > kShortWait) return {Wait::kEvents, static_cast<int>((rest - kShortWait / 2) / kMs)};
  return {Wait::kSleep, 0};
}

bool FramePacer::NapAfterEmptyPoll(uint64_t generation) {
  if (generation == idle_generation_ && ++idle_polls_ > 1) return true;
  idle_generation_ = generation;
  idle_polls_ = 1;
  return false;
}
