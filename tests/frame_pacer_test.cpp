// Frame pacing and wait timing of the window backend, on times the test gives it.
#include "backends/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMs = FramePacer::kMs;
constexpr int64_t kT0 = 1000 * FramePacer::kSecond;  // any start will do

TEST(FramePacer, AFirstPictureMayShowAtOnce) {
  const FramePacer p(kT0);
  EXPECT_TRUE(p.MayPresent(kT0, 0));
  EXPECT_LE(p.EarliestPresent(), kT0);
}

TEST(FramePacer, PresentsAreAFrameApartUnlessAKeyIsAnswered) {
  FramePacer p(kT0);
  p.Presented(kT0, kT0 + 1 * kMs);
  EXPECT_EQ(p.EarliestPresent(), kT0 + FramePacer::kFrame);
  EXPECT_FALSE(p.MayPresent(kT0 + FramePacer::kFrame - 1, 0));
  EXPECT_TRUE(p.MayPresent(kT0 + FramePacer::kFrame, 0));
  p.KeyArrived();
  EXPECT_EQ(p.EarliestPresent(), kT0 + FramePacer::kKeyAnswerGap);
  // A present uses up the key's claim.
  p.Presented(kT0 + 3 * kMs, kT0 + 4 * kMs);
  EXPECT_EQ(p.EarliestPresent(), kT0 + 3 * kMs + FramePacer::kFrame);
}

TEST(FramePacer, NeverMoreThanSixtyPresentsInASecond) {
  FramePacer p(kT0);
  // Sixty answers to keys, 2 ms apart.
  int64_t t = kT0;
  for (int i = 0; i < FramePacer::kFramesPerSecond; ++i) {
    p.KeyArrived();
    ASSERT_TRUE(p.MayPresent(t, 0)) << "present " << i;
    p.Presented(t, t);
    t = p.EarliestPresent();
  }
  // The sixty-first waits until a second after the first.
  p.KeyArrived();
  EXPECT_EQ(p.EarliestPresent(), kT0 + FramePacer::kSecond);
}

TEST(FramePacer, APresentBeforeADeadlineMayOverrunItOnlyALittle) {
  FramePacer p(kT0);
  // The cost estimate follows what presents took: three quarters old, one quarter new.
  EXPECT_EQ(p.PresentCost(), FramePacer::kFirstPresentCost);
  p.Presented(kT0 - FramePacer::kSecond, kT0 - FramePacer::kSecond + 6 * kMs);
  EXPECT_EQ(p.PresentCost(), (3 * FramePacer::kFirstPresentCost + 6 * kMs) / 4);
  const int64_t cost = p.PresentCost();
  const int64_t deadline = kT0 + 20 * kMs;
  EXPECT_TRUE(p.MayPresent(deadline + FramePacer::kPresentLag - cost, deadline));
  EXPECT_FALSE(p.MayPresent(deadline + FramePacer::kPresentLag - cost + 1, deadline));
  EXPECT_TRUE(p.MayPresent(deadline + 100 * kMs, 0));  // without a deadline, any time
}

TEST(FramePacer, DelaysRunOnATimelineThatForgivesOnlySmallLags) {
  FramePacer p(kT0);
  struct Step {
    int64_t now;  // when the Delay is entered
    int ms;
    int64_t end;
  };
  const Step steps[] = {
      {kT0, 100, kT0 + 100 * kMs},
      // Entered 3 ms late: the time is won back.
      {kT0 + 103 * kMs, 50, kT0 + 150 * kMs},
      // Entered early (the last Delay ended ahead): still on from the timeline.
      {kT0 + 140 * kMs, 10, kT0 + 160 * kMs},
      // Exactly the greatest lag that is won back.
      {kT0 + 160 * kMs + FramePacer::kMaxLag, 5, kT0 + 165 * kMs},
      // Further behind: afresh from now.
      {kT0 + 200 * kMs, 5, kT0 + 205 * kMs},
      {kT0 + 205 * kMs, -7, kT0 + 205 * kMs},  // a negative wait is none
  };
  for (const Step& s : steps) {
    EXPECT_EQ(p.DelayEnd(s.now, s.ms), s.end) << "entered at +" << (s.now - kT0) / kMs << " ms";
    p.DelayDone(s.end);
  }
}

TEST(FramePacer, ShortWaitsSleepLongOnesWatchTheWindow) {
  struct Case {
    int64_t rest;
    FramePacer::Wait::Kind kind;
    int event_ms;
  };
  const Case cases[] = {
      {-5 * kMs, FramePacer::Wait::kNone, 0},
      {0, FramePacer::Wait::kNone, 0},
      {1, FramePacer::Wait::kSleep, 0},
      {FramePacer::kShortWait, FramePacer::Wait::kSleep, 0},
      // Longer: the window system waits in whole milliseconds, half a short wait less.
      {FramePacer::kShortWait + 1, FramePacer::Wait::kEvents, 6},
      {100 * kMs, FramePacer::Wait::kEvents, 94},
  };
  for (const Case& c : cases) {
    const FramePacer::Wait w = FramePacer::PlanWait(kT0, kT0 + c.rest);
    EXPECT_EQ(w.kind, c.kind) << c.rest;
    EXPECT_EQ(w.event_ms, c.event_ms) << c.rest;
  }
}

TEST(FramePacer, OnlyRepeatedEmptyPollsOverAnUnchangedScreenNap) {
  FramePacer p(kT0);
  EXPECT_FALSE(p.NapAfterEmptyPoll(5));  // a first poll
  EXPECT_TRUE(p.NapAfterEmptyPoll(5));   // again, nothing drawn since
  EXPECT_TRUE(p.NapAfterEmptyPoll(5));
  EXPECT_FALSE(p.NapAfterEmptyPoll(6));  // something was drawn
  EXPECT_TRUE(p.NapAfterEmptyPoll(6));
  p.NotIdle();                           // a key read, a Delay
  EXPECT_FALSE(p.NapAfterEmptyPoll(6));
  EXPECT_TRUE(p.NapAfterEmptyPoll(6));
}

}  // namespace
