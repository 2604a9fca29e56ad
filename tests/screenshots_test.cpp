// The guides' screenshots stay current: docs/screens/*.png are exactly what docs/screens/tour.keys
// draws now (tools/screenshots.sh remakes them).
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "backends/png_io.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {
// Names come back without their folder and in the order FilesIn gives, so the lists of two folders
// can be compared directly.
std::vector<std::string> Pictures(const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& n : FilesIn(dir))
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) out.push_back(n);
  return out;
}
}  // namespace

using Screenshots = ScreenTest;

TEST_F(Screenshots, AreWhatTheTourDrawsNow) {
  const std::string docs = std::string(TORVANE_SOURCE_DIR) + "/docs/screens";
  CopyShippedData();
  // The shell inherits the current folder, so pictures that the tour names by relative path land
  // there.
  const int st = std::system((std::string(TORVANE_HEADLESS) + " -f '" + docs + "/tour.keys' >/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the tour did not run to its end";
  const auto made = Pictures(dir_);
  // Without this, two empty lists would compare equal and the loop would check nothing.
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(Pictures(docs), made) << "run tools/screenshots.sh";
  // Static storage keeps two whole pixel arrays off the stack.
  static Framebuffer now, committed;
  for (const std::string& name : made) {
    ASSERT_TRUE(ReadPng(name, &now)) << name;
    // EXPECT rather than ASSERT, so one run names each stale picture.
    EXPECT_TRUE(ReadPng(docs + "/" + name, &committed) && std::memcmp(now.px, committed.px, sizeof now.px) == 0)
        << "docs/screens/" << name << " is not what the tour draws now: run tools/screenshots.sh";
  }
}
