// The three-way merge: the line diffs from the base to each side, turned into the regions that git's
// merge writes.
#include "codegen/merge.h"

#include "codegen/line_diff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// One line of a file: its text without the line end, and the line end ("\n", "\r\n", or "" for a last
// line without one).
struct Line {
  std::string_view Text, End;
};

std::vector<Line> SplitLines(std::string_view s) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t nl = s.find('\n', at);
    if (nl == std::string_view::npos) {
      lines.push_back({s.substr(at), {}});
      break;
    }
    const std::size_t textEnd = nl > at && s[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back({s.substr(at, textEnd - at), s.substr(textEnd, nl + 1 - textEnd)});
    at = nl + 1;
  }
  return lines;
}

// The lines of the three files as numbers, one number for each distinct text, for the diff to compare.
class LineNumbers {
 public:
  std::vector<int> Of(const std::vector<Line>& lines) {
    std::vector<int> ids;
    ids.reserve(lines.size());
    for (const Line& l : lines) ids.push_back(ids_.emplace(l.Text, static_cast<int>(ids_.size())).first->second);
    return ids;
  }
  std::size_t Count() const { return ids_.size(); }

 private:
  std::unordered_map<std::string_view, int> ids_;
};

// True when hunk h belongs to the region [Lo, Hi) of the base: their lines overlap or touch, with no
// unchanged line between them, as git joins them: neighbouring lines often depend on each other.
bool Clashes(const Hunk& h, std::size_t Lo, std::size_t Hi) { return h.BaseBegin <= Hi && Lo <= h.BaseEnd; }

// a goes first: it starts earlier, or at the same line and ends earlier (an insertion before a change).
bool Before(const Hunk& a, const Hunk& b) {
  return a.BaseBegin < b.BaseBegin || (a.BaseBegin == b.BaseBegin && a.BaseEnd < b.BaseEnd);
}

// A base line number moved to a side's numbering.
std::size_t Shifted(std::size_t line, std::ptrdiff_t shift) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line) + shift);
}

// The change in length that a side's hunks [from, to) make.
std::ptrdiff_t Growth(const std::vector<Hunk>& hunks, std::size_t from, std::size_t to) {
  std::ptrdiff_t grown = 0;
  for (std::size_t i = from; i < to; ++i)
    grown += static_cast<std::ptrdiff_t>(hunks[i].SideEnd - hunks[i].SideBegin) -
             static_cast<std::ptrdiff_t>(hunks[i].BaseEnd - hunks[i].BaseBegin);
  return grown;
}

std::size_t CountEnds(const std::vector<Line>& lines, std::string_view end) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [end](const Line& l) { return l.End == end; }));
}

// The merged file, line by line: the user's lines with their own ends, the others' with the user's kind.
class Output {
 public:
  explicit Output(bool crlf) : house_(crlf ? "\r\n" : "\n") {}
  void Mine(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
    lines_.insert(lines_.end(), lines.begin() + static_cast<std::ptrdiff_t>(from),
                  lines.begin() + static_cast<std::ptrdiff_t>(to));
  }
  void Other(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      lines_.push_back({lines[i].Text, lines[i].End == "\n" ? house_ : lines[i].End});
  }
  void Marker(std::string_view text) { lines_.push_back({text, house_}); }
  // Every line but the last ends: a user's last line without an end may now have lines after it.
  std::string Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      out += lines_[i].Text;
      out += lines_[i].End.empty() && i + 1 < lines_.size() ? house_ : lines_[i].End;
    }
    return out;
  }

 private:
  std::string_view house_;
  std::vector<Line> lines_;
};
}  // namespace

MergeResult MergeThreeWay(const std::string& Base, const std::string& Mine, const std::string& New,
                          const MergeLabels& Labels) {
  const std::vector<Line> base = SplitLines(Base), mine = SplitLines(Mine), next = SplitLines(New);
  LineNumbers numbers;
  const std::vector<int> baseIds = numbers.Of(base), mineIds = numbers.Of(mine), nextIds = numbers.Of(next);
  const std::vector<Hunk> ours = LineChanges(baseIds, mineIds, numbers.Count()),
                          theirs = LineChanges(baseIds, nextIds, numbers.Count());

  // The user's kind of line end; a file without any takes the new file's.
  const std::vector<Line>& ends = CountEnds(mine, "\n") + CountEnds(mine, "\r\n") > 0 ? mine : next;
  Output out(CountEnds(ends, "\r\n") > CountEnds(ends, "\n"));
  const std::string open = "<<<<<<< " + Labels.Mine, middle = "||||||| " + Labels.Base, close = ">>>>>>> " + Labels.New;

  MergeResult result;
  std::size_t done = 0;                            // base lines up to here are in the output
  std::ptrdiff_t mineShift = 0, nextShift = 0;     // a side's line number less the base's, past the hunks done
  std::size_t o = 0, t = 0;                        // the next hunk of each side
  while (o < ours.size() || t < theirs.size()) {
    // A region starts with the first hunk of either side and takes in every hunk that clashes with it.
    const bool oursFirst = t == theirs.size() || (o < ours.size() && !Before(theirs[t], ours[o]));
    std::size_t lo = oursFirst ? ours[o].BaseBegin : theirs[t].BaseBegin;
    std::size_t hi = oursFirst ? ours[o].BaseEnd : theirs[t].BaseEnd;
    const std::size_t o0 = o, t0 = t;
    (oursFirst ? o : t)++;
    for (bool grew = true; grew;) {
      grew = false;
      for (; o < ours.size() && Clashes(ours[o], lo, hi); ++o, grew = true) hi = std::max(hi, ours[o].BaseEnd);
      for (; t < theirs.size() && Clashes(theirs[t], lo, hi); ++t, grew = true) hi = std::max(hi, theirs[t].BaseEnd);
    }
    out.Mine(mine, Shifted(done, mineShift), Shifted(lo, mineShift));
    // Each side's version of the region: its lines from the region's first base line to its last.
    const std::size_t mineFrom = Shifted(lo, mineShift), nextFrom = Shifted(lo, nextShift);
    mineShift += Growth(ours, o0, o);
    nextShift += Growth(theirs, t0, t);
    const std::size_t mineTo = Shifted(hi, mineShift), nextTo = Shifted(hi, nextShift);
    const bool same = std::equal(mineIds.begin() + static_cast<std::ptrdiff_t>(mineFrom),
                                 mineIds.begin() + static_cast<std::ptrdiff_t>(mineTo),
                                 nextIds.begin() + static_cast<std::ptrdiff_t>(nextFrom),
                                 nextIds.begin() + static_cast<std::ptrdiff_t>(nextTo));
    if (t == t0 || same) {
      out.Mine(mine, mineFrom, mineTo);  // only the user changed it, or both alike
    } else if (o == o0) {
      out.Other(next, nextFrom, nextTo);  // only the new file changed it
      ++result.TakenFromNew;
    } else {
      out.Marker(open);
      out.Mine(mine, mineFrom, mineTo);
      out.Marker(middle);
      out.Other(base, lo, hi);
      out.Marker("=======");
      out.Other(next, nextFrom, nextTo);
      out.Marker(close);
      ++result.Conflicts;
    }
    done = hi;
  }
  out.Mine(mine, Shifted(done, mineShift), mine.size());
  result.Text = out.Text();
  return result;
}

bool HasConflictMarkers(const std::string& Text) {
  for (std::size_t at = 0; at < Text.size();) {
    std::size_t end = Text.find('\n', at);
    if (end == std::string::npos) end = Text.size();
    const std::string_view line(Text.data() + at, end - at);
    if (line.size() >= 7 && std::string_view("<|=>").find(line[0]) != std::string_view::npos &&
        line.find_first_not_of(line[0]) >= 7 &&
        (line.size() == 7 || line[7] == ' ' || line[7] == '\t' || line[7] == '\r'))
      return true;
    at = end + 1;
  }
  return false;
}
