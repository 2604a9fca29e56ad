// Files written without following links: a fresh temporary beside the target, synced, renamed over it.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

// Writes `bytes` as the whole of `path`. The bytes go to a new temporary file created exclusively
// beside `path` (never through a link), which is synced and renamed over `path`, and the folder is
// synced. An existing `path` must be a regular file that the user may write; it keeps its permission
// bits (and, where allowed, its owner and group). On any failure `path` is left as it was, no
// temporary stays behind and `error` (when given) says why.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error);

// Creates `path` holding `bytes`, synced, with the permission bits `mode` (less the umask), and never
// replaces anything: false with *existed set when something of that name is there already (also a
// link, followed or not). On another failure the part written is removed and `error` (when given)
// says why.
bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, bool* existed, std::string* error);

// One file being written under a fresh temporary name beside its target, for output streamed in
// pieces. Commit() puts it in place; a failed write, a failed commit or destruction without Commit()
// removes the temporary and leaves the target alone.
class SafeOutFile {
 public:
  explicit SafeOutFile(const std::string& path);
  ~SafeOutFile();
  SafeOutFile(const SafeOutFile&) = delete;
  SafeOutFile& operator=(const SafeOutFile&) = delete;

  // False when the target was refused or the temporary could not be created.
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all of it, unbuffered; false (and remembered) on a failure.
  bool Write(const void* data, std::size_t n);
  // Syncs the file, renames it over the target and syncs the folder; false on any failure.
  bool Commit();
  // Removes the temporary; the target stays as it was.
  void Discard();
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  std::string path_, temp_, dir_;
  int fd_ = -1;
  off_t written_ = 0, synced_ = 0;  // bytes written; bytes whose write-back has been started
  bool failed_ = false;
  std::string error_;
};

// Removes the temporaries that an interrupted write of `path` left beside it (their names in any
// letter case). Only safe while no other write of `path` can be under way, e.g. under a FolderLock.
void RemoveStaleTemporaries(const std::string& path);

// True when `name` is the name of a temporary file that SafeOutFile makes for a target named `base`
// (compared without regard to letter case).
bool IsTemporaryFor(const std::string& name, const std::string& base);

// An exclusive lock on a folder for the object's lifetime, taken on the folder itself so that no
// file is left behind. Waits up to `waitMs` milliseconds for another holder to let go.
class FolderLock {
 public:
  FolderLock(const std::string& dir, int waitMs);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};
