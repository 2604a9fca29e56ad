// The seam between the graphics layer and a platform: a screen to show, key bytes, time and a tone.
#pragma once
#include <cstdint>
#include "gui/framebuffer.h"

// Thrown out of a key read or a wait when the run must end at once (window closed, key script used up).
struct ProgramEnd {};

class Backend {
 public:
  virtual ~Backend() = default;
  // Starts the platform's screen; false when it cannot (no display, ...).
  virtual bool Open(const Framebuffer* fb) = 0;
  // Why the last Open failed, in a line for people; nullptr when there is nothing to add.
  virtual const char* OpenError() const { return nullptr; }
  virtual void Close() = 0;
  // Non-zero while a key byte waits. Never blocks.
  virtual bool KeyWaiting() = 0;
  // Waits for and takes the next key byte (an extended key is 0, then its scan code).
  virtual int ReadKeyByte() = 0;
  // Lets ms milliseconds pass.
  virtual void Delay(int ms) = 0;
  virtual void Sound(int hz) = 0;
  virtual void NoSound() = 0;
  // Milliseconds since Open, on this backend's clock (virtual on the headless one).
  virtual uint64_t NowMs() = 0;
};

// The backend that the graphics calls use; set once by the entry point before initgraph.
void SetBackend(Backend* b);
