// Code page 437 mapping: the printable bytes against the C library's CP437, the control glyphs
// against the PC's character set, and the way back.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

#include "core/cp437.h"

namespace {
// The code point that iconv gives for one CP437 byte, 0 when it gives none.
uint32_t IconvCp437(uint8_t b) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(b)};
  unsigned char out[4] = {0, 0, 0, 0};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = 4;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 0;
  iconv_close(cd);
  return ok ? out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24 : 0;
}
}  // namespace

TEST(Cp437, PrintableBytesAreTheLibrarysCp437) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;  // a control code to iconv, the house glyph on the PC
    const uint32_t want = IconvCp437(static_cast<uint8_t>(b));
    ASSERT_NE(want, 0u) << "iconv has no CP437 byte " << b;
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(b)), want) << "byte " << b;
  }
}

TEST(Cp437, ControlBytesShowThePcGlyphs) {
  // The glyphs that the PC's character set shows for bytes 1 to 31 and 127.
  const uint32_t glyphs[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  for (int b = 1; b < 32; ++b) EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(b)), glyphs[b]) << "byte " << b;
  EXPECT_EQ(Cp437ToUnicode(0x7F), 0x2302u);
}

TEST(Cp437, EveryByteRoundTrips) {
  std::set<uint32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const uint32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    EXPECT_EQ(UnicodeToCp437(cp), b);
  }
  EXPECT_EQ(UnicodeToCp437(0x20AC), -1);  // the euro sign has no byte
}
