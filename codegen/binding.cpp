// Source binding: the three intermediate files joined into the source file named by PasFName.
#include <cstdio>
#include <string>

#include "codegen/code.h"
#include "core/datafile.h"
#include "core/struc.h"

namespace {
const char* const kParts[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};

// Appends a whole intermediate file; a missing one adds nothing.
bool AppendPart(std::FILE* TargetF, const char* Name) {
  std::FILE* SourceF = OpenDataFile(Name, "rb");
  if (SourceF == nullptr) return true;
  char WrBuf[1 << 16];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(WrBuf, 1, sizeof WrBuf, SourceF)) > 0) {
    if (std::fwrite(WrBuf, 1, n, TargetF) != n) {
      ok = false;
      break;
    }
  }
  if (std::ferror(SourceF)) ok = false;
  std::fclose(SourceF);
  return ok;
}
}  // namespace

bool CodeBinding() {
  if (PasFName[0] == '\0') return false;
  // An existing file of the name in another letter case is the one replaced.
  std::string Target = FindDataFile(PasFName);
  if (Target.empty()) Target = PasFName;
  // The new source is written beside the old one and renamed over it only when complete.
  const std::string Temp = Target + ".new~";
  std::FILE* TargetF = OpenDataFile(Temp.c_str(), "wb");
  if (TargetF == nullptr) return false;
  bool ok = true;
  for (const char* Part : kParts) ok = ok && AppendPart(TargetF, Part);
  if (std::fclose(TargetF) != 0) ok = false;
  if (ok && std::rename(Temp.c_str(), Target.c_str()) != 0) ok = false;
  if (!ok) std::remove(Temp.c_str());
  return ok;
}
