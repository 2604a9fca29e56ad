// fmemopen on Windows, which lacks it: the bytes in a temporary file that is deleted when it is closed.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

FILE* fmemopen(void* buf, size_t size, const char* mode) {
  if (mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  char dir[MAX_PATH], path[MAX_PATH];
  if (GetTempPathA(sizeof dir, dir) == 0 || GetTempFileNameA(dir, "tvn", 0, path) == 0) {
    errno = EIO;
    return nullptr;
  }
  // Kept in memory while it is small (TEMPORARY), and gone with its last handle.
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileA(path);
    errno = EIO;
    return nullptr;
  }
  const char* p = static_cast<const char*>(buf);
  for (size_t left = size; left > 0;) {
    DWORD done = 0;
    const DWORD step = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!WriteFile(h, p, step, &done, nullptr) || done == 0) {
      CloseHandle(h);
      errno = ENOSPC;
      return nullptr;
    }
    p += done;
    left -= done;
  }
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* f = _fdopen(fd, "rb");
  if (f == nullptr) _close(fd);
  return f;
}
