/* LD_PRELOAD probe for the window benchmarks: logs, with a monotonic time stamp, every key event that SDL
   hands to the program and every frame the program presents
   (a renderer present or a window-surface update). The log goes to $TORVANE_PROBE_LOG. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Each SDL function defined here stands in front of the library's own: it finds that one through
   Real on its first call, forwards the arguments, records through Note and passes any result on.
   Event filters what the three event calls deliver. The log is opened by the first record, not at
   load. */
static FILE* Log(void) {
  static FILE* log;
  /* Set even when opening fails, so it is tried once; Note then drops every record. */
  static int tried;
  if (!tried) {
    const char* path = getenv("TORVANE_PROBE_LOG");
    tried = 1;
    log = path ? fopen(path, "w") : NULL;
  }
  return log;
}

static long long NowNs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void Note(char what, long long detail) {
  FILE* log = Log();
  if (log) {
    fprintf(log, "%c %lld %lld\n", what, NowNs(), detail);
    fflush(log);
  }
}

static void Event(int got, const SDL_Event* e) {
  /* SDL_PollEvent accepts a null e to ask whether an event waits; nothing is delivered then. */
  if (got && e && e->type == SDL_KEYDOWN) Note('K', e->key.keysym.sym);
  /* Without the cast, a first byte of 0xC3 would log as -61 instead of 195 where char is signed. */
  if (got && e && e->type == SDL_TEXTINPUT) Note('T', (unsigned char)e->text.text[0]);
}

typedef int (*PeepFn)(SDL_Event*, int, SDL_eventaction, Uint32, Uint32);
typedef int (*EventFn)(SDL_Event*);
typedef int (*EventTimeoutFn)(SDL_Event*, int);
typedef void (*PresentFn)(SDL_Renderer*);
typedef int (*SurfaceFn)(SDL_Window*);
typedef int (*RectsFn)(SDL_Window*, const SDL_Rect*, int);

/* The library's own function of that name: SDL comes with the window module, which is loaded on its
   own (RTLD_LOCAL), so it is looked up in the library as loaded, if not found after the probe. */
static void* Real(const char* name) {
  void* fn = dlsym(RTLD_NEXT, name);
  if (!fn) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    fn = sdl ? dlsym(sdl, name) : NULL;
  }
  if (!fn) abort();
  return fn;
}

int SDL_PollEvent(SDL_Event* e) {
  static EventFn real;
  if (!real) *(void**)&real = Real("SDL_PollEvent");
  const int got = real(e);
  Event(got, e);
  return got;
}

/* The window backend takes its events with SDL_PeepEvents once they are fetched. */
int SDL_PeepEvents(SDL_Event* e, int n, SDL_eventaction action, Uint32 min, Uint32 max) {
  static PeepFn real;
  if (!real) *(void**)&real = Real("SDL_PeepEvents");
  const int got = real(e, n, action, min, max);
  if (action == SDL_GETEVENT)
    for (int i = 0; i < got; ++i) Event(1, &e[i]);
  return got;
}

int SDL_WaitEvent(SDL_Event* e) {
  static EventFn real;
  if (!real) *(void**)&real = Real("SDL_WaitEvent");
  const int got = real(e);
  Event(got, e);
  return got;
}

int SDL_WaitEventTimeout(SDL_Event* e, int ms) {
  static EventTimeoutFn real;
  if (!real) *(void**)&real = Real("SDL_WaitEventTimeout");
  const int got = real(e, ms);
  Event(got, e);
  return got;
}

void SDL_RenderPresent(SDL_Renderer* r) {
  static PresentFn real;
  if (!real) *(void**)&real = Real("SDL_RenderPresent");
  real(r);
  /* Stamped after the real call returns, so time spent blocked in it counts. */
  Note('P', 0);
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
  static SurfaceFn real;
  if (!real) *(void**)&real = Real("SDL_UpdateWindowSurface");
  const int r = real(w);
  Note('P', 0);
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
  static RectsFn real;
  if (!real) *(void**)&real = Real("SDL_UpdateWindowSurfaceRects");
  const int r = real(w, rects, n);
  Note('P', n);
  return r;
}
