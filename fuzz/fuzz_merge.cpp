// Fuzz target: the three-way merge never crashes on any bytes, and keeps what a merge must keep: with
// the new file the same as the base, the user's file; with both sides alike, that file; the regions it
// marks counted; nothing but their lines and markers in what it writes.
// Input: base, the user's file and the new file, parted by the byte 0xFF 0xFE.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codegen/merge.h"

namespace {
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string Part(const std::string& input, std::size_t* at) {
  const std::size_t end = input.find("\xff\xfe", *at);
  const std::string part = input.substr(*at, end == std::string::npos ? std::string::npos : end - *at);
  *at = end == std::string::npos ? input.size() : end + 2;
  return part;
}

int Markers(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size())
    if (at == 0 || text[at - 1] == '\n') ++n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  const std::string base = Part(input, &at), mine = Part(input, &at), made = Part(input, &at);
  // Labels no input byte can form (0xFF 0xFE parts the input), so that the markers are countable.
  const MergeLabels labels{"\xff\xfemine", "\xff\xfe" "base", "\xff\xfenew"};
  const MergeResult r = MergeThreeWay(base, mine, made, labels);
  if (r.Conflicts < 0) Fail("a negative count of conflicts");
  if (Markers(r.Text, "<<<<<<< \xff\xfemine") != r.Conflicts || Markers(r.Text, ">>>>>>> \xff\xfenew") != r.Conflicts)
    Fail("the conflicts counted are not those marked");
  if (made == base && (r.Conflicts != 0 || r.Text != mine)) Fail("nothing new, yet the user's file changed");
  if (mine == made && (r.Conflicts != 0 || r.Text != mine)) Fail("both alike, yet not that file");
  // Each line of the user's at most once; of the others at most once too, with a CR added to each; the
  // four marker lines of each conflict; a line end for the two last lines that had none.
  const std::size_t markers = 4 * 8 + 3 * 6 + 4 * 2;
  if (r.Text.size() > mine.size() + 2 * (base.size() + made.size()) + markers * static_cast<std::size_t>(r.Conflicts) + 4)
    Fail("the merge is larger than its parts and markers");
  return 0;
}
