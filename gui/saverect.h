// The screen rectangle a pop-up covers, kept in a heap buffer while the pop-up is up.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// Freed however the pop-up is left, also when the run ends while it waits for a key.
using ScreenSave = std::unique_ptr<void, FreeDeleter>;

// Saves the inclusive rectangle (x1, y1)-(x2, y2); empty when there is no memory for it.
ScreenSave SaveRect(int x1, int y1, int x2, int y2);
// Puts the rectangle back at (x1, y1) and frees the buffer. When nothing could be saved the
// rectangle (x1, y1)-(x2, y2) is blanked instead, so that no dead pop-up stays on the screen.
void RestoreRect(ScreenSave& save, int x1, int y1, int x2, int y2);

// Where the buffers come from; tests point it at an allocator that fails.
extern void* (*SaveRectAlloc)(std::size_t);
