// The three-way merge of a file the user changed with the file made anew: by lines, as git merges.
#pragma once
#include <string>

// What each side of a conflict is called on its marker line.
struct MergeLabels {
  std::string Mine;  // the user's file, first, after <<<<<<<
  std::string Base;  // the file as it was last written, after |||||||
  std::string New;   // the file made anew, last, after >>>>>>>
};

struct MergeResult {
  std::string Text;
  int Conflicts = 0;  // the regions between conflict markers in Text
  int TakenFromNew = 0;  // the regions that only New changed, taken from it
};

// Merges into Mine what changed from Base to New. A stretch of lines that only one side changed is
// taken from that side; where both changed the same lines (or added lines at the same place) and
// differently, the region holds both versions between git's conflict markers, in its diff3 style
// (mine, then the base, then the new one). Changes with no unchanged line between them are one
// region, as git takes them. Lines are aligned on those that occur rarely (line_diff.h).
// Lines are compared without their line end, so that a file edited on Windows (CRLF) merges with
// files written with LF; the user's lines keep their own ends, and the new lines get CRLF when most of
// the user's do. Bytes are bytes: no encoding is assumed.
MergeResult MergeThreeWay(const std::string& Base, const std::string& Mine, const std::string& New,
                          const MergeLabels& Labels);

// True when Text holds a line that is a conflict marker: seven '<', '|', '=' or '>' alone on the line
// or followed by a blank, as an unfinished merge leaves them.
bool HasConflictMarkers(const std::string& Text);
