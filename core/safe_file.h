// Files written without following links: a fresh temporary beside the target, synced, renamed over it.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

// The rule for every file the program writes: whether a new file may be put at `path`. It may when
// `path` names a file (not a folder) in a folder that exists and that the user may write, with a name
// short enough for the temporary file beside it, and nothing stands there yet or a regular file the
// user may write. Whatever else stands there (a link, even one to a regular file, a FIFO, a device, a
// folder) is refused: it is never written through. False with `why` (when given) in words for the
// user, without the path.
bool MayReplace(const std::string& path, std::string* why);

// Writes `bytes` as the whole of `path`. The bytes go to a new temporary file created exclusively
// beside `path` (never through a link), which is synced and renamed over `path`, and the folder is
// synced. `path` must pass MayReplace; an existing file keeps its permission bits (and, where
// allowed, its owner and group). On any failure `path` is left as it was, no temporary stays behind
// and `error` (when given) says why, without the path.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error);

// Creates `path` holding `bytes`, synced, with the permission bits `mode` (less the umask), and never
// replaces anything: as WriteFileReplacing, the bytes go to a temporary beside it first, which is then
// put at `path` only while nothing stands there. False with *existed set when something of that name
// is there already (also a link, followed or not); on another failure `error` (when given) says why,
// without the path. No temporary stays behind.
bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, bool* existed, std::string* error);

// Whether the regular file at `path` holds exactly the n bytes at `bytes`; a link is not followed, nor
// a FIFO waited on.
bool FileHolds(const std::string& path, const void* bytes, std::size_t n);

// As WriteFileReplacing, but a regular file at `path` that holds `bytes` already is left untouched
// (the same file, its time stamps as they were), with *same set; `path` must still pass MayReplace.
bool WriteFileUnlessSame(const std::string& path, const std::string& bytes, bool* same, std::string* error);

// While one lives, a commit leaves the sync of its folder to it: each folder that commits renamed a
// file in is synced once, when the outermost one ends. A write of several files then waits for one
// folder sync, not one a file; each file keeps its own sync (for two files faster than one syncfs,
// which also waits for every other file on the disk still to be written). Only while nothing
// else commits in that process (generation holds its folder's lock).
class FolderSyncs {
 public:
  FolderSyncs();
  ~FolderSyncs();
  FolderSyncs(const FolderSyncs&) = delete;
  FolderSyncs& operator=(const FolderSyncs&) = delete;

 private:
  bool outermost_;
};

// An errno value in words for the user: the system's text, after a plainer one where it helps
// ("the disk is full (No space left on device)").
std::string PlainError(int err);

// One file being written under a fresh temporary name beside its target, for output streamed in
// pieces. Commit() puts it in place; a failed write, a failed commit or destruction without Commit()
// removes the temporary and leaves the target alone.
class SafeOutFile {
 public:
  // kSynced: on the disk before it takes the target's name, and its folder synced after. kUnsynced:
  // renamed unsynced, so that a killed run leaves the old file or the whole new one, but a power cut
  // may leave neither (for a file made afresh at every run, which nothing keeps).
  enum Durability { kSynced, kUnsynced };
  explicit SafeOutFile(const std::string& path, Durability durability = kSynced);
  // A new file only, created with the permission bits `mode` (less the umask): Commit() never
  // replaces anything, and fails with Existed() when something of that name stands there.
  SafeOutFile(const std::string& path, mode_t mode);
  ~SafeOutFile();
  SafeOutFile(const SafeOutFile&) = delete;
  SafeOutFile& operator=(const SafeOutFile&) = delete;

  // False when the target was refused (MayReplace) or the temporary could not be created.
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all of it, unbuffered; false (and remembered) on a failure.
  bool Write(const void* data, std::size_t n);
  // Syncs the file, renames it over the target and syncs the folder (kSynced: see FolderSyncs); false
  // on any failure.
  bool Commit();
  // Removes the temporary; the target stays as it was.
  void Discard();
  // Why the file could not be written, without its path; empty while nothing failed.
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  // A new file only: the name was taken, before the file was begun or when it was to be put in place.
  bool Existed() const { return existed_; }

 private:
  void Begin(mode_t mode);
  bool Fail(const std::string& what);

  std::string path_, temp_, dir_;
  int fd_ = -1;
  off_t written_ = 0, synced_ = 0;  // bytes written; bytes whose write-back has been started
  bool failed_ = false;
  bool replace_ = true;   // false for a new file only
  bool synced_file_ = true;  // kSynced
  bool existed_ = false;  // a new file only: its name was taken
  std::string error_;
};

// Removes the temporaries that an interrupted write of `path` left beside it (their names in any
// letter case). Only safe while no other write of `path` can be under way, e.g. under a FolderLock.
void RemoveStaleTemporaries(const std::string& path);

// True when `name` is the name of a temporary file that SafeOutFile makes for a target named `base`
// (compared without regard to letter case): a name of the program's own that no user gives a file,
// ".torvane~" + base + "." + six random letters or digits.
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
  // Why the lock was not taken: the errno of opening the folder, or 0 when another holder kept it.
  int OpenError() const { return open_error_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  int open_error_ = 0;
};
