// The histogram diff as git computes it (xhistogram.c), with git's classic fallback: the shortest edit
// script of dtl over the lines that can pair at all.
#include "codegen/line_diff.h"

#include "codegen/dtl_quiet.h"

#include <algorithm>

namespace {
// A region whose only shared lines occur more often than this in the base part is left to the
// shortest edit script, as git leaves it.
constexpr std::size_t kMaxChain = 64;
// git's bounds for lines with many partners (xprepare.c): the window looked at around such a line, and
// how many of its neighbours must have no partner for it to be set aside too.
constexpr std::size_t kMaxEqLimit = 1024, kSimScanWindow = 100, kKeptRun = 4;

// git's rough square root: a power of two near it.
std::size_t RoughRoot(std::size_t n) {
  std::size_t v = 0;
  for (; n > 0; n >>= 2) v = v ? v << 1 : 1;
  return v;
}

// What a line is to the shortest edit script: no partner in the other file, some, or many.
enum Partners : char { kNone = 0, kSome = 1, kMany = 2 };

// For each line with many partners, whether it stands among lines without one and is set aside with
// them (git's xdl_clean_mmatch: the runs of lines with none or many on either side, within a window,
// must both hold a line with none, and those with none must be most of them). Counted from prefix sums,
// so that a file of frequent lines costs no more than any other.
class AmongUnpaired {
 public:
  explicit AmongUnpaired(const std::vector<char>& dis)
      : n_(dis.size()), none_(n_ + 1, 0), many_(n_ + 1, 0), left_(n_), right_(n_) {
    for (std::size_t k = 0; k < n_; ++k) {
      none_[k + 1] = none_[k] + (dis[k] == kNone);
      many_[k + 1] = many_[k] + (dis[k] == kMany);
      left_[k] = k == 0 ? 0 : dis[k - 1] == kSome ? k : left_[k - 1];
    }
    for (std::size_t k = n_; k-- > 0;) right_[k] = k + 1 == n_ ? k : dis[k + 1] == kSome ? k : right_[k + 1];
  }
  bool operator()(std::size_t i) const {
    const std::size_t lo = std::max(i > kSimScanWindow ? i - kSimScanWindow : 0, left_[i]);
    const std::size_t hi = std::min(std::min(n_ - 1, i + kSimScanWindow), right_[i]);
    const std::size_t none0 = none_[i] - none_[lo], none1 = none_[hi + 1] - none_[i + 1];
    if (none0 == 0 || none1 == 0) return false;
    const std::size_t many = 2 + many_[i] - many_[lo] + many_[hi + 1] - many_[i + 1];
    return many * kKeptRun < many + none0 + none1;
  }

 private:
  std::size_t n_;
  std::vector<std::size_t> none_, many_, left_, right_;
};

// The lines of one side that the shortest edit script looks at: those with a partner on the other
// side, less those with many (by the length of the whole, whole lines) that stand among lines with none
// (git's xdl_cleanup_records).
std::vector<std::size_t> Kept(const std::vector<int>& x, std::size_t x0, std::size_t x1, std::size_t whole,
                              const std::vector<std::size_t>& otherCount) {
  const std::size_t many = std::min(RoughRoot(whole), kMaxEqLimit);
  std::vector<char> dis(x1 - x0);
  for (std::size_t i = x0; i < x1; ++i) {
    const std::size_t n = otherCount[x[i]];
    dis[i - x0] = n == 0 ? kNone : n >= many ? kMany : kSome;
  }
  std::vector<std::size_t> kept;
  const AmongUnpaired among(dis);
  for (std::size_t i = 0; i < dis.size(); ++i)
    if (dis[i] == kSome || (dis[i] == kMany && !among(i))) kept.push_back(x0 + i);
  return kept;
}


// The histogram diff of two sequences, as changed marks on each.
class Differ {
 public:
  Differ(const std::vector<int>& A, const std::vector<int>& B, std::size_t Distinct)
      : a_(A), b_(B), changedA_(A.size(), 1), changedB_(B.size(), 1), head_(Distinct, -1), count_(Distinct, 0),
        countB_(Distinct, 0), next_(A.size(), -1) {}

  void Run() {
    pending_.push_back({0, a_.size(), 0, b_.size()});
    while (!pending_.empty()) {
      const Region r = pending_.back();
      pending_.pop_back();
      Histogram(r);
    }
  }
  const std::vector<char>& ChangedA() const { return changedA_; }
  const std::vector<char>& ChangedB() const { return changedB_; }

 private:
  struct Region {
    std::size_t A0, A1, B0, B1;
  };

  void Pair(std::size_t i, std::size_t j) { changedA_[i] = changedB_[j] = 0; }

  // Lines alike at either end pair at once.
  void Trim(Region* r) {
    while (r->A0 < r->A1 && r->B0 < r->B1 && a_[r->A0] == b_[r->B0]) Pair(r->A0++, r->B0++);
    while (r->A0 < r->A1 && r->B0 < r->B1 && a_[r->A1 - 1] == b_[r->B1 - 1]) Pair(--r->A1, --r->B1);
  }

  void Histogram(Region r) {
    for (;;) {
      Trim(&r);
      if (r.A0 == r.A1 || r.B0 == r.B1) return;
      // The base part's lines, each with its occurrences, first to last.
      std::vector<int> touched;
      for (std::size_t i = r.A1; i-- > r.A0;) {
        const int id = a_[i];
        if (count_[id]++ == 0) touched.push_back(id);
        next_[i] = head_[id];
        head_[id] = static_cast<long>(i);
      }
      // The longest run of lines alike on both sides that holds the rarest line (git's try_lcs).
      std::size_t rarest = kMaxChain + 1, bestA = 0, bestB = 0, bestEnd = 0;
      bool found = false, common = false;
      for (std::size_t bp = r.B0; bp < r.B1;) {
        std::size_t bNext = bp + 1;
        const int id = b_[bp];
        if (head_[id] < 0) {
          bp = bNext;
          continue;
        }
        common = true;
        const std::size_t cnt = count_[id];
        if (cnt > rarest) {
          bp = bNext;
          continue;
        }
        for (long at = head_[id]; at >= 0;) {
          std::size_t as = static_cast<std::size_t>(at), bs = bp, ae = as, be = bp, rc = cnt;
          long np = next_[as];
          while (r.A0 < as && r.B0 < bs && a_[as - 1] == b_[bs - 1]) {
            --as, --bs;
            if (rc > 1) rc = std::min(rc, count_[a_[as]]);
          }
          while (ae + 1 < r.A1 && be + 1 < r.B1 && a_[ae + 1] == b_[be + 1]) {
            ++ae, ++be;
            if (rc > 1) rc = std::min(rc, count_[a_[ae]]);
          }
          if (bNext <= be) bNext = be + 1;
          if ((found ? bestEnd - bestA : 0) < ae - as || rc < rarest) {
            bestA = as, bestB = bs, bestEnd = ae, rarest = rc, found = true;
          }
          while (np >= 0 && static_cast<std::size_t>(np) <= ae) np = next_[static_cast<std::size_t>(np)];
          at = np;
        }
        bp = bNext;
      }
      for (int id : touched) head_[id] = -1, count_[id] = 0;
      if (common && rarest > kMaxChain) return Classic(r);
      if (!found) return;  // nothing alike: every line changed
      for (std::size_t i = bestA, j = bestB; i <= bestEnd; ++i, ++j) Pair(i, j);
      pending_.push_back({r.A0, bestA, r.B0, bestB});
      r = {bestEnd + 1, r.A1, bestB + (bestEnd - bestA) + 1, r.B1};
    }
  }

  void Classic(const Region& r) {
    for (std::size_t i = r.A0; i < r.A1; ++i) ++count_[a_[i]];
    for (std::size_t j = r.B0; j < r.B1; ++j) ++countB_[b_[j]];
    const std::vector<std::size_t> keptA = Kept(a_, r.A0, r.A1, r.A1 - r.A0, countB_),
                                    keptB = Kept(b_, r.B0, r.B1, r.B1 - r.B0, count_);
    for (std::size_t i = r.A0; i < r.A1; ++i) count_[a_[i]] = 0;
    for (std::size_t j = r.B0; j < r.B1; ++j) countB_[b_[j]] = 0;
    std::vector<int> sa, sb;
    for (std::size_t i : keptA) sa.push_back(a_[i]);
    for (std::size_t j : keptB) sb.push_back(b_[j]);
    if (sa.empty() || sb.empty()) return;
    dtl::Diff<int> diff(sa, sb);
    diff.compose();
    std::size_t i = 0, j = 0;
    for (const auto& step : diff.getSes().getSequence()) {
      if (step.second.type == dtl::SES_COMMON) Pair(keptA[i++], keptB[j++]);
      else if (step.second.type == dtl::SES_DELETE) ++i;
      else ++j;
    }
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  std::vector<char> changedA_, changedB_;
  std::vector<long> head_;
  std::vector<std::size_t> count_, countB_;
  std::vector<long> next_;
  std::vector<Region> pending_;
};
// Each run of changed lines moved as far down as lines alike allow, joining the runs it meets, as
// git's xdl_change_compact places them when nothing else decides.
void Compact(const std::vector<int>& x, std::vector<char>& changed) {
  const std::size_t n = x.size();
  for (std::size_t start = 0; start < n;) {
    if (!changed[start]) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < n && changed[end]) ++end;
    for (std::size_t size = 0; size != end - start;) {
      size = end - start;
      while (start > 0 && x[start - 1] == x[end - 1]) {
        changed[--start] = 1, changed[--end] = 0;
        while (start > 0 && changed[start - 1]) --start;
      }
      while (end < n && x[start] == x[end]) {
        changed[start++] = 0, changed[end++] = 1;
        while (end < n && changed[end]) ++end;
      }
    }
    start = end;
  }
}

std::vector<Hunk> Hunks(const std::vector<char>& changedA, const std::vector<char>& changedB) {
  std::vector<Hunk> hunks;
  std::size_t i = 0, j = 0;
  while (i < changedA.size() || j < changedB.size()) {
    if (i < changedA.size() && j < changedB.size() && !changedA[i] && !changedB[j]) {
      ++i, ++j;
      continue;
    }
    const std::size_t i0 = i, j0 = j;
    while (i < changedA.size() && changedA[i]) ++i;
    while (j < changedB.size() && changedB[j]) ++j;
    hunks.push_back({i0, i, j0, j});
  }
  return hunks;
}

}  // namespace

std::vector<Hunk> LineChanges(const std::vector<int>& Base, const std::vector<int>& Side, std::size_t Distinct) {
  std::vector<char> changedBase(Base.size(), 1), changedSide(Side.size(), 1);
  std::size_t a0 = 0, a1 = Base.size(), b0 = 0, b1 = Side.size();
  while (a0 < a1 && b0 < b1 && Base[a0] == Side[b0]) changedBase[a0++] = changedSide[b0++] = 0;
  while (a0 < a1 && b0 < b1 && Base[a1 - 1] == Side[b1 - 1]) changedBase[--a1] = changedSide[--b1] = 0;
  // Lines without a partner cannot pair, and frequent lines among them are no anchor: the histogram
  // runs on the rest (git sets them aside before its classic diff; here before either).
  std::vector<std::size_t> inBase(Distinct, 0), inSide(Distinct, 0);
  for (std::size_t i = a0; i < a1; ++i) ++inBase[Base[i]];
  for (std::size_t j = b0; j < b1; ++j) ++inSide[Side[j]];
  const std::vector<std::size_t> keptBase = Kept(Base, a0, a1, Base.size(), inSide),
                                    keptSide = Kept(Side, b0, b1, Side.size(), inBase);
  std::vector<int> base, side;
  for (std::size_t i : keptBase) base.push_back(Base[i]);
  for (std::size_t j : keptSide) side.push_back(Side[j]);
  Differ differ(base, side, Distinct);
  differ.Run();
  for (std::size_t k = 0; k < keptBase.size(); ++k) changedBase[keptBase[k]] = differ.ChangedA()[k];
  for (std::size_t k = 0; k < keptSide.size(); ++k) changedSide[keptSide[k]] = differ.ChangedB()[k];
  Compact(Base, changedBase);
  Compact(Side, changedSide);
  return Hunks(changedBase, changedSide);
}
