// When the window backend presents, sleeps and ends its waits, decided from times it is given
// (nanoseconds on a monotonic clock), so that the rules run without a clock or a window.
#pragma once
#include <cstdint>

class FramePacer {
 public:
  static constexpr int64_t kMs = 1000000;
  static constexpr int64_t kSecond = 1000 * kMs;
  static constexpr int kFramesPerSecond = 60;
  // Presents are at least this far apart...
  static constexpr int64_t kFrame = kSecond / kFramesPerSecond;
  // ...except that an answer to a key may follow the last frame this soon, while the last second
  // held fewer than kFramesPerSecond.
  static constexpr int64_t kKeyAnswerGap = 2 * kMs;
  // A Delay whose timeline has fallen further behind than this starts afresh from now.
  static constexpr int64_t kMaxLag = 10 * kMs;
  // A present may leave the timeline this far behind; the following waits win the time back.
  static constexpr int64_t kPresentLag = 5 * kMs;
  // Waits up to this long just sleep; longer ones also wake for window events.
  static constexpr int64_t kShortWait = 12 * kMs;
  // The first guess at what one present costs.
  static constexpr int64_t kFirstPresentCost = 2 * kMs;

  // Starts at now with no frame shown for a second.
  explicit FramePacer(int64_t now);

  // A key arrived: its answer need not wait out the frame.
  void KeyArrived() { key_since_present_ = true; }
  // The earliest time at which the next present may start.
  int64_t EarliestPresent() const;
  // True when a present of a new picture may start at now. With a deadline (not 0) it must also be
  // expected to end by deadline + kPresentLag.
  bool MayPresent(int64_t now, int64_t deadline) const;
  // A present ran from start to end.
  void Presented(int64_t start, int64_t end);
  int64_t PresentCost() const { return present_cost_; }

  // The end of a Delay of ms entered at now: on from where the last one ended, so that a run of waits
  // keeps its total, unless that lies too far back.
  int64_t DelayEnd(int64_t now, int ms) const;
  // A Delay ran its course to end.
  void DelayDone(int64_t end) { timeline_ = end; }

  // How to wait from now until t.
  struct Wait {
    enum Kind { kNone, kSleep, kEvents } kind;  // nothing left; a precise sleep; the window system's wait
    int event_ms;                               // for kEvents: how long the window system may wait
  };
  static Wait PlanWait(int64_t now, int64_t t);

  // Called by each poll for keys that found none, with the screen's generation: true when the poller
  // should nap (it polls again with nothing new drawn since its last poll).
  bool NapAfterEmptyPoll(uint64_t generation);
  // Anything but an empty poll ends a run of them.
  void NotIdle() { idle_polls_ = 0; }

 private:
  int64_t last_present_;
  int64_t recent_[kFramesPerSecond];  // the starts of the last presents, oldest at recent_next_
  int recent_next_ = 0;
  bool key_since_present_ = false;
  int64_t present_cost_ = kFirstPresentCost;  // a running estimate
  int64_t timeline_;                         // where the last Delay ended
  int idle_polls_ = 0;
  uint64_t idle_generation_ = 0;
};
