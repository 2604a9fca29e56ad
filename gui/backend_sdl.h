// The SDL2 backend: the screen in a window, the real keyboard, real time and a square-wave tone.
#pragma once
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
