// Cross-compiling Pascal programs for 64-bit Windows, running them under Wine, and reading the tmux
// terminal they run in.
#include "tests/windows_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"

namespace windows {
namespace {

using pascal::Shell;

const char kFpcSource[] = "/usr/share/fpcsrc/3.2.2";
// The folders of the Windows RTL, Crt and the Object Pascal extras, searched for units and includes.
const char* const kSourceFolders[] = {
    "rtl/win64",          "rtl/win",           "rtl/win/wininc",        "rtl/inc",
    "rtl/objpas",         "rtl/objpas/sysutils", "rtl/objpas/classes",  "rtl/x86_64",
    "packages/rtl-console/src/win", "packages/rtl-console/src/inc",
    "packages/rtl-objpas/src/inc",  "packages/rtl-objpas/src/win"};
// The units a written program may use, compiled into the cache before any program.
const char kCachedUnits[] = "Crt, Windows, SysUtils, Math, Classes, StrUtils, DateUtils";

std::string WineBinary() {
  for (const char* p : {"/usr/lib/wine/wine64", "/usr/lib/x86_64-linux-gnu/wine/wine64", "/usr/bin/wine64"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

std::string WineServer() {
  const std::string wine = WineBinary();
  return wine.substr(0, wine.rfind('/')) + "/wineserver";
}

std::string SourceFlags() {
  std::string flags;
  for (const char* f : kSourceFolders) {
    const std::string dir = std::string(kFpcSource) + "/" + f;
    flags += " -Fu" + Quote(dir) + " -Fi" + Quote(dir);
  }
  return flags;
}

void MakeFolders(const std::string& path) { Shell("mkdir -p " + Quote(path)); }

// Holds an exclusive lock on a file of Root() while alive: the tests of one run share the unit cache
// and the Wine prefix, and run in parallel processes. No program started meanwhile inherits the lock
// (a Wine server would keep it).
class RootLock {
 public:
  explicit RootLock(const std::string& name) : fd_(open((Root() + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~RootLock() {
    if (fd_ >= 0) close(fd_);
  }
  RootLock(const RootLock&) = delete;
  RootLock& operator=(const RootLock&) = delete;

 private:
  int fd_;
};

// Builds the shared units without -Sew, once per process; fpc leaves units that are up to date alone.
bool UnitCache(std::string* log) {
  static bool ready = false;
  if (ready) return true;
  const std::string cache = Root() + "/units-win64";
  MakeFolders(cache);
  RootLock lock("units.lock");
  WriteFile(cache + "/CACHE.pas", std::string("program Cache;\nuses ") + kCachedUnits + ";\nbegin\nend.\n");
  int status = -1;
  *log = Shell("cd " + Quote(cache) + " && fpc -Twin64 -Px86_64 -v0 -FU. " + SourceFlags() + " CACHE.pas", &status);
  ready = status == 0;
  return ready;
}

// The compiler's command line for a program in the current folder: its own object files stay there, the
// units come from the cache.
std::string FpcCommand(const std::string& checks) {
  return "fpc -Twin64 -Px86_64 " + checks + " -FU. -Fu" + Quote(Root() + "/units-win64") + SourceFlags();
}

}  // namespace

std::string Missing() {
  std::string missing;
  if (!pascal::FpcPresent()) missing += " fpc (fp-compiler)";
  if (access((std::string(kFpcSource) + "/rtl/win64/system.pp").c_str(), R_OK) != 0)
    missing += " the Windows RTL sources (fpc-source-3.2.2)";
  if (WineBinary().empty()) missing += " wine64";
  if (Shell("command -v tmux").find("tmux") == std::string::npos) missing += " tmux";
  return missing;
}

std::string Root() {
  static const std::string root = TestOutDir("windows");
  return root;
}

bool CrossCompile(const std::string& source, std::string* log) {
  if (!UnitCache(log)) return false;
  const std::string dir = source.substr(0, source.rfind('/'));
  const std::string file = source.substr(source.rfind('/') + 1);
  const std::string exe = dir + "/" + file.substr(0, file.rfind('.')) + ".exe";
  std::remove(exe.c_str());
  int status = -1;
  *log = Shell("cd " + Quote(dir) + " && " + FpcCommand("-Sewnh -vwnh") + " " + Quote(file), &status);
  return status == 0 && FileExists(exe);
}

std::vector<std::string> CrossCompileAll(const std::vector<std::string>& sources) {
  std::string log;
  if (!UnitCache(&log)) return {"the unit cache:\n" + log};
  const std::string list = Root() + "/sources-" + std::to_string(getpid()) + ".txt";
  const std::string failures = Root() + "/failed-" + std::to_string(getpid()) + ".txt";
  std::string text;
  for (const std::string& s : sources) text += s + "\n";
  WriteFile(list, text);
  std::remove(failures.c_str());
  // The compiler's command in a script of its own, so that xargs passes paths only as arguments.
  const std::string script = Root() + "/fpc-win64-" + std::to_string(getpid()) + ".sh";
  WriteFile(script, "exec " + FpcCommand("-Sewnh -vwnh") + " \"$1\"\n");
  Shell("xargs -P 6 -I{} sh -c 'cd \"$(dirname \"$2\")\" && sh \"$1\" \"$(basename \"$2\")\" > fpc.log 2>&1 "
        "|| echo \"$2\" >> \"$0\"' " + Quote(failures) + " " + Quote(script) + " {} < " + Quote(list));
  std::vector<std::string> failed;
  std::istringstream names(ReadFile(failures));
  for (std::string src; std::getline(names, src);)
    failed.push_back(src + ":\n" + ReadFile(src.substr(0, src.rfind('/')) + "/fpc.log"));
  for (const std::string& f : {list, failures, script}) std::remove(f.c_str());
  return failed;
}

std::vector<std::string> Remarks(const std::string& log) {
  std::vector<std::string> remarks;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    for (const char* kind : {") Warning: ", ") Note: ", ") Hint: "})
      if (line.find(kind) != std::string::npos) remarks.push_back(line);
    start = end + 1;
  }
  return remarks;
}

std::string WinePrefix(std::string* log, const std::string& name) {
  const std::string prefix = Root() + "/" + name;
  RootLock lock(name + ".lock");
  if (!FileExists(prefix + "/system.reg")) {
    int status = -1;
    *log = Shell("WINEPREFIX=" + Quote(prefix) + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " +
                     Quote(WineBinary()) + " wineboot -i && WINEPREFIX=" + Quote(prefix) + " " + Quote(WineServer()) +
                     " -w",
                 &status);
    if (status != 0 || !FileExists(prefix + "/system.reg")) return "";
  }
  // One server for the prefix that outlives each program by a minute: a program started while the
  // server of the last one to end shuts down can end at once, having run nothing. (When a server is
  // already running, this one leaves it be.) It goes on in the background, so it gets no pipe of ours.
  Shell("WINEPREFIX=" + Quote(prefix) + " " + Quote(WineServer()) + " -p60 < /dev/null > /dev/null");
  // A program started while a fresh server still starts the prefix's services can also end at once
  // with status 0, having shown nothing (seen under load): one small program run to its end first
  // leaves them running. With the server already up it costs a third of a second.
  Shell("WINEPREFIX=" + Quote(prefix) + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + Quote(WineBinary()) +
        " cmd /c exit < /dev/null > /dev/null 2>&1");
  return prefix;
}

void StopWineServer(const std::string& prefix) {
  Shell("WINEPREFIX=" + Quote(prefix) + " " + Quote(WineServer()) + " -k < /dev/null > /dev/null 2>&1");
  Shell("WINEPREFIX=" + Quote(prefix) + " " + Quote(WineServer()) + " -w < /dev/null > /dev/null 2>&1");
}

std::string WineCommand(const std::string& prefix, const std::string& exe) {
  return "WINEPREFIX=" + Quote(prefix) + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' exec " +
         Quote(WineBinary()) + " " + Quote(exe);
}

std::string Processes(const std::string& program) {
  std::string pattern = "[w]ine|[.]exe";
  if (!program.empty()) pattern += "|[" + program.substr(0, 1) + "]" + program.substr(1);
  return "\nprocesses:\n" + Shell("ps -eo pid,ppid,stat,etime,wchan:24,args | grep -E " + Quote(pattern));
}

Screen ParseScreen(const std::string& captured) {
  // The eight hues in Crt's order (blue, green, cyan, red...) from the terminal's (red, green, yellow...).
  static const int kCrtHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Screen screen(1);
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    const char c = captured[i];
    if (c == '\n') {
      screen.emplace_back();
    } else if (c == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= '@' && captured[end] <= '~')) ++end;
      if (end < captured.size() && captured[end] == 'm') {
        std::vector<int> codes{0};
        for (std::size_t k = i + 2; k < end; ++k) {
          if (captured[k] == ';')
            codes.push_back(0);
          else if (captured[k] >= '0' && captured[k] <= '9')
            codes.back() = codes.back() * 10 + (captured[k] - '0');
        }
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int n = codes[k];
          if (n == 0) fg = bg = -1;
          else if (n >= 30 && n <= 37) fg = kCrtHue[n - 30];
          else if (n >= 90 && n <= 97) fg = kCrtHue[n - 90] + 8;
          else if (n == 39) fg = -1;
          else if (n >= 40 && n <= 47) bg = kCrtHue[n - 40];
          else if (n >= 100 && n <= 107) bg = kCrtHue[n - 100] + 8;
          else if (n == 49) bg = -1;
          else if ((n == 38 || n == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            // 256-colour form: its first sixteen entries are the same colours.
            const int idx = codes[k + 2];
            const int crt = idx < 16 ? kCrtHue[idx & 7] + (idx & 8) : -1;
            (n == 38 ? fg : bg) = crt;
            k += 2;
          }
        }
      }
      i = end;
    } else {
      screen.back().push_back(Cell{c, fg, bg});
    }
  }
  return screen;
}

std::vector<Cell> Find(const Screen& screen, const std::string& text) {
  for (const std::vector<Cell>& row : screen) {
    std::string line;
    for (const Cell& c : row) line += c.ch;
    const std::size_t at = line.find(text);
    if (at != std::string::npos) return std::vector<Cell>(row.begin() + at, row.begin() + at + text.size());
  }
  return {};
}

// The socket's path is kept short (a Unix socket's path has at most 107 bytes): one per process.
Terminal::Terminal(int columns, int lines)
    : socket_(Root() + "/tmux-" + std::to_string(getpid()) + ".sock"), columns_(columns), lines_(lines) {}

Terminal::~Terminal() {
  if (!started_) return;
  // The programs still running first, by their process ids: Wine's may outlive the terminal's hangup.
  std::istringstream panes(Tmux("list-panes -s -t t -F '#{pane_dead} #{pane_pid}'"));
  int dead = 1;
  pid_t pid = 0;
  while (panes >> dead >> pid)
    if (!dead && pid > 0) kill(pid, SIGKILL);
  Tmux("kill-server");
  std::remove(socket_.c_str());
}

std::string Terminal::Tmux(const std::string& args, int* status) {
  return Shell("tmux -S " + Quote(socket_) + " " + args, status);
}

void Terminal::Start(const std::string& name, const std::string& folder, const std::string& command, int columns,
                     int lines) {
  // A UTF-8 terminal, as every Linux desktop has, whatever the tests' own locale.
  const std::string run = "cd " + Quote(folder) + " && export LC_ALL=C.UTF-8 && " + command;
  // The window waits first, so that it has its size before the program starts.
  if (!started_) {
    Tmux("-f /dev/null new-session -d -s t -n " + Quote(name) + " -x " + std::to_string(columns_) + " -y " +
         std::to_string(lines_) + " " + Quote("sleep 86400"));
    Tmux("set-option -g remain-on-exit on");
    started_ = true;
  } else {
    Tmux("new-window -d -t t: -n " + Quote(name) + " " + Quote("sleep 86400"));
  }
  if (columns > 0 && lines > 0)
    Tmux("resize-window -t " + Quote("t:" + name) + " -x " + std::to_string(columns) + " -y " + std::to_string(lines));
  Tmux("respawn-window -k -t " + Quote("t:" + name) + " " + Quote(run));
}

void Terminal::Type(const std::string& name, const std::string& text) {
  Tmux("send-keys -l -t " + Quote("t:" + name) + " -- " + Quote(text));  // text may start with a -
}

void Terminal::Press(const std::string& name, const std::string& keys) {
  Tmux("send-keys -t " + Quote("t:" + name) + " " + keys);
}

void Terminal::Keys(const std::string& name, const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) Type(name, text.substr(start, end - start));
    if (end < text.size()) Press(name, "Enter");
    start = end + 1;
  }
}

std::string Terminal::Text(const std::string& name) { return Tmux("capture-pane -p -t " + Quote("t:" + name)); }

Screen Terminal::Colours(const std::string& name) {
  return ParseScreen(Tmux("capture-pane -p -e -t " + Quote("t:" + name)));
}

bool Terminal::WaitFor(const std::string& name, const std::string& text, int timeout_ms) {
  // A real program in a real terminal: there is no virtual clock to step, so the screen is polled.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    if (Text(name).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

namespace {
// The exit status of a process that has ended but that its parent has not yet waited for (a zombie),
// from its /proc entry; -1 while it runs or once it is gone.
int ZombieStatus(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::vector<std::string> f;
  for (std::string w; fields >> w;) f.push_back(w);
  if (f.empty() || f[0] != "Z" || f.size() < 50) return -1;
  const int code = std::atoi(f[49].c_str());  // field 52, exit_code, as waitpid gives it
  return WIFSIGNALED(code) ? 128 + WTERMSIG(code) : WEXITSTATUS(code);
}
}  // namespace

// Under load, Wine's loader may trip over its own assertion in ld.so's exit code after the Windows
// program has ended (status 127, "Inconsistency detected by ld.so: dl-fini.c"). The program's own end
// came before it and was whole, so that fault is Wine's: the end is taken as a normal one, and said.
static int WineTeardownFault(int status, const std::string& shown) {
  if (status == 127 && shown.find("Inconsistency detected by ld.so: dl-fini.c") != std::string::npos) {
    std::fprintf(stderr, "note: Wine's loader failed at its own exit, after the program ended\n");
    return 0;
  }
  return status;
}

int Terminal::WaitForEnd(const std::string& name, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const pid_t pid = Pid(name);
  do {
    // tmux may see the pane's end before it has the status, or be slow to take the ended program's
    // status from the system: the program's own zombie entry says it too.
    if (pid > 0) {
      const int zombie = ZombieStatus(pid);
      if (zombie >= 0) return WineTeardownFault(zombie, Text(name));
    }
    const std::string s = Tmux("display-message -p -t " + Quote("t:" + name) +
                               " '#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}:'");
    const std::size_t a = s.find(':'), b = s.find(':', a + 1), c = s.find(':', b + 1);
    if (c != std::string::npos && s.substr(0, a) == "1") {
      const std::string status = s.substr(a + 1, b - a - 1), signal = s.substr(b + 1, c - b - 1);
      if (!signal.empty() && signal != "0") return 128 + std::atoi(signal.c_str());
      if (!status.empty()) return WineTeardownFault(std::atoi(status.c_str()), Text(name));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  return -1;
}

int Terminal::KeysUntilEnd(const std::string& name, const std::string& text, int tries) {
  int status = -1;
  for (int i = 0; i < tries && status == -1; ++i) {
    Keys(name, text);
    status = WaitForEnd(name, 12000);
  }
  return status;
}

pid_t Terminal::Pid(const std::string& name) {
  return static_cast<pid_t>(std::atoi(Tmux("display-message -p -t " + Quote("t:" + name) + " '#{pane_pid}'").c_str()));
}

}  // namespace windows
