// The merge bases: the files that generation last wrote for the design, kept with it in its design file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One file as generation made it from the design, before any change of the user's was merged in.
struct MergeBase {
  std::string Name;    // its name in the folder
  std::string Source;  // its bytes
  bool operator==(const MergeBase& o) const { return Name == o.Name && Source == o.Source; }
};

// The bases of the design in the model, one for each file the last generation wrote; empty before it.
extern std::vector<MergeBase> MergeBases;

// True while the design lives in a design file (the window or the runner given one, --generate, the
// page): generation then merges the user's own changes into what it writes and keeps the bases. False,
// the default, writes every file afresh.
extern bool DesignFileInUse;

// The bases together stay within this many bytes, so that a design file stays small enough to read;
// a generation that writes more keeps no base.
constexpr std::size_t kMaxMergeBaseBytes = 2u << 20;

// The base of the file Name (any letter case), nullptr when there is none.
const MergeBase* FindMergeBase(const std::string& Name);
