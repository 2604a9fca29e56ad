/* The least SDL program that shows what the window program shows while it waits in a text field: a
   window of the same size (640 x 480 by the largest whole factor that the display holds, the window's
   own pixels, no GPU), black, with an 8 x 16 block that blinks every 80 ms, shown where it changed;
   it waits for events between blinks and ends when its window is closed. The window benchmarks hold
   the program's idle CPU time and peak resident size against it. */
#include <SDL.h>

#define kBlinkMs 80

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect usable = {0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int scale = usable.w / 640 < usable.h / 480 ? usable.w / 640 : usable.h / 480;
  if (scale < 1) scale = 1;
  SDL_Window* window = SDL_CreateWindow("bare blink", SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                        640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
  if (surface == NULL) return 1;
  SDL_StartTextInput();
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  const SDL_Rect block = {200 * scale, 240 * scale, 8 * scale, 16 * scale};
  const Uint32 colours[2] = {SDL_MapRGB(surface->format, 0, 0, 0), SDL_MapRGB(surface->format, 255, 255, 255)};
  Uint64 next = SDL_GetTicks64();
  for (int shown = 1;; shown = !shown) {
    SDL_FillRect(surface, &block, colours[shown]);
    SDL_UpdateWindowSurfaceRects(window, &block, 1);
    next += kBlinkMs;
    for (Uint64 now = SDL_GetTicks64(); now < next; now = SDL_GetTicks64()) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, (int)(next - now)) && e.type == SDL_QUIT) {
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
    }
  }
}
