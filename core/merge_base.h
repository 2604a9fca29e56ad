// The merge bases: the files that generation last wrote for the design, kept with it in its design file.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// This Torvane's version, as --version prints it and as a design names the unit it shipped.
extern const char kTorvaneVersion[];

// One file as generation made it from the design, before any change of the user's was merged in.
struct MergeBase {
  std::string Folder = ".";  // the folder it was written into, relative to the design file's
  std::string Name;          // its name in that folder
  std::string Source;        // its bytes; empty when only Shipped and Digest are known
  std::string Digest;        // DigestOf(Source) as generation wrote it; a base that no longer has it was edited
  std::string Shipped;       // the unit as the Torvane of this version ships it: kept as version and digest only
  bool HasPending = false;   // after a merge with conflicts: the file the design made then, not yet a base
  std::string Pending;
  bool operator==(const MergeBase& o) const {
    return Folder == o.Folder && Name == o.Name && Source == o.Source && Digest == o.Digest &&
           Shipped == o.Shipped && HasPending == o.HasPending && Pending == o.Pending;
  }
};

// The bases of the design in the model, one for each file the last generations wrote in each folder;
// empty before the first.
extern std::vector<MergeBase> MergeBases;

// True while the design lives in a design file (the window or the runner given one, --generate, the
// page): generation then merges the user's own changes into what it writes and keeps the bases. False,
// the default, writes every file afresh.
extern bool DesignFileInUse;

// The folder that generation writes into, relative to the design file's folder ("." when they are the
// same, or when there is no such relation, as on the page): the bases of this folder are the ones used.
extern std::string MergeBaseFolder;

// The bases together stay within this many bytes, so that a design file stays small enough to read;
// a generation that writes more keeps no base.
constexpr std::size_t kMaxMergeBaseBytes = 2u << 20;

// The base of the file Name (any letter case) in MergeBaseFolder, nullptr when there is none.
const MergeBase* FindMergeBase(const std::string& Name);

// A base of Source, with its digest.
MergeBase MadeBase(const std::string& Name, const std::string& Source);
