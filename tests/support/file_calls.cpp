// The file calls of the program's code, recorded between the calls of a test.
#include "tests/support/file_calls.h"

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

#include "core/path_parts.h"
#include "core/safe_file.h"

extern "C" {
ssize_t __real_write(int fd, const void* buf, size_t n);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);
int __real_renameat(int fromDir, const char* from, int toDir, const char* to);
int __real_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
}

namespace {
std::mutex g_lock;
std::atomic<bool> g_recording{false};
std::vector<FileCall> g_calls;
std::atomic<bool> g_failing{false};
std::string g_failCall, g_failName;
int g_failErr = 0, g_failed = 0;

// What the descriptor stands for: the path of the file or folder it was opened on.
std::string PathOf(int fd) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

void Record(const char* call, std::string path, const char* to = "") {
  const std::lock_guard<std::mutex> hold(g_lock);
  if (g_recording) g_calls.push_back({call, std::move(path), to});
}

bool Names(const std::string& path, const std::string& name) {
  const std::string base = BaseName(path);
  return base == name || IsTemporaryFor(base, name);
}

// True (with errno set) when the call is to fail.
bool Fails(const char* call, const std::string& path, const std::string& to = "") {
  if (!g_failing) return false;
  const std::lock_guard<std::mutex> hold(g_lock);
  if (g_failCall != call || !(Names(path, g_failName) || (!to.empty() && Names(to, g_failName)))) return false;
  ++g_failed;
  errno = g_failErr;
  return true;
}
}  // namespace

void StartRecordingFileCalls() {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_calls.clear();
  g_recording = true;
}

std::vector<FileCall> StopRecordingFileCalls() {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_recording = false;
  return std::move(g_calls);
}

void FailFileCalls(const std::string& call, const std::string& name, int err) {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_failCall = call, g_failName = name, g_failErr = err, g_failed = 0;
  g_failing = true;
}

int StopFailingFileCalls() {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_failing = false;
  return g_failed;
}

extern "C" {
ssize_t __wrap_write(int fd, const void* buf, size_t n) {
  if (g_recording) Record("write", PathOf(fd));
  if (Fails("write", PathOf(fd))) return -1;
  return __real_write(fd, buf, n);
}

int __wrap_fsync(int fd) {
  if (g_recording) Record("fsync", PathOf(fd));
  if (Fails("fsync", PathOf(fd))) return -1;
  return __real_fsync(fd);
}

int __wrap_fdatasync(int fd) {
  if (g_recording) Record("fdatasync", PathOf(fd));
  if (Fails("fsync", PathOf(fd))) return -1;
  return __real_fdatasync(fd);
}

int __wrap_rename(const char* from, const char* to) {
  if (g_recording) Record("rename", from, to);
  if (Fails("rename", from, to)) return -1;
  return __real_rename(from, to);
}

// The renames relative to a folder are failed as rename is, and not recorded: no code of ours makes them
// yet.
int __wrap_renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (Fails("rename", from, to)) return -1;
  return __real_renameat(fromDir, from, toDir, to);
}

int __wrap_renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (Fails("rename", from, to)) return -1;
  return __real_renameat2(fromDir, from, toDir, to, flags);
}
}
