// The Win32 backend: the screen in a window of any size (DPI aware), PC key bytes from the window's key
// messages, real waits on an absolute timeline, and a square-wave tone through waveOut.
#pragma once
#include <cstdint>
#include <memory>

#include "gui/backend.h"
#include "backends/key_translate.h"

class Win32Backend : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  bool Open(const Framebuffer* fb) override;
  const char* OpenError() const override;
  void Close() override;
  bool KeyWaiting() override;
  int ReadKeyByte() override;
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  uint64_t NowMs() override;

  // Ends the run at the program's next key wait or delay, as closing the window does; callable from
  // any thread, also before Open.
  void RequestEnd();
  // The whole-number factor by which the window was first sized (0 before Open).
  int Scale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
