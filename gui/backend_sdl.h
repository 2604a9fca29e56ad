// The SDL2 backend: the screen in a window, the real keyboard, real time and a square-wave tone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "gui/backend.h"

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  bool Open(const Framebuffer* fb) override;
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

  // The whole-number factor by which the window was first sized (0 before Open).
  int Scale() const;
  // Frames shown so far.
  uint64_t Presents() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The key bytes one SDL key press gives, as the PC keyboard would (0 then a scan code for an
// extended key); printable characters come from text input instead, so most keys give none.
// Defined with the backend; sym and mod are SDL_Keycode and SDL_Keymod values.
int SdlKeyBytes(int32_t sym, uint16_t mod, uint8_t out[2]);
// Appends the code page 437 bytes of a UTF-8 text event to out; characters without one are dropped.
// Returns the number of bytes appended (at most out_size).
int SdlTextBytes(const char* utf8, uint8_t* out, int out_size);
