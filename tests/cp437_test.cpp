// Code page 437 mapping: every byte maps to a distinct glyph and back.
#include <gtest/gtest.h>

#include <set>

#include "gui/cp437.h"

TEST(Cp437, EveryByteRoundTrips) {
  std::set<uint32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const uint32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    EXPECT_EQ(UnicodeToCp437(cp), b);
  }
  EXPECT_EQ(Cp437ToUnicode(0x10), 0x25BAu);
  EXPECT_EQ(Cp437ToUnicode(0xDB), 0x2588u);
  EXPECT_EQ(UnicodeToCp437(0x00E9), 0x82);  // é
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1);    // the euro sign has no byte
}
