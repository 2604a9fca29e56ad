// The key-script player of the scripted backends: the script's key bytes in order, its waits on the
// backend's clock, its snapshots and dumps through the backend. It is a keyboard only: the screen and
// the design it never touches, and the keys of a real keyboard are the backend's own.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/keyscript.h"

// Writes the design model to a file for a script's <dump NAME>; false with *error when it cannot.
using DumpFn = std::function<bool(const std::string& path, std::string* error)>;

class ScriptPlayer {
 public:
  // What a backend gives the player.
  class Host {
   public:
    virtual ~Host() = default;
    // The backend's clock, in milliseconds (virtual on the headless backend, the page's on the web).
    virtual uint64_t ScriptClockMs() = 0;
    // Keeps the screen as it stands under the name path (<snap path>); false with *error when it cannot.
    virtual bool Snap(const std::string& path, std::string* error) = 0;
    // Writes the design to path (<dump path>); false with *error when it cannot.
    virtual bool Dump(const std::string& path, std::string* error) = 0;
    // A snapshot or dump that could not be written, or a malformed token met while playing, as a line.
    virtual void Report(const std::string& failure) = 0;
  };

  // What comes next once the items at the front are carried out.
  enum class Next { kKey, kWait, kEnd };

  // Plays items from source as the program asks for them (none: only what is fed).
  explicit ScriptPlayer(Host* host, std::unique_ptr<ScriptSource> source = nullptr);

  // Appends items after everything the source still holds.
  void Feed(const std::vector<ScriptItem>& more);

  // Carries out the snapshots and dumps at the front, and the wait there once it has run out on the
  // host's clock (it starts at the first call that meets it); says what comes next.
  Next Settle();
  // Takes the key byte at the front; only after Settle() gave kKey.
  int TakeKey();
  // When the wait at the front ends on the host's clock; only after Settle() gave kWait.
  uint64_t WaitEndMs() const { return wait_until_; }

  // True when nothing is left, not even a snapshot or a wait. Carries out nothing.
  bool UsedUp();
  // Key bytes in the items read so far.
  std::size_t PendingKeys() const;
  // Reads the rest of the script: each snapshot and dump in it, which the program will never take.
  std::vector<std::string> TakeUnperformed();

 private:
  // The item at the front, reading one from the source when the queue is empty; false at the end.
  bool Front();
  void DrainSource();
  // Reads one item from the source into the queue; false (and the source gone) at its end.
  bool ReadOne();

  Host* host_;
  std::unique_ptr<ScriptSource> source_;
  std::deque<ScriptItem> queue_;
  bool wait_started_ = false;
  uint64_t wait_until_ = 0;
};
