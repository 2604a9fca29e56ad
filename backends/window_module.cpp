// The window module's entry point: the SDL backend, made in the module that links SDL and X11.
#include "backends/sdl.h"

extern "C" __attribute__((visibility("default"))) WindowBackend* TorvaneNewWindowBackend() { return new SdlBackend; }
