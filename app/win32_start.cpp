// What the Windows programs do first: the parent's console, paths with slashes, the program's folder.
#include "app/win32_start.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datafile.h"

namespace {
bool Redirected(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }
}  // namespace

void UseParentConsole() {
  const bool out = Redirected(STD_OUTPUT_HANDLE), err = Redirected(STD_ERROR_HANDLE);
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) (void)!std::freopen("CONOUT$", "w", stdout);
  if (!err) (void)!std::freopen("CONOUT$", "w", stderr);
}

void StartWindowsRun(int argc, char** argv) {
  // Every file in binary mode, so that design files, templates and sources keep their bytes, CRLF or
  // LF, as on Linux; key scripts from standard input likewise. Standard output stays in text mode: its
  // lines end in CRLF on the console, as Windows programs' do.
  _fmode = _O_BINARY;
  _setmode(_fileno(stdin), _O_BINARY);
  for (int i = 1; i < argc; ++i) {
    // The script itself, not a path: -k SCRIPT, --keys SCRIPT, -kSCRIPT, --keys=SCRIPT.
    if (std::strcmp(argv[i], "-k") == 0 || std::strcmp(argv[i], "--keys") == 0) {
      ++i;
      continue;
    }
    if (StartsWith(argv[i], "--keys=") || (StartsWith(argv[i], "-k") && !StartsWith(argv[i], "--"))) continue;
    for (char* c = argv[i]; *c; ++c)
      if (*c == '\\') *c = '/';
  }
  char exe[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (n == 0 || n >= sizeof exe) return;
  std::string dir(exe, n);
  dir.erase(dir.find_last_of("\\/"));
  for (char& c : dir)
    if (c == '\\') c = '/';
  SetDataFallbackDir(dir);
}
