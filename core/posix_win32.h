// The POSIX names that mingw-w64 lacks, for the Windows build, which puts this header before every file.
#pragma once
#ifdef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Handles are not inherited by programs started from ours.
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// Windows has no FIFOs to wait on, and its links (reparse points) are refused where files are written
// (core/safe_file_win32.cpp); reading follows them, as opening any file on Windows does.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef F_SETFL
#define F_SETFL 4
// Only clearing O_NONBLOCK is asked for, which on Windows was never set.
static inline int fcntl(int, int, ...) { return 0; }
#endif
static inline int lstat(const char* path, struct stat* st) { return stat(path, st); }
// No /proc: the installed data folder is found beside the program instead (app/win32_start.cpp).
static inline ssize_t readlink(const char*, char*, size_t) {
  errno = ENOSYS;
  return -1;
}
// The full path of a file or folder that exists, with slashes, in resolved (PATH_MAX bytes); nullptr
// when there is none. Windows' links are followed when the file is opened, not here.
static inline char* realpath(const char* path, char* resolved) {
  char* full = _fullpath(resolved, path, PATH_MAX);
  struct stat st;
  if (full == NULL || stat(full, &st) != 0) return NULL;
  for (char* c = full; *c; ++c)
    if (*c == '\\') *c = '/';
  return full;
}
#ifdef __cplusplus
// A stream that reads size bytes from buf (mode "r" only): a temporary file that goes when it is
// closed (core/fmemopen_win32.cpp); nullptr, with errno, when none could be made.
FILE* fmemopen(void* buf, size_t size, const char* mode);
#endif
#endif
