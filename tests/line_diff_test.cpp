// The line diff under the merge: its hunks always turn the base into the side, and it aligns on the
// rare lines, not on the first of many alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "codegen/line_diff.h"

namespace {
// The base with the hunks applied; empty hunks or hunks out of order make it fail.
bool Applied(const std::vector<int>& a, const std::vector<int>& b, const std::vector<Hunk>& hunks,
             std::vector<int>* out) {
  std::size_t i = 0, side = 0;
  for (const Hunk& h : hunks) {
    if (h.BaseBegin < i || h.BaseBegin > h.BaseEnd || (h.BaseBegin == h.BaseEnd && h.SideBegin == h.SideEnd))
      return false;
    side += h.BaseBegin - i;
    if (h.SideBegin != side) return false;
    for (; i < h.BaseBegin; ++i) out->push_back(a[i]);
    for (std::size_t j = h.SideBegin; j < h.SideEnd; ++j) out->push_back(b[j]);
    i = h.BaseEnd;
    side = h.SideEnd;
  }
  for (; i < a.size(); ++i) out->push_back(a[i]);
  return true;
}
}  // namespace

TEST(LineDiff, ItsHunksTurnTheBaseIntoTheSide) {
  const unsigned seed = 28;
  std::printf("line diff seed %u\n", seed);
  std::mt19937 rng(seed);
  for (int n = 0; n < 20000; ++n) {
    const int alpha = 1 + static_cast<int>(rng() % 8);
    std::vector<int> a(rng() % 40);
    for (int& x : a) x = static_cast<int>(rng() % static_cast<unsigned>(alpha));
    std::vector<int> b = a;
    for (int k = static_cast<int>(rng() % 8); k > 0; --k) {
      const int value = static_cast<int>(rng() % static_cast<unsigned>(alpha + 3));
      if (b.empty() || rng() % 3 == 0)
        b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % (b.size() + 1)), value);
      else if (rng() % 2)
        b.erase(b.begin() + static_cast<long>(rng() % b.size()));
      else
        b[rng() % b.size()] = value;
    }
    std::vector<int> out;
    ASSERT_TRUE(Applied(a, b, LineChanges(a, b, static_cast<std::size_t>(alpha + 3)), &out)) << "case " << n;
    ASSERT_EQ(out, b) << "case " << n;
  }
}

TEST(LineDiff, AlignsOnTheLinesThatOccurOnce) {
  // A routine (1, 2, 3) moved after the lines 0 ("end;", three times) and 4: the routine's own lines
  // stay paired, not the three alike.
  const std::vector<int> base = {1, 2, 3, 0, 0, 0, 4}, side = {4, 0, 0, 0, 1, 2, 3};
  const std::vector<Hunk> hunks = LineChanges(base, side, 5);
  ASSERT_EQ(hunks.size(), 2u);
  EXPECT_EQ(hunks[0].BaseBegin, 0u);
  EXPECT_EQ(hunks[0].BaseEnd, 0u);
  EXPECT_EQ(hunks[0].SideEnd, 4u) << "4 and the three 0 come first";
  EXPECT_EQ(hunks[1].BaseBegin, 3u);
  EXPECT_EQ(hunks[1].BaseEnd, 7u);
}

TEST(LineDiff, KeepsABlockWithItsOwnEnd) {
  // 0 stands for "end;", 9 for a blank line: a block whose lines moved right (10..12 became 20..22) ends
  // with an "end;" of its own; the one after the block (base line 5) is the same line, not the block's.
  const std::vector<int> base = {1, 10, 11, 12, 0, 9, 2, 0, 3};
  const std::vector<int> side = {1, 5, 20, 21, 22, 0, 0, 9, 2, 0, 3};
  const std::vector<Hunk> hunks = LineChanges(base, side, 23);
  ASSERT_EQ(hunks.size(), 1u);
  EXPECT_EQ(hunks[0].BaseBegin, 1u);
  EXPECT_EQ(hunks[0].BaseEnd, 4u);
  EXPECT_EQ(hunks[0].SideBegin, 1u);
  EXPECT_EQ(hunks[0].SideEnd, 6u) << "the block and its own end; are the change, the old end; stays";
}
