// The 640 x 480 screen as palette indices 0..15: the only thing drawing code and backends share.
#pragma once
#include <cstdint>

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

struct Framebuffer {
  uint8_t px[kScreenH][kScreenW];
  // Bumped by every drawing call; a backend presents when it differs from what it showed last.
  uint64_t generation;
  // The generation of the last drawing call in each row, so that a backend can look at the rows drawn
  // in since it showed the screen, and not at all of them. The marks hold while marked_generation
  // equals generation: a change made without them (px written, generation bumped) leaves them unsure.
  uint64_t row_generation[kScreenH];
  uint64_t marked_generation;
};

// The one screen of the program.
Framebuffer& Screen();
