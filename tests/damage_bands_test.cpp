// The boxes to redraw between two frames: they cover every change, stay few, and waste little.
#include "backends/damage_bands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Frames {
  ScreenRows before, after;
  Frames() {
    std::memset(before, 0, sizeof before);
    std::memset(after, 0, sizeof after);
  }
  void Change(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) after[y][x] = 1;
  }
  std::vector<DamageBox> Damage() const {
    DamageBox out[kMaxDamageBoxes];
    const int n = FindDamage(before, after, out);
    return std::vector<DamageBox>(out, out + n);
  }
};

std::string Show(const std::vector<DamageBox>& boxes) {
  std::string s;
  for (const DamageBox& b : boxes)
    s += "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + " " + std::to_string(b.x1) + "," +
         std::to_string(b.y1) + ")";
  return s;
}

TEST(DamageBands, BandsOfChangedRowsAsWideAsTheirChanges) {
  struct Change {
    int x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    std::vector<Change> changes;
    const char* boxes;
  };
  const Case cases[] = {
      {"nothing", {}, ""},
      {"one pixel", {{5, 7, 6, 8}}, "[5,7 6,8)"},
      {"the corners of the screen", {{0, 0, 1, 1}, {639, 479, 640, 480}}, "[0,0 1,1)[639,479 640,480)"},
      {"two changes in one row", {{10, 3, 11, 4}, {600, 3, 601, 4}}, "[10,3 601,4)"},
      {"the whole screen", {{0, 0, 640, 480}}, "[0,0 640,480)"},
      // Up to eight unchanged rows between changes join them; nine part them.
      {"eight rows between", {{0, 10, 1, 11}, {5, 19, 6, 20}}, "[0,10 6,20)"},
      {"nine rows between", {{0, 10, 1, 11}, {5, 20, 6, 21}}, "[0,10 1,11)[5,20 6,21)"},
      {"a band's width is that of all its rows", {{100, 0, 110, 2}, {50, 2, 60, 3}}, "[50,0 110,3)"},
  };
  for (const Case& c : cases) {
    auto f = std::make_unique<Frames>();
    for (const Change& ch : c.changes) f->Change(ch.x0, ch.y0, ch.x1, ch.y1);
    EXPECT_EQ(Show(f->Damage()), c.boxes) << c.name;
  }
}

TEST(DamageBands, SameFramesGiveNoBoxes) {
  auto f = std::make_unique<Frames>();
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) f->before[y][x] = f->after[y][x] = static_cast<uint8_t>((x * y) & 15);
  EXPECT_TRUE(f->Damage().empty());
}

// Every changed pixel lies in exactly one box; boxes never overlap.
void ExpectCoveredOnce(const Frames& f, const std::vector<DamageBox>& boxes) {
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      int in = 0;
      for (const DamageBox& b : boxes) in += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
      if (f.before[y][x] != f.after[y][x]) {
        ASSERT_EQ(in, 1) << x << "," << y;
      }
      ASSERT_LE(in, 1) << x << "," << y;
    }
}

TEST(DamageBands, ManyBandsJoinWhereTheJoinWastesLeast) {
  // Twelve one-row changes: ten small dots 20 rows apart down the left edge, then two full-width
  // rows far below. Joining dots wastes little; joining a full row to a dot wastes a lot.
  auto f = std::make_unique<Frames>();
  for (int i = 0; i < 10; ++i) f->Change(0, i * 20, 2, i * 20 + 1);
  f->Change(0, 400, 640, 401);
  f->Change(0, 460, 640, 461);
  const std::vector<DamageBox> boxes = f->Damage();
  ASSERT_EQ(boxes.size(), static_cast<size_t>(kMaxDamageBoxes)) << Show(boxes);
  ExpectCoveredOnce(*f, boxes);
  // The two wide rows stay boxes of their own.
  EXPECT_EQ(Show({boxes[6], boxes[7]}), "[0,400 640,401)[0,460 640,461)") << Show(boxes);
  long area = 0;
  for (const DamageBox& b : boxes) area += static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0);
  // Four joins of dots, each adding the 2 x 19 unchanged pixels between two of them.
  EXPECT_EQ(area, 10 * 2 + 4 * 2 * 19 + 2 * 640);
}

TEST(DamageBands, AScatterOfChangesStaysCovered) {
  auto f = std::make_unique<Frames>();
  uint32_t r = 12345;
  for (int i = 0; i < 300; ++i) {
    r = r * 1103515245 + 12345;
    const int x = static_cast<int>((r >> 8) % kScreenW), y = static_cast<int>((r >> 4) % kScreenH);
    f->after[y][x] = 7;
  }
  const std::vector<DamageBox> boxes = f->Damage();
  EXPECT_LE(boxes.size(), static_cast<size_t>(kMaxDamageBoxes));
  ExpectCoveredOnce(*f, boxes);
}

}  // namespace
