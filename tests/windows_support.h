// Helpers for the tests that cross-compile Pascal programs for 64-bit Windows and run them under Wine in
// a tmux terminal: the compile flags, the shared unit cache and Wine prefix, and the terminal itself.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace windows {

// What of fpc, the Windows RTL sources, Wine and tmux is missing here; empty when all are present.
std::string Missing();

// The folder under the build folder that the Windows tests share (the unit cache and the Wine prefix
// live there, kept from run to run).
std::string Root();

// Compiles the Pascal source for win64 with warnings, notes and hints as errors (-Sewnh, shown with
// -vwnh), against the Windows RTL and Crt sources, with the units in the shared cache (built once, without
// -Sew: the RTL itself has warnings). True when NAME.exe was written beside the source; *log gets fpc's
// output.
bool CrossCompile(const std::string& source, std::string* log);

// Cross-compiles every source (each in a folder of its own) as CrossCompile does, six at a time. The
// compiler's output for each source that failed; empty when all compiled.
std::vector<std::string> CrossCompileAll(const std::vector<std::string>& sources);

// The lines of fpc's output that are warnings, notes or hints about the program's own source.
std::vector<std::string> Remarks(const std::string& log);

// The Wine prefix shared by the tests of a run, made (wineboot, 10 to 60 s) by the first test that
// needs it. Empty, with *log set, when Wine could not make it. The window programs' tests have a prefix
// of their own (name): Wine's desktop stays on the display of the program that started it, and the
// console programs' tests start theirs with no display at all.
std::string WinePrefix(std::string* log, const std::string& name = "wineprefix");

// Ends the Wine server of the prefix and every program under it, and waits for that.
void StopWineServer(const std::string& prefix);

// The shell command that runs exe (a Windows program, in the current folder) under Wine.
std::string WineCommand(const std::string& prefix, const std::string& exe);

// The Wine processes running now, and those of the program named (if any), with their states: for the
// message of a test that waited in vain.
std::string Processes(const std::string& program = "");

// One cell of a terminal screen: its byte and its colours as the terminal's 16-colour indices in
// Crt's order (0 black, 1 blue, ..., 15 white); -1 for the terminal's default colour.
struct Cell {
  char ch = ' ';
  int fg = -1;
  int bg = -1;
};
using Screen = std::vector<std::vector<Cell>>;

// The screen read from `tmux capture-pane -e` output: its SGR escape codes turned into cell colours.
Screen ParseScreen(const std::string& captured);

// The cells of the first place on the screen where text is written; empty when it is not there.
std::vector<Cell> Find(const Screen& screen, const std::string& text);

// A tmux server of its own, with a terminal of the given size, whose windows each run one program.
class Terminal {
 public:
  Terminal(int columns, int lines);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Starts a window named name running command in folder, in a UTF-8 locale (LC_ALL=C.UTF-8); the window
  // stays when the program ends. The window has the terminal's size, or columns x lines when they are
  // given.
  void Start(const std::string& name, const std::string& folder, const std::string& command, int columns = 0,
             int lines = 0);
  // Types text as it is, or presses keys by tmux's names (Enter, Escape, Up...).
  void Type(const std::string& name, const std::string& text);
  void Press(const std::string& name, const std::string& keys);
  // Types text as it is, pressing Enter for each '\n'.
  void Keys(const std::string& name, const std::string& text);
  // The screen as text, one line per row.
  std::string Text(const std::string& name);
  // The screen with its colours.
  Screen Colours(const std::string& name);
  // Polls the screen until it shows text, for at most timeout_ms; true when it did.
  bool WaitFor(const std::string& name, const std::string& text, int timeout_ms = 60000);
  // Polls until the window's program has ended, for at most timeout_ms; its exit status (128 + the
  // signal when a signal ended it), -1 when it did not end.
  int WaitForEnd(const std::string& name, int timeout_ms = 60000);
  // Types text again and again, twelve seconds apart, until the window's program ends, in case a key typed
  // under load is missed (Crt on Unix, which the Linux program no longer uses, could take one for the end
  // of the terminal's answer to its start-up cursor query); its exit status as WaitForEnd gives it.
  int KeysUntilEnd(const std::string& name, const std::string& text, int tries = 5);
  // The process id of the window's program.
  pid_t Pid(const std::string& name);

 private:
  std::string Tmux(const std::string& args, int* status = nullptr);
  std::string socket_;
  int columns_, lines_;
  bool started_ = false;
};

}  // namespace windows
