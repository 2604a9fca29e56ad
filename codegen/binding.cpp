// Source binding: the three intermediate files joined into the source file named by PasFName.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "codegen/template_ext.h"
#include "codegen/template_io.h"
#include "core/datafile.h"
#include "core/safe_file.h"
#include "core/struc.h"

namespace {
const char* const kParts[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};

// Appends a whole intermediate file through Write(bytes, n). One that cannot be opened, or is no
// regular file, adds nothing: it is not followed through a link nor waited on. False only when a read
// (noted here) or a write (noted by Write) failed.
template <typename Writer>
bool AppendPart(Writer&& Write, const char* Name, bool& Joined) {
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
    if (!Write(WrBuf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(SourceF);
  return ok;
}

// With no part at all there is no program to write: the old source stays.
bool NothingJoined(const std::string& Target) {
  NoteGenerationFailure(Target, "has nothing to join: no template was found, and no intermediate file is left");
  return false;
}
}  // namespace

// No name that the screens or a design file can give the source is the unit's: the longest, 13 letters
// and ".Pas", is shorter than the unit's file name.
static_assert(sizeof kUnitFile > sizeof PasFName, "a source could be named like the unit");

std::string UnitFileName() {
  // An existing file of the name in another letter case is the one replaced.
  const std::string OnDisk = FindDataFile(kUnitFile);
  return OnDisk.empty() ? kUnitFile : OnDisk;
}

bool ReadUnit(std::string* Text) {
  Text->clear();
  const std::string Data = LocateDataFile(kUnitData);
  if (Data.empty()) {
    NoteGenerationFailure(kUnitData, std::string("was not found, and the templates use the unit ") + kUnitName +
                                         ", whose text it holds");
    return false;
  }
  std::FILE* In = OpenDataFile(kUnitData, "rb");
  if (In == nullptr) {
    NoteGenerationFailure(Data, "cannot be read: " + PlainError(errno));
    return false;
  }
  char Buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(Buf, 1, sizeof Buf, In)) > 0) Text->append(Buf, n);
  const bool Read = !std::ferror(In);
  const int Err = errno;
  std::fclose(In);
  if (!Read) NoteGenerationFailure(Data, "could not be read to its end: " + PlainError(Err));
  return Read;
}

bool UnitBinding() {
  std::string Text;
  if (!ReadUnit(&Text)) return false;
  const std::string Target = UnitFileName();
  std::string Why;
  bool Same = false;
  if (!WriteFileUnlessSame(Target, Text, &Same, &Why)) {
    NoteGenerationFailure(Target, Why);
    return false;
  }
  NoteFileWritten(Target);
  return true;
}

std::string SourceFileName() {
  // The source is written to the current folder only.
  if (PasFName[0] == '\0') return "";
  if (std::strchr(PasFName, '/') != nullptr) {
    NoteGenerationFailure(PasFName, "holds a '/', but the source is written in the current folder");
    return "";
  }
  // An existing file of the name in another letter case is the one replaced.
  const std::string OnDisk = FindDataFile(PasFName);
  return OnDisk.empty() ? PasFName : OnDisk;
}

bool JoinParts(std::string* Source) {
  Source->clear();
  bool ok = true, Joined = false;
  const auto Append = [Source](const char* Bytes, std::size_t n) {
    Source->append(Bytes, n);
    return true;
  };
  for (const char* Part : kParts) ok = ok && AppendPart(Append, Part, Joined);
  return ok && (Joined || NothingJoined(SourceFileName()));
}

bool CodeBinding() {
  const std::string Target = SourceFileName();
  if (Target.empty()) return false;
  // The rule of every file written comes first, before any part is read.
  std::string Why, Source;
  if (!MayReplace(Target, &Why)) {
    NoteGenerationFailure(Target, Why);
    return false;
  }
  bool Same = false;
  if (!JoinParts(&Source)) return false;
  if (!WriteFileUnlessSame(Target, Source, &Same, &Why)) {
    NoteGenerationFailure(Target, Why);
    return false;
  }
  NoteFileWritten(Target);
  return true;
}
