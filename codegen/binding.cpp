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
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!TargetF.Write(WrBuf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(SourceF);
  return ok;
}
}  // namespace

// No name that the screens or a design file can give the source is the unit's: the longest, 13 letters
// and ".Pas", is shorter than the unit's file name.
static_assert(sizeof kUnitFile > sizeof PasFName, "a source could be named like the unit");

bool UnitBinding(std::string* Written) {
  std::FILE* In = OpenDataFile(kUnitData, "rb");
  if (In == nullptr) return false;
  std::string Text;
  char Buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(Buf, 1, sizeof Buf, In)) > 0) Text.append(Buf, n);
  const bool Read = !std::ferror(In);
  std::fclose(In);
  if (!Read) return false;
  // An existing file of the name in another letter case is the one replaced.
  std::string Target = FindDataFile(kUnitFile);
  if (Target.empty()) Target = kUnitFile;
  if (!WriteFileReplacing(Target, Text, nullptr)) return false;
  *Written = Target;
  return true;
}

bool CodeBinding() {
  // The source is written to the current folder only.
  if (PasFName[0] == '\0' || std::strchr(PasFName, '/') != nullptr) return false;
  // An existing file of the name in another letter case is the one replaced.
  std::string Target = FindDataFile(PasFName);
  if (Target.empty()) Target = PasFName;
  SafeOutFile TargetF(Target);
  if (!TargetF.IsOpen()) return false;
  bool ok = true, Joined = false;
  for (const char* Part : kParts) ok = ok && AppendPart(TargetF, Part, Joined);
  // With no part at all there is no program to write: the old source stays.
  if (!ok || !Joined) return false;
  return TargetF.Commit();
}
