// The file calls of the program's code, recorded between the calls of a test.
#include "tests/support/file_calls.h"

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

extern "C" {
ssize_t __real_write(int fd, const void* buf, size_t n);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
}

namespace {
std::mutex g_lock;
std::atomic<bool> g_recording{false};
std::vector<FileCall> g_calls;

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

extern "C" {
ssize_t __wrap_write(int fd, const void* buf, size_t n) {
  if (g_recording) Record("write", PathOf(fd));
  return __real_write(fd, buf, n);
}

int __wrap_fsync(int fd) {
  if (g_recording) Record("fsync", PathOf(fd));
  return __real_fsync(fd);
}

int __wrap_rename(const char* from, const char* to) {
  if (g_recording) Record("rename", from, to);
  return __real_rename(from, to);
}
}
