// The panel after the result panel that says what became of the user's files.
#include <algorithm>
#include <cstring>

#include "codegen/panel_colours.h"
#include "codegen/regenerate.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

namespace {
// Under the result panel (180, 220)-(480, 270) and its drop shadow, centred as it is, at least as wide.
constexpr int kCentreX = 330, kTop = 290, kLineH = 14, kMinW = 300, kMargin = 12;

// The face: as the success panel when all went in, else where the user must look or nothing was
// written.
Colour Face(const std::vector<FileOutcome>& Files) {
  Colour face = kWrittenFace;
  for (const FileOutcome& f : Files) {
    if (f.What == Outcome::kMarkersLeft) return kFailedFace;
    if (!f.Kept.empty()) face = kLookFace;
  }
  return face;
}
}  // namespace

void ShowOutcomes() {
  std::vector<std::string> Lines;
  for (const FileOutcome& f : LastOutcomes())
    for (const std::string& l : OutcomeLines(f)) Lines.push_back(l);
  if (Lines.empty()) return;
  std::size_t Longest = 0;
  for (const std::string& l : Lines) Longest = std::max(Longest, l.size());
  const int W = std::min(590, std::max(kMinW, 8 * static_cast<int>(Longest) + 2 * kMargin));
  const int H = 2 * kMargin + kLineH * static_cast<int>(Lines.size()) - (kLineH - 8);
  const int X = std::max(0, kCentreX - W / 2);
  Win3D(X + 1, kTop + 1, W - 2, H - 1, Face(LastOutcomes()));
  for (std::size_t i = 0; i < Lines.size(); ++i)
    Shadow(Lines[i].c_str(), X + kMargin, kTop + kMargin + kLineH * static_cast<int>(i), White);
  Box(X, kTop, W, H, White);
  delay(3000);
}
