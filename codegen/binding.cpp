// Source binding: the three intermediate files joined into the source file named by PasFName.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "codegen/template_io.h"
#include "core/datafile.h"
#include "core/safe_file.h"
#include "core/struc.h"

namespace {
const char* const kParts[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};

// Appends a whole intermediate file. One that cannot be opened, or is no regular file, adds nothing:
// it is not followed through a link nor waited on. False only when a read or write failed.
bool AppendPart(SafeOutFile& TargetF, const char* Name, bool& Joined) {
  std::string OnDisk = FindDataFile(Name);
  if (OnDisk.empty()) OnDisk = Name;
  const int SourceF = open(OnDisk.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (SourceF < 0) return true;
  struct stat st;
  if (fstat(SourceF, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(SourceF);
    return true;
  }
  Joined = true;
  static char WrBuf[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(SourceF, WrBuf, sizeof WrBuf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      NoteGenerationFailure(OnDisk, "could not be read to its end: " + PlainError(errno));
      ok = false;
    }
    if (n <= 0) break;
    if (!TargetF.Write(WrBuf, static_cast<std::size_t>(n))) {
      NoteGenerationFailure(TargetF.Path(), TargetF.Error());
      ok = false;
      break;
    }
  }
  close(SourceF);
  return ok;
}
}  // namespace

bool CodeBinding() {
  // The source is written to the current folder only.
  if (PasFName[0] == '\0') return false;
  if (std::strchr(PasFName, '/') != nullptr) {
    NoteGenerationFailure(PasFName, "holds a '/', but the source is written in the current folder");
    return false;
  }
  // An existing file of the name in another letter case is the one replaced.
  std::string Target = FindDataFile(PasFName);
  if (Target.empty()) Target = PasFName;
  SafeOutFile TargetF(Target);
  if (!TargetF.IsOpen()) {
    NoteGenerationFailure(Target, TargetF.Error());
    return false;
  }
  bool ok = true, Joined = false;
  for (const char* Part : kParts) ok = ok && AppendPart(TargetF, Part, Joined);
  if (!ok) return false;
  // With no part at all there is no program to write: the old source stays.
  if (!Joined) {
    NoteGenerationFailure(Target, "has nothing to join: no template was found, and no intermediate file is left");
    return false;
  }
  if (!TargetF.Commit()) {
    NoteGenerationFailure(Target, TargetF.Error());
    return false;
  }
  NoteSourceWritten(Target);
  return true;
}
