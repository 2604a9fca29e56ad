// torvane: the program in an SDL2 window.
#include "core/main.h"
#include "gui/backend.h"
#include "gui/backend_sdl.h"
#include "gui/graphics.h"

int main() {
  SdlBackend backend;
  SetBackend(&backend);
  try {
    TorvaneMain();
  } catch (const ProgramEnd&) {
    closegraph();  // the window was closed: end at once, nothing more is written
  }
  return 0;
}
