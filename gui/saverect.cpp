// Saving and restoring the screen under a pop-up.
#include "gui/saverect.h"

#include "gui/graphics.h"

// SaveRect copies a rectangle into a buffer from this allocator, whose memory must suit std::free;
// RestoreRect puts it back.
void* (*SaveRectAlloc)(std::size_t) = std::malloc;

ScreenSave SaveRect(int x1, int y1, int x2, int y2) {
  const unsigned size = imagesize(x1, y1, x2, y2);
  ScreenSave save(size != 0 ? SaveRectAlloc(size) : nullptr);
  if (save) getimage(x1, y1, x2, y2, save.get());
  return save;
}

void RestoreRect(ScreenSave& save, int x1, int y1, int x2, int y2) {
  if (save) {
    putimage(x1, y1, save.get(), COPY_PUT);
    // Leaves the handle empty, so a second restore would paint black.
    save.reset();
  } else {
    setfillstyle(SOLID_FILL, Black);
    bar(x1, y1, x2, y2);
  }
}
