// syscall_fault: runs a program under ptrace and makes chosen system calls fail, so that a test can give
// a program a full disk, a failed sync or a refused open without root, a small file system or a slow
// disk. Free Pascal programs make their system calls themselves, not through libc, so LD_PRELOAD cannot
// reach them; ptrace sees every call of any program. Linux on x86-64 only.
//
//   syscall_fault [--log FILE] --fail RULE [--fail RULE]... -- PROGRAM [ARGUMENT]...
//
// RULE is SYSCALL[@N[+]][:PATTERN]=ACTION:
//   SYSCALL   the system call's name as the kernel has it (write, fsync, open, openat, rename, flock, ...);
//             Free Pascal calls open and rename, libc openat and renameat
//   @N        the Nth call that matches, counted from 1 (the default); @N+ that one and every later one
//   :PATTERN  only calls on a file whose name matches PATTERN, a shell wildcard (fnmatch): the last part
//             of the path, or the whole path when PATTERN holds a '/'. For a call on a descriptor (write,
//             fsync, ftruncate, flock, fcntl, close, ...) the file it is open on; for a call on paths
//             (open, rename, unlink, mkdir, ...) any of its paths as the program gave it
//   ACTION    an errno name or number (ENOSPC, EIO, 28): the call is not made and fails with that errno;
//             short:K (write, pwrite64): the call is made with at most K of its bytes, as on a disk that
//             fills up during it; kill: the program is killed (SIGKILL) as it makes the call, which is
//             never made, as by a crash or a power cut at that moment; pass: the call is made as it is,
//             and only written to the log
// Rules count their matches each on their own; when several apply to one call, the first one named acts.
// Every call that a rule acts on is logged as "SYSCALL #N PATH: ACTION" (to FILE, appended, or standard
// error); at the end each rule that never acted is logged as "never: RULE". The program's children are
// followed and share the counts. The exit status is the program's, 128 + the signal when a signal ended
// it, and 125 when this tool could not run it.
#define _GNU_SOURCE
#include <errno.h>
#include <fnmatch.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#if !defined(__x86_64__)
#error "syscall_fault reads and sets the registers of x86-64 Linux"
#endif

enum { kToolFailed = 125 };

// A system call this tool knows: which argument is a descriptor (-1 none), which are paths (bit i:
// argument i).
struct Call {
  const char* name;
  long nr;
  int fd_arg;
  unsigned path_args;
};

static const struct Call kCalls[] = {
    {"read", SYS_read, 0, 0},           {"write", SYS_write, 0, 0},
    {"pread64", SYS_pread64, 0, 0},     {"pwrite64", SYS_pwrite64, 0, 0},
    {"readv", SYS_readv, 0, 0},         {"writev", SYS_writev, 0, 0},
    {"close", SYS_close, 0, 0},         {"fsync", SYS_fsync, 0, 0},
    {"fdatasync", SYS_fdatasync, 0, 0}, {"ftruncate", SYS_ftruncate, 0, 0},
    {"fstat", SYS_fstat, 0, 0},         {"lseek", SYS_lseek, 0, 0},
    {"flock", SYS_flock, 0, 0},         {"fcntl", SYS_fcntl, 0, 0},
    {"fallocate", SYS_fallocate, 0, 0}, {"fchmod", SYS_fchmod, 0, 0},
    {"getdents64", SYS_getdents64, 0, 0}, {"ioctl", SYS_ioctl, 0, 0},
    {"open", SYS_open, -1, 1u},         {"creat", SYS_creat, -1, 1u},
    {"openat", SYS_openat, -1, 2u},     {"stat", SYS_stat, -1, 1u},
    {"lstat", SYS_lstat, -1, 1u},       {"newfstatat", SYS_newfstatat, -1, 2u},
    {"statx", SYS_statx, -1, 2u},       {"access", SYS_access, -1, 1u},
    {"truncate", SYS_truncate, -1, 1u}, {"rename", SYS_rename, -1, 3u},
    {"renameat", SYS_renameat, -1, 10u}, {"renameat2", SYS_renameat2, -1, 10u},
    {"unlink", SYS_unlink, -1, 1u},     {"unlinkat", SYS_unlinkat, -1, 2u},
    {"mkdir", SYS_mkdir, -1, 1u},       {"mkdirat", SYS_mkdirat, -1, 2u},
    {"rmdir", SYS_rmdir, -1, 1u},       {"link", SYS_link, -1, 3u},
    {"linkat", SYS_linkat, -1, 10u},    {"symlink", SYS_symlink, -1, 3u},
    {"symlinkat", SYS_symlinkat, -1, 5u}, {"readlink", SYS_readlink, -1, 1u},
    {"chmod", SYS_chmod, -1, 1u},       {"mknod", SYS_mknod, -1, 1u},
    {"mknodat", SYS_mknodat, -1, 2u},
};

#define ERRNO(e) {#e, e}
static const struct {
  const char* name;
  int value;
} kErrnos[] = {
    ERRNO(EPERM),  ERRNO(ENOENT), ERRNO(EINTR),  ERRNO(EIO),     ERRNO(ENXIO),  ERRNO(EBADF),
    ERRNO(EAGAIN), ERRNO(ENOMEM), ERRNO(EACCES), ERRNO(EBUSY),   ERRNO(EEXIST), ERRNO(EXDEV),
    ERRNO(ENOTDIR), ERRNO(EISDIR), ERRNO(EINVAL), ERRNO(ENFILE), ERRNO(EMFILE), ERRNO(ETXTBSY),
    ERRNO(EFBIG),  ERRNO(ENOSPC), ERRNO(ESPIPE), ERRNO(EROFS),   ERRNO(EMLINK), ERRNO(EPIPE),
    ERRNO(ENAMETOOLONG), ERRNO(ENOLCK), ERRNO(ENOSYS), ERRNO(ELOOP), ERRNO(EDQUOT), ERRNO(ENOTSUP),
    ERRNO(ESTALE),
};

enum Action { kFail, kShort, kKill, kPass };

struct Rule {
  const char* text;  // as given, for the log
  const struct Call* call;
  long nth;
  int from_nth_on;
  char pattern[PATH_MAX];  // empty: any file
  enum Action action;
  long value;  // the errno, or the bytes of a short write
  long matches;
  long acted;
};

// A traced process: whether it is inside a system call, and the errno to give the call it is in.
struct Proc {
  pid_t pid;
  int in_call;
  int fresh;  // a new child whose first stop (SIGSTOP) is still to come
  long fail_with;
};

static struct Rule* rules;
static int rule_count;
static struct Proc* procs;
static int proc_count, proc_room;
static FILE* logfile;

static void Usage(const char* why) {
  fprintf(stderr, "syscall_fault: %s\nusage: syscall_fault [--log FILE] --fail SYSCALL[@N[+]][:PATTERN]=ACTION"
                  "... -- PROGRAM [ARGUMENT]...\n", why);
  exit(kToolFailed);
}

static const char* ErrnoName(long value) {
  for (size_t i = 0; i < sizeof kErrnos / sizeof *kErrnos; ++i)
    if (kErrnos[i].value == value) return kErrnos[i].name;
  return NULL;
}

static void ParseRule(const char* text, struct Rule* r) {
  memset(r, 0, sizeof *r);
  r->text = text;
  r->nth = 1;
  const char* eq = strrchr(text, '=');
  if (!eq) Usage("a rule needs =ACTION");
  // The call's name runs up to '@', ':' or '='.
  size_t name_len = strcspn(text, "@:=");
  for (size_t i = 0; i < sizeof kCalls / sizeof *kCalls; ++i)
    if (strlen(kCalls[i].name) == name_len && strncmp(kCalls[i].name, text, name_len) == 0) r->call = &kCalls[i];
  if (!r->call) Usage("unknown system call in a rule (see the list at the top of syscall_fault.c)");
  const char* p = text + name_len;
  if (*p == '@') {
    char* end;
    r->nth = strtol(p + 1, &end, 10);
    if (end == p + 1 || r->nth < 1) Usage("@N needs a count from 1");
    p = end;
    if (*p == '+') {
      r->from_nth_on = 1;
      ++p;
    }
  }
  if (*p == ':') {
    size_t len = (size_t)(eq - p - 1);
    if (len == 0 || len >= sizeof r->pattern) Usage("a pattern after ':' must not be empty");
    memcpy(r->pattern, p + 1, len);
    p = eq;
  }
  if (p != eq) Usage("a rule is SYSCALL[@N[+]][:PATTERN]=ACTION");
  const char* action = eq + 1;
  if (strcmp(action, "pass") == 0) {
    r->action = kPass;
  } else if (strcmp(action, "kill") == 0) {
    r->action = kKill;
  } else if (strncmp(action, "short:", 6) == 0) {
    char* end;
    r->action = kShort;
    r->value = strtol(action + 6, &end, 10);
    if (end == action + 6 || *end || r->value < 0) Usage("short:K needs a count of bytes");
    if (r->call->nr != SYS_write && r->call->nr != SYS_pwrite64) Usage("short:K is for write and pwrite64");
  } else {
    r->action = kFail;
    for (size_t i = 0; i < sizeof kErrnos / sizeof *kErrnos; ++i)
      if (strcmp(kErrnos[i].name, action) == 0) r->value = kErrnos[i].value;
    if (r->value == 0) {
      char* end;
      r->value = strtol(action, &end, 10);
      if (end == action || *end || r->value <= 0 || r->value > 4095) Usage("unknown errno in a rule");
    }
  }
}

static struct Proc* FindProc(pid_t pid) {
  for (int i = 0; i < proc_count; ++i)
    if (procs[i].pid == pid) return &procs[i];
  if (proc_count == proc_room) {
    proc_room = proc_room ? 2 * proc_room : 8;
    procs = realloc(procs, (size_t)proc_room * sizeof *procs);
    if (!procs) Usage("out of memory");
  }
  struct Proc* p = &procs[proc_count++];
  memset(p, 0, sizeof *p);
  p->pid = pid;
  p->fresh = 1;
  return p;
}

static void DropProc(pid_t pid) {
  for (int i = 0; i < proc_count; ++i)
    if (procs[i].pid == pid) procs[i] = procs[--proc_count];
}

// A string of the traced process's memory, cut at PATH_MAX.
static void ReadString(pid_t pid, unsigned long addr, char* out, size_t room) {
  size_t n = 0;
  while (n + sizeof(long) < room) {
    errno = 0;
    long word = ptrace(PTRACE_PEEKDATA, pid, (void*)(addr + n), NULL);
    if (errno != 0) break;
    memcpy(out + n, &word, sizeof word);
    if (memchr(&word, 0, sizeof word)) return;
    n += sizeof word;
  }
  out[n] = '\0';
}

static int Matches(const char* pattern, const char* path) {
  if (!pattern[0]) return 1;
  const char* base = strrchr(path, '/');
  const char* subject = strchr(pattern, '/') || !base ? path : base + 1;
  return fnmatch(pattern, subject, 0) == 0;
}

static unsigned long long Arg(const struct user_regs_struct* regs, int i) {
  const unsigned long long args[6] = {regs->rdi, regs->rsi, regs->rdx, regs->r10, regs->r8, regs->r9};
  return args[i];
}

// Whether the call in regs is on a file that matches the rule; *path gets the file that matched.
static int OnMatchingFile(pid_t pid, const struct Rule* r, const struct user_regs_struct* regs, char* path,
                          size_t room) {
  strcpy(path, "-");
  if (r->call->fd_arg >= 0) {
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/fd/%d", (int)pid, (int)Arg(regs, r->call->fd_arg));
    ssize_t len = readlink(link, path, room - 1);
    path[len > 0 ? len : 0] = '\0';
    return Matches(r->pattern, path);
  }
  for (int i = 0; i < 6; ++i) {
    if (!(r->call->path_args & (1u << i))) continue;
    ReadString(pid, (unsigned long)Arg(regs, i), path, room);
    if (Matches(r->pattern, path)) return 1;
  }
  return !r->pattern[0];
}

static void EnterCall(struct Proc* p) {
  struct user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, p->pid, NULL, &regs) != 0) return;
  char path[PATH_MAX];
  for (int i = 0; i < rule_count; ++i) {
    struct Rule* r = &rules[i];
    if ((long)regs.orig_rax != r->call->nr || !OnMatchingFile(p->pid, r, &regs, path, sizeof path)) continue;
    ++r->matches;
    if (r->matches != r->nth && !(r->from_nth_on && r->matches > r->nth)) continue;
    ++r->acted;
    if (r->action == kFail) {
      // An invalid call number makes the kernel skip the call; its result is set when it returns.
      regs.orig_rax = (unsigned long long)-1;
      p->fail_with = r->value;
      ptrace(PTRACE_SETREGS, p->pid, NULL, &regs);
      const char* name = ErrnoName(r->value);
      if (name)
        fprintf(logfile, "%s #%ld %s: %s\n", r->call->name, r->matches, path, name);
      else
        fprintf(logfile, "%s #%ld %s: errno %ld\n", r->call->name, r->matches, path, r->value);
    } else if (r->action == kKill) {
      // The call is made invalid first, so that nothing of it happens before the signal lands.
      regs.orig_rax = (unsigned long long)-1;
      ptrace(PTRACE_SETREGS, p->pid, NULL, &regs);
      kill(p->pid, SIGKILL);
      fprintf(logfile, "%s #%ld %s: kill\n", r->call->name, r->matches, path);
    } else if (r->action == kShort) {
      if (regs.rdx > (unsigned long long)r->value) regs.rdx = (unsigned long long)r->value;
      ptrace(PTRACE_SETREGS, p->pid, NULL, &regs);
      fprintf(logfile, "%s #%ld %s: short:%ld\n", r->call->name, r->matches, path, r->value);
    } else {
      fprintf(logfile, "%s #%ld %s: pass\n", r->call->name, r->matches, path);
    }
    return;  // the first rule that acts is the only one
  }
}

static void LeaveCall(struct Proc* p) {
  if (!p->fail_with) return;
  struct user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, p->pid, NULL, &regs) == 0) {
    regs.rax = (unsigned long long)-p->fail_with;
    ptrace(PTRACE_SETREGS, p->pid, NULL, &regs);
  }
  p->fail_with = 0;
}

int main(int argc, char** argv) {
  logfile = stderr;
  rules = calloc((size_t)argc, sizeof *rules);
  if (!rules) Usage("out of memory");
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (strcmp(argv[i], "--fail") == 0 && i + 1 < argc) {
      ParseRule(argv[++i], &rules[rule_count++]);
    } else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
      logfile = fopen(argv[++i], "a");
      if (!logfile) Usage("the log file cannot be opened");
    } else {
      Usage("unknown argument");
    }
  }
  if (i + 1 >= argc) Usage("no program to run");
  setvbuf(logfile, NULL, _IOLBF, 0);
  char** command = argv + i + 1;

  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) Usage("fork failed");
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) {
      perror("syscall_fault: ptrace");
      _exit(kToolFailed);
    }
    raise(SIGSTOP);
    execvp(command[0], command);
    fprintf(stderr, "syscall_fault: cannot run %s: %s\n", command[0], strerror(errno));
    _exit(kToolFailed);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) Usage("the program did not start");
  FindProc(child)->fresh = 0;
  // The tracees die with this tool, so a test's timeout that kills it leaves none behind.
  ptrace(PTRACE_SETOPTIONS, child, NULL,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
             PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC);
  ptrace(PTRACE_SYSCALL, child, NULL, NULL);

  int exit_status = kToolFailed;
  while (proc_count > 0) {
    const pid_t pid = waitpid(-1, &status, __WALL);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (pid == child) exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      DropProc(pid);
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    struct Proc* p = FindProc(pid);
    int sig = WSTOPSIG(status);
    const int event = status >> 16;
    if (sig == (SIGTRAP | 0x80)) {
      // The kernel says whether the call begins or ends (Linux 5.3 on); older ones leave counting.
      struct __ptrace_syscall_info info;
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, (void*)sizeof info, &info) > 0 &&
          info.op != PTRACE_SYSCALL_INFO_NONE)
        p->in_call = info.op == PTRACE_SYSCALL_INFO_ENTRY;
      else
        p->in_call = !p->in_call;
      if (p->in_call)
        EnterCall(p);
      else
        LeaveCall(p);
      sig = 0;
    } else if (sig == SIGTRAP && event != 0) {
      if (event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK || event == PTRACE_EVENT_CLONE) {
        unsigned long born = 0;
        ptrace(PTRACE_GETEVENTMSG, pid, NULL, &born);
        FindProc((pid_t)born);
      }
      sig = 0;
    } else if (sig == SIGSTOP && p->fresh) {
      // A new child's first stop: it starts traced, with the options of its parent.
      p->fresh = 0;
      sig = 0;
    }
    ptrace(PTRACE_SYSCALL, pid, NULL, (void*)(long)sig);
  }
  for (int r = 0; r < rule_count; ++r)
    if (rules[r].acted == 0) fprintf(logfile, "never: %s\n", rules[r].text);
  return exit_status;
}
