// SDL2 backend: placeholder until the window lands; it cannot open, so graphics start-up fails.
#include "gui/backend_sdl.h"

struct SdlBackend::Impl {};
SdlBackend::SdlBackend() = default;
SdlBackend::~SdlBackend() = default;
bool SdlBackend::Open(const Framebuffer*) { return false; }
void SdlBackend::Close() {}
bool SdlBackend::KeyWaiting() { return false; }
int SdlBackend::ReadKeyByte() { throw ProgramEnd{}; }
void SdlBackend::Delay(int) {}
void SdlBackend::Sound(int) {}
void SdlBackend::NoSound() {}
uint64_t SdlBackend::NowMs() { return 0; }
