// Keyboard soak: the whole program in-process on long random key streams, the model checked after every key.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "codegen/code.h"
#include "driver/main.h"
#include "core/struc.h"
#include "backends/headless.h"
#include "gui/graphics.h"
#include "gui/pc_keys.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"
#include "tests/support/model_check.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kKeysPerSeed = 100000;  // the sanitizer build is several times slower
#else
constexpr uint64_t kKeysPerSeed = 1000000;  // five fixed seeds: five million keys
#endif

// Where the soak stands, for the last words of a run that crashes.
std::atomic<uint64_t> g_seed{0};
std::atomic<int> g_run{-1};

void SayWhere() {
  char buf[160];
  const int n = std::snprintf(buf, sizeof buf,
                              "\n[soak] died in seed %" PRIu64 " run %d: replay with TORVANE_SOAK_SEED=%" PRIu64
                              " TORVANE_SOAK_RUN=%d\n",
                              g_seed.load(), g_run.load(), g_seed.load(), g_run.load());
  if (n > 0 && write(2, buf, static_cast<std::size_t>(n)) < 0) return;
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_set_death_callback(void (*callback)());
void WatchForDeath() { __sanitizer_set_death_callback(SayWhere); }
#else
void OnFatalSignal(int sig) {
  SayWhere();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
void WatchForDeath() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, OnFatalSignal);
}
#endif

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

uint64_t Mix(uint64_t x) {  // splitmix64: every (seed, run) pair gets its own stream
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Random keys in bursts that mean something on one screen or another: navigation, Alt commands, typed
// fields closed with Enter, whole new elements, idle pauses for the blinking, and every byte there is.
class KeyGen {
 public:
  explicit KeyGen(uint64_t seed) : rng_(seed) {
    std::uniform_real_distribution<double> u(0, 1);
    // Alt+N and Esc, which end a screen or the program, weigh what each seed draws.
    const double altN = 0.5 + 3.5 * u(rng_), esc = 0.05 + 0.5 * u(rng_);
    singles_ = {
        {10, false, kKeyEnter},   {5, false, kKeySpace},      {5, true, kScanUp},  {5, true, kScanDown},
        {5, true, kScanLeft},     {5, true, kScanRight},      {3, true, kScanDel}, {4, true, kScanAltI},
        {3, true, kScanAltK},     {altN, true, kScanAltN},    {esc, false, kKeyEsc},
        {3, false, kKeyBackspace}, {1, false, kKeyTab},
    };
    for (const SingleKey& k : singles_) weights_.push_back(k.weight);
    weights_.insert(weights_.end(), {
        1.5,   // another extended key (Home, End, F1 ...)
        8,     // a letter
        3,     // a digit
        12,    // a text burst closed with Enter
        5,     // a declare name closed with Enter
        3,     // a number closed with Enter
        3,     // a whole new element
        4,     // any byte 0..255
        1.5,   // 0 and any byte: an unknown extended key
        2,     // an idle pause
    });
    pick_ = std::discrete_distribution<int>(weights_.begin(), weights_.end());
  }

  void Next(std::vector<ScriptItem>* out) {
    const std::size_t pick = static_cast<std::size_t>(pick_(rng_));
    if (pick < singles_.size()) {
      const SingleKey& k = singles_[pick];
      k.extended ? Ext(out, k.code) : Byte(out, k.code);
      return;
    }
    switch (pick - singles_.size()) {
      case 0: {
        // Home, End, PgUp, PgDn, Ins and F1 .. F10.
        static const int kOther[] = {kScanHome,   kScanEnd,    kScanPgUp,   kScanPgDn,   kScanIns,
                                     kScanF1,     kScanF1 + 1, kScanF1 + 2, kScanF1 + 3, kScanF1 + 4,
                                     kScanF1 + 5, kScanF1 + 6, kScanF1 + 7, kScanF1 + 8, kScanF10};
        Ext(out, kOther[Below(sizeof kOther / sizeof kOther[0])]);
        break;
      }
      case 1: Byte(out, Letter()); break;
      case 2: Byte(out, '0' + Below(10)); break;
      case 3: Text(out, Below(36), " _.-"); Byte(out, kKeyEnter); break;
      case 4: Name(out); Byte(out, kKeyEnter); break;
      case 5: {
        const int n = 1 + Below(5);
        for (int i = 0; i < n; ++i) Byte(out, '0' + Below(10));
        Byte(out, kKeyEnter);
        break;
      }
      case 6: {  // Alt+I, name, description, a type, a length for strings
        Ext(out, kScanAltI);
        Name(out);
        Byte(out, kKeyEnter);
        Text(out, 1 + Below(12), " ");
        Byte(out, kKeyEnter);
        for (int i = Below(8); i > 0; --i) Ext(out, Below(3) ? kScanDown : kScanUp);
        Byte(out, kKeyEnter);
        if (Below(2)) {
          for (int i = Below(4); i > 0; --i) Byte(out, Below(3) ? '0' + Below(10) : kKeyBackspace);
          Byte(out, kKeyEnter);
        }
        break;
      }
      case 7: Byte(out, Below(256)); break;
      case 8: Byte(out, kKeyExtended); Byte(out, Below(256)); break;
      default: out->push_back({ScriptItem::kWait, 1 + Below(Below(10) ? 400 : 3000), {}}); break;
    }
  }

  // One step of the way out: Esc leaves the screens and cancels fields; a field that cannot stay empty
  // gets a fresh name; Enter closes selectors, error boxes and the list type choice.
  void Drain(std::vector<ScriptItem>* out, int unit) {
    for (int i = 0; i < 3; ++i) Byte(out, kKeyEsc);
    Byte(out, kKeyEnter);
    for (char c : "Zq" + std::to_string(unit)) Byte(out, static_cast<unsigned char>(c));
    Byte(out, kKeyEnter);
    Byte(out, 'D');
    for (int i = 0; i < 3; ++i) Byte(out, kKeyEnter);
  }

 private:
  int Below(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }
  int Letter() { return Below(2) ? 'a' + Below(26) : 'A' + Below(26); }
  static void Byte(std::vector<ScriptItem>* out, int b) { out->push_back({ScriptItem::kByte, b, {}}); }
  static void Ext(std::vector<ScriptItem>* out, int scan) {
    Byte(out, kKeyExtended);
    Byte(out, scan);
  }
  void Text(std::vector<ScriptItem>* out, int n, const char* extra) {
    const std::size_t ne = std::strlen(extra);
    for (int i = 0; i < n; ++i) {
      const int r = Below(20);
      Byte(out, r < 14 ? Letter() : r < 18 ? '0' + Below(10) : static_cast<unsigned char>(extra[Below(ne)]));
    }
  }
  void Name(std::vector<ScriptItem>* out) {
    const int n = 1 + Below(Below(4) ? 8 : 14);
    for (int i = 0; i < n; ++i) {
      const int r = Below(16);
      Byte(out, i == 0 || r < 11 ? Letter() : r < 15 ? '0' + Below(10) : '_');
    }
  }

  // A key typed alone: a byte, or an extended key's scan code.
  struct SingleKey {
    double weight;
    bool extended;
    int code;
  };
  std::mt19937_64 rng_;
  std::vector<SingleKey> singles_;
  std::vector<double> weights_;
  std::discrete_distribution<int> pick_;
};

// A stall in some loop that never asks the backend for anything cannot be caught from inside; this one
// ends the test binary with the seed and run, so that the hang can be replayed.
class WallWatchdog {
 public:
  explicit WallWatchdog(int seconds) : seconds_(seconds), thread_([this] { Watch(); }) {}
  ~WallWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Progress() { progress_.fetch_add(1, std::memory_order_relaxed); }
  void Where(uint64_t seed, int run) {
    seed_.store(seed);
    run_.store(run);
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mu_);
    uint64_t last = progress_.load();
    while (!done_) {
      if (cv_.wait_for(lock, std::chrono::seconds(seconds_), [this] { return done_; })) return;
      const uint64_t now = progress_.load();
      if (now == last) {
        std::fprintf(stderr, "[soak] HANG: nothing asked the backend for %d s; seed %" PRIu64 " run %d\n", seconds_,
                     seed_.load(), run_.load());
        std::abort();
      }
      last = now;
    }
  }
  int seconds_;
  std::atomic<uint64_t> progress_{0}, seed_{0};
  std::atomic<int> run_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// The headless backend, topped up with random keys as the program takes them, checking the model at
// every look at the keyboard and watching for loops that wait or poll for ever.
class SoakBackend : public HeadlessBackend {
 public:
  SoakBackend(uint64_t streamSeed, uint64_t budget, WallWatchdog* dog)
      : gen_(streamSeed), budget_(budget), dog_(dog) {}

  bool KeyWaiting() override {
    Look();
    if (++pollsSinceProgress_ > 2000000) Fail("hang: the keyboard was polled 2000000 times while no time passed");
    return HeadlessBackend::KeyWaiting();
  }
  int ReadKeyByte() override {
    Look();
    const int b = HeadlessBackend::ReadKeyByte();
    ++taken_;
    lastKeyMs_ = NowMs();
    pollsSinceProgress_ = 0;
    return b;
  }
  void Delay(int ms) override {
    HeadlessBackend::Delay(ms);
    if (ms > 0) pollsSinceProgress_ = 0;
    dog_->Progress();
    if (NowMs() - lastKeyMs_ > 600000) Fail("hang: ten minutes of waits without a key taken");
  }

  uint64_t Taken() const { return taken_; }
  bool Drained() const { return drainUnits_ > 0; }
  const std::string& Failure() const { return failure_; }
  // The stream up to the key taken last, as a key script for torvane-headless.
  std::string Replay() const {
    std::string s;
    uint64_t keys = 0;
    int onLine = 0;
    for (const ScriptItem& it : fed_) {
      if (it.kind == ScriptItem::kByte) {
        if (keys++ == taken_) break;
        char buf[16];
        std::snprintf(buf, sizeof buf, "<0x%02X>", it.value);
        s += buf;
      } else {
        s += "<wait " + std::to_string(it.value) + ">";
      }
      if (++onLine == 16) s += '\n', onLine = 0;
    }
    return s + "\n<dump soak-failure.json><0x00>\n";
  }

 private:
  void Look() {
    dog_->Progress();
    if (failure_.empty()) {
      const std::string v = model_check::Violation(false);
      if (!v.empty()) Fail("after key " + std::to_string(taken_) + ": " + v);
    }
    TopUp();
  }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    throw ProgramEnd{};
  }
  void TopUp() {
    if (PendingKeys() >= 16) return;
    std::vector<ScriptItem> more;
    while (more.size() < 64) {
      if (fedKeys_ < budget_) {
        gen_.Next(&more);
      } else if (drainUnits_ < 40) {
        gen_.Drain(&more, drainUnits_++);
      } else {
        return;  // the stream ends: the run is over whether the program is or not
      }
    }
    for (const ScriptItem& it : more) fedKeys_ += it.kind == ScriptItem::kByte;
    fed_.insert(fed_.end(), more.begin(), more.end());
    Feed(more);
  }

  KeyGen gen_;
  uint64_t budget_;
  WallWatchdog* dog_;
  uint64_t fedKeys_ = 0, taken_ = 0, lastKeyMs_ = 0, pollsSinceProgress_ = 0;
  int drainUnits_ = 0;
  std::vector<ScriptItem> fed_;
  std::string failure_;
};



bool IsRegular(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}



struct Totals {
  int runs = 0, generated = 0, ended = 0;
  uint64_t keys = 0, virtualMs = 0;
};

class SoakBase : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = Cwd();
    parent_ = MakeTestDir("soak");
    ASSERT_FALSE(parent_.empty());
  }
  void TearDown() override {
    if (chdir(home_.c_str()) != 0) std::perror("chdir");
    RemoveTree(parent_);
  }

  // One run of the program in a fresh folder below parent_; a test failure with its replay on any fault.
  void RunOnce(uint64_t seed, int run, WallWatchdog* dog, Totals* totals) {
    g_seed = seed;
    g_run = run;
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer that ends the process may not leave time for last words: say where each run starts.
    std::printf("[soak] seed %" PRIu64 " run %d\n", seed, run);
    std::fflush(stdout);
#endif
    const uint64_t streamSeed = Mix(seed ^ Mix(static_cast<uint64_t>(run)));
    std::mt19937_64 setup(streamSeed ^ 0x5eed);
    const std::string work = parent_ + "/work";
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    ASSERT_EQ(chdir(work.c_str()), 0);
    CopyShippedData();
    if (setup() % 5 == 0)  // now and then some data files are missing
      for (const std::string& n : FilesIn("."))
        if (setup() % 2) unlink(n.c_str());
    std::map<std::string, std::string> data;
    for (const std::string& n : FilesIn(".")) data[n] = ReadFile(n);
    std::string blocker;  // now and then a folder stands where an intermediate file is to be written
    if (setup() % 8 == 0) {
      const char* const parts[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};
      blocker = parts[setup() % 3];
      ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    }

    ClearModel();

    const uint64_t budget = 300 + setup() % 6000;
    SoakBackend backend(streamSeed, budget, dog);
    SetBackend(&backend);
    bool ended = false;
    std::string failure;
    try {
      TorvaneMain();
      ended = true;
    } catch (const ProgramEnd&) {
      closegraph();
    } catch (const std::exception& e) {
      closegraph();
      failure = std::string("exception: ") + e.what();
    }
    SetBackend(nullptr);
    if (failure.empty()) failure = backend.Failure();
    if (failure.empty() && !ended) failure = "the program did not end after 40 rounds of Esc, names and Enter";
    if (failure.empty()) {
      const std::string v = model_check::Violation(true);
      if (!v.empty()) failure = "at the end: " + v;
    }
    if (failure.empty() && ended && PasFName[0] != '\0') failure = CheckResult();
    if (failure.empty()) failure = CheckFiles(data, blocker);
    if (failure.empty() && (FilesIn(parent_).size() != 1 || FilesIn(parent_)[0] != "work"))
      failure = "a file was written outside the current folder";

    totals->runs++;
    totals->keys += backend.Taken();
    totals->virtualMs += backend.NowMs();
    totals->ended += ended;
    totals->generated += PasFName[0] != '\0';
    if (!failure.empty()) {
      std::string files;
      for (const auto& kv : data) files += " " + kv.first;
      if (!blocker.empty()) files += " and a folder " + blocker;
      const std::string replay = home_ + "/soak-failure-" + std::to_string(seed) + "-" + std::to_string(run) + ".keys";
      std::ofstream(replay) << backend.Replay();
      ADD_FAILURE() << "seed " << seed << " run " << run << ": " << failure << "\n  replay in-process: TORVANE_SOAK_SEED="
                    << seed << " TORVANE_SOAK_RUN=" << run << " torvane_tests --gtest_filter='*SoakChosen*'"
                    << "\n  replay: in a folder holding the data files [" << files
                    << " ], torvane-headless -f " << replay;
    }
    ASSERT_EQ(chdir(parent_.c_str()), 0);
    RemoveTree(work);
  }

  // Only the data files, the intermediate files, the source file and the unit (the shipped one, as it
  // stands) may be there, all ordinary files, the data files unchanged.
  // After generation the result panel tells the truth: success only with the source written whole
  // (the three parts joined), failure with no source at all (the folder held none before).
  static std::string CheckResult() {
    const int face = Screen().px[225][190];
    const std::string joined = ReadFile("Declare.tmp") + ReadFile("ProgMod.tmp") + ReadFile("Menus.tmp");
    if (face == 3) {
      if (!IsRegular(PasFName)) return std::string("success shown but no ") + PasFName;
      if (ReadFile(PasFName) != joined) return std::string("success shown but ") + PasFName + " is not the parts joined";
      for (const std::string& f : WrittenSourceFiles())
        if (!IsRegular(f)) return "success shown but no " + f;
    } else if (face == 4) {
      if (IsRegular(PasFName)) return std::string("failure shown but ") + PasFName + " was written";
    } else {
      return "no result panel after generation (colour " + std::to_string(face) + ")";
    }
    return "";
  }

  static std::string CheckFiles(const std::map<std::string, std::string>& data, const std::string& blocker) {
    static const std::set<std::string> kIntermediate = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};
    for (const std::string& n : FilesIn(".")) {
      if (n == blocker) continue;
      if (!IsRegular(n)) return "\"" + n + "\" is not an ordinary file";
      if (auto it = data.find(n); it != data.end()) {
        if (ReadFile(n) != it->second) return "the data file " + n + " was changed";
        continue;
      }
      if (kIntermediate.count(n)) continue;
      if (n == ".torvane.sha256") continue;  // the stamp of what generation wrote, which guards the user's changes
      if (n == "TorvaneRecords.pas") {
        const auto unit = data.find("TorvaneRecords.res");
        if (unit == data.end() || ReadFile(n) != unit->second) return "the unit written is not the shipped one";
        continue;
      }
      if (n != PasFName) return "unexpected file \"" + n + "\" (PasFName \"" + PasFName + "\")";
    }
    return "";
  }

  void Soak(uint64_t seed, uint64_t keys) {
    std::printf("[soak] seed %" PRIu64 ", %" PRIu64 " keys (replay one run: TORVANE_SOAK_SEED=%" PRIu64
                " TORVANE_SOAK_RUN=N)\n",
                seed, keys, seed);
    WatchForDeath();
    WallWatchdog dog(120);
    Totals t;
    if (const char* only = std::getenv("TORVANE_SOAK_RUN"); only && *only) {
      dog.Where(seed, std::atoi(only));
      RunOnce(seed, std::atoi(only), &dog, &t);
      return;
    }
    for (int run = 0; t.keys < keys && !HasFailure(); ++run) {
      dog.Where(seed, run);
      RunOnce(seed, run, &dog, &t);
    }
    std::printf("[soak] seed %" PRIu64 ": %d runs, %" PRIu64 " keys, %d ended by the program, %d named a source file,"
                " %.0f virtual s\n",
                seed, t.runs, t.keys, t.ended, t.generated, t.virtualMs / 1000.0);
    if (!HasFailure()) {
      EXPECT_GE(t.keys, keys);
    }
  }

  std::string home_, parent_;
};

class KeyboardSoak : public SoakBase, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(KeyboardSoak, FixedSeed) { Soak(GetParam(), EnvNumber("TORVANE_SOAK_KEYS", kKeysPerSeed)); }

INSTANTIATE_TEST_SUITE_P(Seeds, KeyboardSoak, ::testing::Values(1, 2, 3, 4));

// A fifth seed, 5 unless one is asked for: TORVANE_SOAK_SEED=N replays seed N, TORVANE_SOAK_SEED=random
// soaks a new one (printed, to replay it), so that the default suite runs the same keys every time.
using KeyboardSoakChosen = SoakBase;
TEST_F(KeyboardSoakChosen, SeedFiveOrTheOneAsked) {
  const char* asked = std::getenv("TORVANE_SOAK_SEED");
  const bool random = asked && std::string(asked) == "random";
  const uint64_t seed = random ? (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()
                               : EnvNumber("TORVANE_SOAK_SEED", 5);
  std::printf("[soak] %s seed %" PRIu64 "\n", random ? "NEW" : "chosen", seed);
  RecordProperty("seed", std::to_string(seed));
  Soak(seed, EnvNumber("TORVANE_SOAK_KEYS", kKeysPerSeed));
}

// The checker itself: each broken invariant is reported, the element being entered only between keys.
TEST(ModelCheck, ReportsEachBrokenInvariant) {
  struct Case {
    const char* what;
    void (*breakIt)();
    bool onlySettled;
  };
  const Case cases[] = {
      {"LstInd 11", [] { LstInd = 11; }, false},
      {"gap in the used slots", [] { EleLst[1].No = 0; }, false},
      {"wrong No", [] { EleLst[2].No = 5; }, false},
      {"No in a free slot", [] { EleLst[5].No = 6; }, false},
      {"element being entered", [] { EleLst[3].No = 4; }, true},
      {"DBKey beyond the list", [] { DBKey = 3; }, false},
      {"DBKey with an empty list", [] { LstInd = 0, EleLst[0].No = EleLst[1].No = EleLst[2].No = 0, DBKey = 1; }, false},
      {"flag 2", [] { Opt[2] = 2; }, false},
      {"flag 6", [] { Opt[6] = 1; }, false},
      {"colour 16", [] { ScrItem.BorderColor = 16; }, false},
      {"colour -1", [] { ScrItem.TxtColor = -1; }, false},
      {"name not terminated", [] { std::memset(EleLst[7].Name, 'a', sizeof EleLst[7].Name); }, false},
      {"title not terminated", [] { std::memset(ScrItem.TitleTxt, 'a', sizeof ScrItem.TitleTxt); }, false},
      {"name with a digit first", [] { SetText(EleLst[1].Name, "1ab"); }, false},
      {"repeated name", [] { SetText(EleLst[2].Name, "VariableName"); }, false},
      {"empty description", [] { EleLst[1].Desc[0] = '\0'; }, false},
      {"unknown type", [] { SetText(EleLst[1].Type, "Text"); }, false},
      {"length of a Boolean", [] { EleLst[0].MaxLen = 4; }, false},
      {"list type 2", [] { DStrucItem.SingleList = 2; }, false},
      {"array size 10000", [] { DStrucItem.ArrMax = 10000; }, false},
      {"file name without .Pas", [] { SetText(PasFName, "STUDENT.pas"); }, false},
      {"file name of .Pas alone", [] { SetText(PasFName, ".Pas"); }, false},
  };
  for (const Case& c : cases) {
    InitDataStruc();
    Opt[6] = 0;
    for (int i = 1; i < 3; ++i) {
      EleLst[i].No = static_cast<int16_t>(i + 1);
      SetText(EleLst[i].Name, i == 1 ? "Age" : "Name");
      SetText(EleLst[i].Desc, "d");
      SetText(EleLst[i].Type, i == 1 ? "Integer" : "String");
      EleLst[i].MaxLen = i == 1 ? 0 : 30;
    }
    LstInd = 3;
    SetText(PasFName, "ABCDEFGHIJKLM.Pas");
    ASSERT_EQ(model_check::Violation(true), "") << "sound model before " << c.what;
    c.breakIt();
    EXPECT_NE(model_check::Violation(true), "") << c.what;
    EXPECT_EQ(model_check::Violation(false) != "", !c.onlySettled) << c.what;
  }
  ClearModel();
  EXPECT_EQ(model_check::Violation(true), "") << "the zeroed model before the defaults";
}

}  // namespace
