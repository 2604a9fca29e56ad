// Loads the window module with dlopen when the window program is to show its window.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "backends/window_backend.h"

namespace {
std::string ProgramFolder() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  const std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// A backend that cannot open, for a run without its module: the program then ends as it does
// without a display.
class NoWindow : public WindowBackend {
 public:
  explicit NoWindow(std::string why) : why_(std::move(why)) {}
  bool Open(const Framebuffer*) override { return false; }
  const char* OpenError() const override { return why_.c_str(); }
  void Close() override {}
  bool KeyWaiting() override { return false; }
  int ReadKeyByte() override { throw ProgramEnd{}; }
  void Delay(int) override {}
  void Sound(int) override {}
  void NoSound() override {}
  uint64_t NowMs() override { return 0; }
  void RequestEnd() override {}

 private:
  std::string why_;
};
}  // namespace

std::unique_ptr<WindowBackend> LoadWindowBackend() {
  const std::string bin = ProgramFolder();
  const std::string prefix = bin.substr(0, bin.rfind('/'));
  std::string why = "the window module " + std::string(kWindowModuleFile) + " was not found beside the program";
  for (const std::string& path : {bin + "/" + kWindowModuleFile, prefix + "/lib/torvane/modules/" + kWindowModuleFile}) {
    if (access(path.c_str(), F_OK) != 0) continue;
    // Never closed: the backend's code must stay until the program's last destructor has run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = dlerror();
      return std::make_unique<NoWindow>("the window module could not be loaded: " + std::string(error ? error : path));
    }
    void* entry = dlsym(module, kWindowModuleEntry);
    if (entry == nullptr) return std::make_unique<NoWindow>("the window module " + path + " is not this program's");
    return std::unique_ptr<WindowBackend>(reinterpret_cast<WindowBackend* (*)()>(entry)());
  }
  return std::make_unique<NoWindow>(why + " nor in " + prefix + "/lib/torvane/modules");
}
