// The window program and its SDL backend on a virtual X display: start-up failure, keys, picture, close.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "core/model_json.h"
#include "core/struc.h"
#include "backends/sdl.h"
#include "gui/graphics.h"
#include "gui/palette.h"
#include "backends/png_io.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"
#include "tests/support/x_display.h"

using xlib::Display;
using xlib::XWindowAttributes;

namespace {

std::string MakeTempDir() { return MakeTestDir("window"); }

// --- fixtures ------------------------------------------------------------------------------------

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) return;
    display_ = new VirtualDisplay;
    if (!display_->Start(&start_error_)) {
      delete display_;
      display_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_NE(display_, nullptr) << start_error_;
    // A failed request (a window that is gone, say) fails the check that made it, not the run.
    xlib::XSetErrorHandler([](Display*, xlib::XErrorEvent*) { return 0; });
    x_ = xlib::XOpenDisplay(display_->name().c_str());
    ASSERT_NE(x_, nullptr) << "cannot connect to " << display_->name();
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (x_) xlib::XCloseDisplay(x_);
    if (!dir_.empty()) RemoveTree(dir_);
  }
  const std::string& Dpy() const { return display_->name(); }
  std::string Xdo(const std::string& args) const { return DisplayShell(Dpy(), "xdotool " + args); }

  static VirtualDisplay* display_;
  static std::string start_error_;
  Display* x_ = nullptr;
  std::string dir_;
};
VirtualDisplay* WindowTest::display_ = nullptr;
std::string WindowTest::start_error_;

// --- the program without a display ---------------------------------------------------------------

struct NoDisplayCase {
  const char* name;
  const char* driver;  // SDL_VIDEODRIVER, nullptr for unset
  const char* input;   // what stdin holds (then ends); nullptr for /dev/null
  const char* why;     // what the line on standard error says
};

TEST(WindowProgram, WithoutDisplayReportsGraphicsErrorAndEndsWithStatus1) {
  const NoDisplayCase cases[] = {
      {"x11 driver, empty input", "x11", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"x11 driver, two bytes typed", "x11", "xy", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"driver left to SDL, empty input", nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"driver left to SDL, one byte typed", nullptr, "\n", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"empty driver setting", "", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      // Drivers that draw nowhere: asked for by name they still show nothing anyone could answer.
      {"offscreen driver", "offscreen", nullptr, "\"offscreen\" shows no window"},
      {"dummy driver", "dummy", nullptr, "\"dummy\" shows no window"},
      {"no such driver", "nonesuch", nullptr, "no video driver could start"},
  };
  const std::string want = std::string("Graphics error: ") + grapherrormsg(grNotDetected) + "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With a local GPU, SDL could rightly find a screen of its own without X.
    if ((!c.driver || !*c.driver) && access("/dev/dri", F_OK) == 0) continue;
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    int in[2] = {-1, -1};
    if (c.input) {
      ASSERT_EQ(pipe(in), 0);
      const ssize_t len = static_cast<ssize_t>(std::strlen(c.input));
      ASSERT_EQ(write(in[1], c.input, static_cast<size_t>(len)), len);
      close(in[1]);
    }
    const auto env = EnvWith({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", c.driver}});
    Child child;
    Child::Options o;
    o.dir = dir;
    o.env = &env;
    o.in = in[0];
    o.capture = true;
    ASSERT_TRUE(child.Start({TORVANE_WINDOW}, o));
    const std::string out = child.ReadAllOut(), err = child.ReadAllErr();
    int status = 0;
    ASSERT_TRUE(child.Wait(kPatienceMs, &status)) << "did not end; wrote: " << out;
    EXPECT_EQ(out, want);
    // One line on standard error says why, and nothing else is there (no sound library's complaints).
    EXPECT_EQ(err.rfind("torvane: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    if (c.input && std::strlen(c.input) > 1) {
      // Exactly one key was taken: the rest is still there.
      char rest[8] = {};
      EXPECT_EQ(read(in[0], rest, sizeof rest), static_cast<ssize_t>(std::strlen(c.input) - 1));
      EXPECT_STREQ(rest, c.input + 1);
    }
    if (in[0] >= 0) close(in[0]);
    EXPECT_TRUE(FilesIn(dir).empty());
    RemoveTree(dir);
  }
}

// --- the program in a window ---------------------------------------------------------------------

class WindowProgramTest : public WindowTest {
 protected:
  void Launch(const std::vector<std::string>& args = {}) {
    const auto env = EnvWith({{"DISPLAY", Dpy().c_str()}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"}});
    std::vector<std::string> argv = {TORVANE_WINDOW};
    argv.insert(argv.end(), args.begin(), args.end());
    Child::Options o;
    o.dir = dir_;
    o.env = &env;
    o.capture = true;
    ASSERT_TRUE(child_.Start(argv, o));
    win_ = FindWindow(x_, Dpy(), child_.Pid());
    ASSERT_NE(win_, 0u) << "no window titled \"" << kWindowTitle << "\" appeared";
    ASSERT_TRUE(Focus(Dpy(), win_));
  }
  // Waits for the program to end; true when it did with status 0 and wrote nothing anywhere.
  void ExpectCleanEnd() {
    const std::string out = child_.ReadAllOut(), err = child_.ReadAllErr();
    int status = 0;
    ASSERT_TRUE(child_.Wait(kPatienceMs, &status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "");
    // Nothing opened the sound device, so nothing complained of a missing one.
    EXPECT_EQ(err, "");
    EXPECT_TRUE(FilesIn(dir_).empty());
  }
  void TearDown() override {
    child_.Kill();
    WindowTest::TearDown();
  }
  Child child_;
  unsigned long win_ = 0;
};

TEST_F(WindowProgramTest, OpensTitledWindowAtLargestWholeScaleAndEndsOnEscape) {
  Launch();
  EXPECT_EQ(Xdo("getwindowname " + std::to_string(win_)), kWindowTitle);
  // 1280 x 1024 holds 640 x 480 twice over, not three times.
  XWindowAttributes a;
  ASSERT_TRUE(xlib::XGetWindowAttributes(x_, win_, &a));
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 960);
  // Any key leaves the check panel; Esc then stops the first phase.
  Xdo("key Escape Escape");
  ExpectCleanEnd();
}

TEST_F(WindowProgramTest, ShowsWhatTheHeadlessRunnerDraws) {
  // The frame drawn after the check panel, as the headless runner sees it.
  const std::string want_png = dir_ + "/want.png";
  const std::string cmd = std::string("cd ") + dir_ + " && " + TORVANE_HEADLESS + " -k '<esc><snap " + want_png +
                          ">' >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 3);
  static Framebuffer want, got;
  ASSERT_TRUE(ReadPng(want_png, &want));
  unlink(want_png.c_str());

  Launch();
  Xdo("key Escape");
  // The title line and footer stay put while the phase below them changes; wait until they show.
  auto bands_match = [&] {
    for (int y = 0; y < kScreenH; ++y)
      if ((y < 45 || y > 435) && std::memcmp(want.px[y], got.px[y], kScreenW) != 0) return false;
    return true;
  };
  std::string why = "no picture";
  for (int waited = 0; waited <= kPatienceMs && !(why.empty() && bands_match()); waited += kPollMs) {
    why = ScreenInShot(Capture(x_, win_), 2, 0, 0, &got);
    if (!why.empty() || !bands_match()) Nap();
  }
  EXPECT_EQ(why, "");
  EXPECT_TRUE(bands_match()) << "the title line or footer differs from the headless picture";
  WritePng(got, ShotPath("window_frame.png"));
  Xdo("key Escape");
  ExpectCleanEnd();
}

TEST_F(WindowProgramTest, ClosingTheWindowEndsTheProgramAtOnceWritingNothing) {
  for (const char* where : {"check panel", "first phase"}) {
    SCOPED_TRACE(where);
    Launch();
    if (std::strcmp(where, "first phase") == 0) Xdo("key Escape");
    SendClose(x_, win_);
    ExpectCleanEnd();
  }
}

TEST_F(WindowProgramTest, ClosingTheWindowStillWritesTheDesignBack) {
  Launch({"class.json"});
  Xdo("key Escape");  // past the check panel, into the first phase
  SendClose(x_, win_);
  const std::string out = child_.ReadAllOut();
  int status = 0;
  ASSERT_TRUE(child_.Wait(kPatienceMs, &status)) << "the program did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"class.json"});
  std::ifstream saved(dir_ + "/class.json", std::ios::binary);
  const std::string design((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  InitDataStruc();
  EXPECT_EQ(design, ModelToJson());
}

TEST_F(WindowProgramTest, AnEndSignalWritesTheDesignBackAndEndsByTheSignal) {
  // A design of its own, and one that does not exist yet: each is written back, then the program ends
  // by the signal, as its parent (a shell, a session ending) expects.
  InitDataStruc();
  SetText(ScrItem.TitleTxt, "Signalled");
  const std::string mine = ModelToJson();
  InitDataStruc();
  const std::string defaults = ModelToJson();
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    for (const bool given : {true, false}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (given ? ", a design given" : ", a new design"));
      const std::string path = dir_ + "/class.json";
      std::remove(path.c_str());
      if (given) std::ofstream(path, std::ios::binary) << mine;
      Launch({"class.json"});
      Xdo("key Escape");  // past the check panel, into the first phase
      ASSERT_EQ(kill(child_.Pid(), sig), 0);
      const std::string err = child_.ReadAllErr();
      int status = 0;
      ASSERT_TRUE(child_.Wait(kPatienceMs, &status)) << "the program did not end";
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << ": " << err;
      EXPECT_EQ(WTERMSIG(status), sig);
      std::ifstream saved(path, std::ios::binary);
      const std::string design((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
      EXPECT_EQ(design, given ? mine : defaults);
      EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"class.json"});
    }
  }
}

// --- the backend in this process -----------------------------------------------------------------

class SdlBackendTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("DISPLAY", Dpy().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SetBackend(&backend_);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
    ASSERT_EQ(graphresult(), grOk);
    opened_ = true;
    // Presenting happens in waits, so the backend waits while the window is looked for.
    auto idle = [this] { backend_.Delay(kPollMs); };
    win_ = FindWindow(x_, Dpy(), getpid(), idle);
    ASSERT_NE(win_, 0u);
    ASSERT_TRUE(Focus(Dpy(), win_, idle));
  }
  void TearDown() override {
    if (opened_) closegraph();
    SetBackend(nullptr);
    WindowTest::TearDown();
  }
  // The key bytes that arrive until F12 (0 134), which is sent after keys; bounded.
  std::vector<int> BytesOf(const std::string& xdotool_args) {
    DisplayShell(Dpy(), "xdotool " + xdotool_args + " && xdotool key F12");
    std::vector<int> bytes;
    for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
      while (backend_.KeyWaiting()) {
        bytes.push_back(backend_.ReadKeyByte());
        // An extended key's scan code is waiting as soon as its 0 is read.
        if (bytes.back() == 0) {
          EXPECT_TRUE(backend_.KeyWaiting()) << "no scan code after 0";
        }
        if (bytes.size() >= 2 && bytes[bytes.size() - 2] == 0 && bytes.back() == 134) {
          bytes.resize(bytes.size() - 2);
          return bytes;
        }
      }
      backend_.Delay(kPollMs);
    }
    ADD_FAILURE() << "F12 never arrived after " << xdotool_args;
    return bytes;
  }
  // Whether the window shows the screen pixel for pixel, at scale 2 from its corner; what it shows
  // goes to *shown when given.
  ::testing::AssertionResult ShowsTheScreen(const Framebuffer** shown = nullptr) {
    static Framebuffer fb;
    const std::string why = ScreenInShot(Capture(x_, win_), 2, 0, 0, &fb);
    if (shown) *shown = &fb;
    if (!why.empty()) return ::testing::AssertionFailure() << why;
    if (std::memcmp(fb.px, Screen().px, sizeof fb.px) != 0)
      return ::testing::AssertionFailure() << "the window shows another picture than the screen";
    return ::testing::AssertionSuccess();
  }

  SdlBackend backend_;
  bool opened_ = false;
  unsigned long win_ = 0;
};

// Every colour in bands, single pixels in the corners and a checker of single pixels.
void DrawTestCard() {
  for (int c = 0; c < 16; ++c) {
    setfillstyle(SOLID_FILL, c);
    bar(c * 40, 0, c * 40 + 39, 479);
  }
  for (int y = 200; y < 240; ++y)
    for (int x = 300; x < 340; ++x) putpixel(x, y, (x + y) % 2 ? 15 : 4);
  putpixel(0, 0, 14);
  putpixel(639, 479, 9);
}

struct KeyCase {
  const char* keys;  // xdotool arguments
  std::vector<int> bytes;
};

// Puts keysyms on unused key codes, as a keyboard layout with them would: xdotool otherwise maps
// them only for the moment of the press, which a reader may miss.
void AddToKeymap(Display* x, const std::vector<const char*>& names) {
  int lo = 0, hi = 0, per = 0;
  xlib::XDisplayKeycodes(x, &lo, &hi);
  xlib::KeySym* map = xlib::XGetKeyboardMapping(x, static_cast<xlib::KeyCode>(lo), hi - lo + 1, &per);
  size_t next = 0;
  for (int kc = lo; kc <= hi && next < names.size(); ++kc) {
    bool unused = true;
    for (int i = 0; i < per; ++i) unused &= map[(kc - lo) * per + i] == NoSymbol;
    if (!unused) continue;
    xlib::KeySym sym = xlib::XStringToKeysym(names[next++]);
    xlib::XChangeKeyboardMapping(x, kc, 1, &sym, 1);
  }
  xlib::XFree(map);
  xlib::XSync(x, 0);
}

TEST_F(SdlBackendTest, KeysGiveThePcKeyBytesOnceEach) {
  AddToKeymap(x_, {"eacute", "udiaeresis", "sterling", "EuroSign", "ntilde"});
  const KeyCase cases[] = {
      {"key Return", {13}},
      {"key KP_Enter", {13}},
      {"key Escape", {27}},
      {"key space", {32}},
      {"key BackSpace", {8}},
      {"key Tab", {9}},
      {"key shift+Tab", {0, 15}},
      {"key Up Down Left Right", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"key Delete Home End Prior Next Insert", {0, 83, 0, 71, 0, 79, 0, 73, 0, 81, 0, 82}},
      {"key KP_Up KP_Delete", {0, 72, 0, 83}},  // the keypad with Num Lock off
      {"key F1 F2 F10", {0, 59, 0, 60, 0, 68}},
      {"key alt+i alt+k alt+n", {0, 23, 0, 37, 0, 49}},
      {"key alt+q alt+a alt+z alt+m", {0, 16, 0, 30, 0, 44, 0, 50}},
      {"key alt+shift+n", {0, 49}},
      {"key alt+1 alt+0", {0, 120, 0, 129}},
      {"key ctrl+a ctrl+n ctrl+z", {1, 14, 26}},
      {"key a shift+a z 5", {97, 65, 122, 53}},
      {"type 'Ab ~'", {65, 98, 32, 126}},
      // Typed characters in the PC character set, and one it lacks (the euro sign).
      {"key eacute udiaeresis sterling EuroSign ntilde", {130, 129, 156, 164}},
      // Keys with no byte of their own give nothing.
      {"key shift ctrl alt super", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(BytesOf(c.keys), c.bytes);
  }
  // Keys queue in order across reads.
  EXPECT_EQ(BytesOf("key Escape alt+n Return x"), (std::vector<int>{27, 0, 49, 13, 120}));
}

TEST_F(SdlBackendTest, ShowsTheScreenInThePaletteAndOnlyWhatChanged) {
  ASSERT_EQ(backend_.Scale(), 2);
  DrawTestCard();
  backend_.Delay(20);
  const Framebuffer* shown = nullptr;
  ASSERT_TRUE(ShowsTheScreen(&shown));
  WritePng(*shown, ShotPath("window_palette.png"));

  // A change shows by the end of the next wait that is at least a frame long.
  setfillstyle(SOLID_FILL, 12);
  bar(100, 100, 199, 149);
  backend_.Delay(20);
  ASSERT_TRUE(ShowsTheScreen());

  // Nothing drawn, nothing presented; nor when drawing leaves every pixel as it was.
  backend_.Delay(20);
  const uint64_t presents = backend_.Presents();
  backend_.Delay(50);
  EXPECT_EQ(backend_.Presents(), presents);
  bar(100, 100, 199, 149);
  backend_.Delay(50);
  EXPECT_EQ(backend_.Presents(), presents);

  // Changes far apart show in one wait, and only they change.
  putpixel(5, 470, 0);
  putpixel(630, 3, 15);
  setfillstyle(SOLID_FILL, 1);
  bar(200, 240, 439, 250);
  backend_.Delay(20);
  ASSERT_TRUE(ShowsTheScreen());
  EXPECT_EQ(backend_.Presents(), presents + 1);

}

// Where a window of w x h shows the whole screen: (x, y) and its size in window pixels.
struct ViewCase {
  int win_w, win_h;
  int x, y, w, h;
};

// Empty when the shot shows the screen as nearest-neighbour samples in the view and black around it;
// else where it does not.
std::string ShotShowsScreen(const Shot& s, const ViewCase& v) {
  char msg[160];
  if (s.w != v.win_w || s.h != v.win_h) {
    std::snprintf(msg, sizeof msg, "window is %dx%d", s.w, s.h);
    return msg;
  }
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const bool inside = x >= v.x && y >= v.y && x < v.x + v.w && y < v.y + v.h;
      // A window pixel shows the screen pixel under its top-left corner.
      const uint32_t want =
          inside ? kEgaPalette[Screen().px[(y - v.y) * kScreenH / v.h][(x - v.x) * kScreenW / v.w]] : 0;
      if (s.At(x, y) != want) {
        std::snprintf(msg, sizeof msg, "window pixel (%d,%d) is %06X, not %06X", x, y, s.At(x, y), want);
        return msg;
      }
    }
  }
  return "";
}

TEST_F(SdlBackendTest, ShowsTheWholeScreenAtAnyWindowSize) {
  DrawTestCard();
  // As large as the window allows, centred, in proportion; whole blocks at whole multiples.
  // The server can only show (and give back) what lies on its 1280 x 1024 screen.
  const ViewCase cases[] = {
      {1280, 1000, 0, 20, 1280, 960},  // twice over, black above and below
      {1280, 1024, 0, 32, 1280, 960},
      {1279, 1024, 0, 32, 1279, 959},  // a pixel short of twice: a shade under it, no wide border
      {1000, 700, 33, 0, 933, 700},    // between whole factors
      {639, 479, 0, 0, 638, 479},      // a pixel short of the screen: scaled down, not cropped
      {320, 240, 0, 0, 320, 240},      // half
      {200, 400, 0, 125, 200, 150},    // tall and narrow
      {1, 1, 0, 0, 1, 1},
  };
  Xdo("windowmove " + std::to_string(win_) + " 0 0");
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h));
    Xdo("windowsize " + std::to_string(win_) + " " + std::to_string(c.win_w) + " " + std::to_string(c.win_h));
    std::string why;
    for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
      backend_.Delay(kPollMs);
      why = ShotShowsScreen(Capture(x_, win_), c);
      if (why.empty()) break;
    }
    EXPECT_EQ(why, "");
    WritePpm(Capture(x_, win_), ShotPath("window_" + std::to_string(c.win_w) + "x" + std::to_string(c.win_h) + ".ppm"));
    // A change after the resize shows in the same place.
    putpixel(320, 240, 12);
    backend_.Delay(20);
    EXPECT_EQ(ShotShowsScreen(Capture(x_, win_), c), "");
    putpixel(320, 240, 4);
  }
}

TEST_F(SdlBackendTest, AHugeWindowShrinksToA4kWindowsWorthOfPixels) {
  Xdo("windowmove " + std::to_string(win_) + " 0 0");
  Xdo("windowsize " + std::to_string(win_) + " 16000 16000");
  XWindowAttributes a{};
  for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
    backend_.Delay(kPollMs);
    ASSERT_TRUE(xlib::XGetWindowAttributes(x_, win_, &a));
    if (a.width < 16000) break;
  }
  // 3840 x 2160 pixels, as a square.
  EXPECT_EQ(a.width, 2880);
  EXPECT_EQ(a.height, 2880);
  // And it goes on showing what is drawn.
  const uint64_t presents = backend_.Presents();
  putpixel(10, 10, 15);
  backend_.Delay(50);
  EXPECT_GT(backend_.Presents(), presents);
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsEveryWait) {
  const std::pair<const char*, std::function<void()>> waits[] = {
      {"ReadKeyByte", [this] { backend_.ReadKeyByte(); }},
      {"Delay", [this] { backend_.Delay(5000); }},
      {"KeyWaiting", [this] {
         for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
           backend_.KeyWaiting();
           backend_.Delay(kPollMs);
         }
       }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    SendClose(x_, win_);
    // A key after the close: a read that missed the close would take it instead of hanging.
    Xdo("key a");
    EXPECT_THROW(wait(), ProgramEnd);
    // The window stays until closegraph. The close also queued a quit: take it and the key, so
    // that the next wait starts clean.
    for (int i = 0; i < 3; ++i) {
      try {
        while (backend_.KeyWaiting()) backend_.ReadKeyByte();
        break;
      } catch (const ProgramEnd&) {
      }
    }
    EXPECT_NO_THROW(backend_.Delay(1));
  }
}

TEST_F(SdlBackendTest, AnXErrorAboutAGoneWindowNeverEndsTheProgramEvenAfterClosing) {
  // SDL puts back the Xlib error handler it found when it quits, and errors about the window just
  // destroyed may reach that handler then: it must be the backend's, which lets them pass, and not
  // Xlib's default one, which ends the process.
  closegraph();
  xlib::XSetErrorHandler(nullptr);  // Xlib's default, as in the program
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
  closegraph();
  opened_ = false;
  const xlib::XErrorHandler left = xlib::XSetErrorHandler([](Display*, xlib::XErrorEvent*) { return 0; });
  ASSERT_NE(left, nullptr);
  xlib::XErrorEvent gone{};
  gone.type = 0;
  gone.display = x_;
  gone.resourceid = 0x7fffff;
  gone.error_code = BadWindow;
  gone.request_code = 25;  // X_SendEvent
  const int status = RunInChild([&] {
    left(x_, &gone);
    return 0;
  });
  EXPECT_EQ(ExitOrSignal(status), 0) << "the handler in force after closing ended the process";
}

// Runs of equal samples in a stretch of mono 16-bit sound: (value, length) pairs.
std::vector<std::pair<int, int>> Runs(const std::vector<int16_t>& pcm) {
  std::vector<std::pair<int, int>> runs;
  for (int16_t v : pcm) {
    if (!runs.empty() && runs.back().first == v)
      ++runs.back().second;
    else
      runs.push_back({v, 1});
  }
  return runs;
}

TEST_F(SdlBackendTest, SoundPlaysASquareWaveUntilNoSound) {
  // SDL's disk driver writes what a sound card would play to a file.
  const std::string raw = dir_ + "/tone.raw";
  closegraph();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
  backend_.Delay(30);
  sound(100);
  backend_.Delay(60);
  sound(1000);
  backend_.Delay(60);
  nosound();
  backend_.Delay(60);
  closegraph();
  opened_ = false;
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::vector<int16_t> pcm;
  if (FILE* f = std::fopen(raw.c_str(), "rb")) {
    int16_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, sizeof buf[0], 4096, f)) > 0) pcm.insert(pcm.end(), buf, buf + n);
    std::fclose(f);
  }
  unlink(raw.c_str());
  const auto runs = Runs(pcm);
  ASSERT_GE(runs.size(), 5u) << "no tone in " << pcm.size() << " samples";
  // The device opens with the first tone: at most one buffer of silence (512 samples) comes before
  // it, where a device open since initgraph would have played the first 30 ms (1440 samples) silent.
  // The sound ends in silence; in between are only two levels, one the other's negative.
  const size_t first = runs.front().first == 0 ? 1 : 0;
  EXPECT_LE(runs.front().first == 0 ? runs.front().second : 0, 512);
  EXPECT_EQ(runs.back().first, 0);
  const int level = std::abs(runs[first].first);
  EXPECT_GT(level, 1000);
  // Whole half-periods at 48000 samples a second: 240 for 100 Hz, 24 for 1000 Hz; the change of
  // tone may cut one short.
  int half_100 = 0, half_1000 = 0, other = 0;
  for (size_t i = first; i + 1 < runs.size(); ++i) {
    EXPECT_EQ(std::abs(runs[i].first), level) << "sample run " << i;
    if (i > first && i + 2 < runs.size()) {
      const int len = runs[i].second;
      half_100 += len == 240;
      half_1000 += len == 24;
      other += len != 240 && len != 24;
    }
  }
  EXPECT_GE(half_100, 3);
  EXPECT_GE(half_1000, 30);
  EXPECT_LE(other, 1);
}

TEST(SdlKeys, SdlKeysAndModifiersGetTheirNeutralNames) {
  struct KeyCase {
    int32_t sym;
    KeyId key;
  };
  const KeyCase keys[] = {
      {SDLK_a, KeyId::kA},           {SDLK_z, KeyId::kZ},          {SDLK_0, KeyId::kDigit0},
      {SDLK_9, KeyId::kDigit9},      {SDLK_F1, KeyId::kF1},        {SDLK_F12, KeyId::kF12},
      {SDLK_KP_0, KeyId::kKeypad0},  {SDLK_KP_1, KeyId::kKeypad1}, {SDLK_KP_9, KeyId::kKeypad9},
      {SDLK_KP_PERIOD, KeyId::kKeypadPeriod}, {SDLK_KP_ENTER, KeyId::kKeypadEnter},
      {SDLK_RETURN, KeyId::kEnter},  {SDLK_PAGEDOWN, KeyId::kPageDown}, {SDLK_SPACE, KeyId::kSpace},
      {SDLK_LSHIFT, KeyId::kNone},   {SDLK_CAPSLOCK, KeyId::kNone},
  };
  for (const auto& c : keys) EXPECT_EQ(SdlKeyId(c.sym), c.key) << SDL_GetKeyName(c.sym);
  struct ModCase {
    uint16_t mod;
    unsigned mods;
  };
  const ModCase mods[] = {
      {KMOD_NONE, kModNone},  {KMOD_LALT, kModAlt},     {KMOD_RALT, kModAlt},
      {KMOD_RCTRL, kModCtrl}, {KMOD_LSHIFT, kModShift}, {KMOD_MODE, kModAltGr},
      {KMOD_NUM, kModNumLock}, {KMOD_LCTRL | KMOD_LALT | KMOD_CAPS, kModCtrl | kModAlt},
  };
  for (const auto& c : mods) EXPECT_EQ(SdlKeyMods(c.mod), c.mods) << "SDL mod " << c.mod;
}

}  // namespace
