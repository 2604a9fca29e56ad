// Temporary stand-ins for the safe file replacement, the quiet generation and the data fallback.
#include "core/standin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codegen/code.h"
#include "core/struc.h"

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string tmp = path + ".tmp-new";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first in the test, so the file is closed even after a short write; it also
  // flushes, so a full disk may show only here.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    // errno is read before remove, which may overwrite it.
    if (error) *error = std::strerror(errno);
    std::remove(tmp.c_str());
  }
  return ok;
}

bool GenerateSourceFiles() {
  if (PasFName[0] == '\0') return false;
  // All three run even when one fails; only CodeBinding waits for their success.
  const bool a = DeclareGenerator(), b = ModuleGenerator(), c = MenuGenerator();
  return a && b && c && CodeBinding();
}

void SetDataFallbackDir(const std::string&) {}
