// The line diff that the merge stands on: git's histogram diff, which aligns on the rarest lines.
#pragma once
#include <cstddef>
#include <vector>

// A run of lines that one side changed: the base's lines [BaseBegin, BaseEnd) became the side's lines
// [SideBegin, SideEnd). An empty base range is an insertion before base line BaseBegin.
struct Hunk {
  std::size_t BaseBegin, BaseEnd, SideBegin, SideEnd;
};

// The changes from Base to Side, in order, each line given as a number (equal lines, equal numbers,
// all below Distinct). Lines that occur once, or rarely, anchor the alignment, so that a moved or
// re-indented block does not pair one "end;" with another; where only frequent lines are shared the
// shortest edit script is taken, with lines that have no partner set aside first, as git does.
// Ambiguous insertions and deletions are placed as late as they can go, as git places them.
std::vector<Hunk> LineChanges(const std::vector<int>& Base, const std::vector<int>& Side, std::size_t Distinct);
