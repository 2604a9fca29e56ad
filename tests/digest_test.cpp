// The digest that checks the bases kept in a design: SHA-256, as sha256sum gives it.
#include <gtest/gtest.h>

#include "core/digest.h"

TEST(Digest, IsSha256) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the first block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DigestOf(c.bytes), std::string("sha256:") + c.hex) << c.bytes.size();
}

// Bytes that all differ from their neighbours, so that a word taken in the wrong byte order or a
// message word out of place shows, on whichever rounds this processor runs.
TEST(Digest, IsSha256OfVariedBytes) {
  struct Case {
    std::size_t size;
    const char* hex;
  };
  const Case cases[] = {
      {64, "c6ab9724ade5b6a7a1edfffb12f3aa9181351355af8fd08c919952ad211339dd"},
      {200, "44cae5223d431caed4a9e32271d6abf17c3f2f4abac45fcdb48a99fcc6072a09"},
      {1000, "5097e7d587352f5097062ae679f37bda5802d9f875aba14c8cb4d1a188ada179"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (std::size_t i = 0; i < c.size; ++i) bytes += static_cast<char>((i * 31 + 7) % 256);
    EXPECT_EQ(DigestOf(bytes), std::string("sha256:") + c.hex) << c.size;
  }
}
