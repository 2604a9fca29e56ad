/* The least way to put files in place durably, the yardstick of a whole generation: each SOURCE is
   copied to a temporary beside its TARGET, the temporaries are synced (one fsync each, or one syncfs
   with -s), renamed over their targets, and the current folder is synced once.
     bench_least_write [-s] SOURCE TARGET [SOURCE TARGET ...]
   Targets are in the current folder. Exit status 0, or 1 on any failure. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define kMaxFiles 8

static int CopyTo(const char* from, int out) {
  static char buf[1 << 16];
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  ssize_t n;
  while ((n = read(in, buf, sizeof buf)) > 0)
    if (write(out, buf, (size_t)n) != n) n = -1;
  close(in);
  return n < 0 ? -1 : 0;
}

int main(int argc, char** argv) {
  int first = 1;
  const int whole_disk = argc > 1 && strcmp(argv[1], "-s") == 0;
  if (whole_disk) first = 2;
  const int files = (argc - first) / 2;
  if (files < 1 || files > kMaxFiles || (argc - first) % 2 != 0) {
    fputs("usage: bench_least_write [-s] SOURCE TARGET [SOURCE TARGET ...]\n", stderr);
    return 2;
  }
  char temps[kMaxFiles][4096];
  int fds[kMaxFiles];
  for (int i = 0; i < files; ++i) {
    snprintf(temps[i], sizeof temps[i], ".least~%s", argv[first + 2 * i + 1]);
    fds[i] = open(temps[i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fds[i] < 0 || CopyTo(argv[first + 2 * i], fds[i]) != 0) return 1;
  }
  if (whole_disk) {
    if (syncfs(fds[0]) != 0) return 1;
  } else {
    for (int i = 0; i < files; ++i)
      if (fsync(fds[i]) != 0) return 1;
  }
  for (int i = 0; i < files; ++i)
    if (close(fds[i]) != 0 || rename(temps[i], argv[first + 2 * i + 1]) != 0) return 1;
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) return 1;
  close(dir);
  return 0;
}
