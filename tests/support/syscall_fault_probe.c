// The program that the fault injector's own test runs under it: a fixed round of file calls, each result
// printed as "CALL RESULT" (0 or more for success, -ERRNO for a failure), then exit status 3.
//   syscall_fault_probe FILE
// It opens FILE, writes "one\n", "two\n" and "three\n" in three calls, syncs and closes it, renames it
// to FILE.moved, and a child process it forks writes "child\n" to FILE.child.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static void Report(const char* what, long result) {
  printf("%s %ld\n", what, result < 0 ? -(long)errno : result);
  fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const char* name = argv[1];
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Report("open", fd < 0 ? -1 : 0);
  if (fd >= 0) {
    const char* lines[] = {"one\n", "two\n", "three\n"};
    for (int i = 0; i < 3; ++i) {
      char what[16];
      snprintf(what, sizeof what, "write%d", i + 1);
      Report(what, write(fd, lines[i], strlen(lines[i])));
    }
    Report("fsync", fsync(fd));
    Report("close", close(fd));
  }
  char moved[4096], child_name[4096];
  snprintf(moved, sizeof moved, "%s.moved", name);
  snprintf(child_name, sizeof child_name, "%s.child", name);
  Report("rename", rename(name, moved));
  const pid_t child = fork();
  if (child == 0) {
    const int cfd = open(child_name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Report("child-write", cfd < 0 ? -1 : write(cfd, "child\n", 6));
    _exit(0);
  }
  waitpid(child, NULL, 0);
  return 3;
}
