// The browser page's icons (web/icon-*.png, kept in the tree since the page's build has no PNG writer)
// are the program's icon as tools/make_icon draws it, at each size the page ships.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {
// The pixels of a PNG file as RGB bytes, and its size; empty when it cannot be read.
std::vector<png_byte> Pixels(const std::string& path, unsigned* side) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  *side = image.width == image.height ? image.width : 0;
  return px;
}
}  // namespace

TEST(WebIcons, EachIsTheProgramsIconAtItsSize) {
  const std::string dir = MakeTestDir("web-icons");
  ASSERT_FALSE(dir.empty());
  for (const unsigned want : {32u, 192u, 512u}) {
    const std::string drawn = dir + "/icon-" + std::to_string(want) + ".png";
    const RunResult r = RunShell(Quote(TORVANE_MAKE_ICON) + " " + Quote(drawn) + " " + std::to_string(want));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string shipped = std::string(TORVANE_SOURCE_DIR) + "/web/icon-" + std::to_string(want) + ".png";
    unsigned side = 0, drawnSide = 0;
    const std::vector<png_byte> have = Pixels(shipped, &side);
    const std::vector<png_byte> fresh = Pixels(drawn, &drawnSide);
    ASSERT_FALSE(fresh.empty()) << drawn;
    EXPECT_EQ(drawnSide, want);
    EXPECT_EQ(side, want) << shipped;
    EXPECT_TRUE(have == fresh) << shipped << " is not the icon make_icon draws: " << Quote(TORVANE_MAKE_ICON)
                               << " " << shipped << " " << want << " draws it again";
  }
}
