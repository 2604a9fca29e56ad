// The SDL2 backend: the screen in a window, the real keyboard, real time and a square-wave tone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "backends/key_translate.h"
#include "backends/window_backend.h"

class SdlBackend : public WindowBackend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  bool Open(const Framebuffer* fb) override;
  const char* OpenError() const override;
  void Close() override;
  bool KeyWaiting() override;
  int ReadKeyByte() override;
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  uint64_t NowMs() override;

  // What an observer (a benchmark) is told, with the monotonic time in nanoseconds. Observing
  // changes nothing: the observer is called after the fact and must not call back into the backend.
  enum class Moment {
    kKeyEvent,     // a key or text event was taken from the window system
    kPresent,      // a picture reached the window (after the present returned)
    kDelayStart,   // Delay was entered
    kDelayEnd,     // Delay returned
  };
  using Observer = std::function<void(Moment, uint64_t ns)>;
  void SetObserver(Observer observer);

  void RequestEnd() override;

  // The whole-number factor by which the window was first sized (0 before Open).
  int Scale() const;
  // Frames shown so far.
  uint64_t Presents() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The platform-neutral name of an SDL key (an SDL_Keycode), kNone for keys the program has no use for.
KeyId SdlKeyId(int32_t sym);
// The modifier bits (KeyMods) of an SDL_Keymod value.
unsigned SdlKeyMods(uint16_t mod);
