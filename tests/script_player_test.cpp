// The key-script player on a host of the test's own: its clock, snapshots, dumps and failures.
#include "backends/script_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A host whose clock the test moves and which logs what the player asks of it.
class LogHost : public ScriptPlayer::Host {
 public:
  // Moves only when a test assigns it; no host method advances it.
  uint64_t now = 0;
  std::vector<std::string> log;
  std::string refuse;  // a path whose snapshot or dump fails

  uint64_t ScriptClockMs() override { return now; }
  bool Snap(const std::string& path, std::string* error) override { return Done("snap " + path, path, error); }
  bool Dump(const std::string& path, std::string* error) override { return Done("dump " + path, path, error); }
  void Report(const std::string& failure) override { log.push_back("report " + failure); }

 private:
  // Logs before it decides, so a refused path still leaves its line in the log; the error text is
  // set only on refusal.
  bool Done(const std::string& what, const std::string& path, std::string* error) {
    log.push_back(what + " at " + std::to_string(now));
    if (path != refuse) return true;
    *error = "refused";
    return false;
  }
};

std::unique_ptr<ScriptSource> Source(const std::string& script) {
  return std::make_unique<KeyScriptReader>(script);
}

// Settles and takes keys until the end, moving the clock to each wait's end: what happened, in order.
std::vector<std::string> PlayOut(ScriptPlayer* player, LogHost* host) {
  // Settle carries out snapshots and dumps through the host on its way to the next key, wait or
  // end, so only keys are logged here.
  for (;;) {
    switch (player->Settle()) {
      case ScriptPlayer::Next::kKey:
        host->log.push_back("key " + std::to_string(player->TakeKey()) + " at " + std::to_string(host->now));
        break;
      case ScriptPlayer::Next::kWait:
        // Jumps straight to the end of the wait: for "a<wait 30>b" the clock goes from 0 to 30 and
        // b is logged at 30. If the clock stayed put, Settle would keep answering kWait and this
        // loop would not finish.
        host->now = player->WaitEndMs();
        break;
      case ScriptPlayer::Next::kEnd:
        return host->log;
    }
  }
}

}  // namespace

TEST(ScriptPlayer, ItemsHappenInOrderOnTheHostsClock) {
  const struct {
    const char* script;
    std::vector<std::string> log;
  } cases[] = {
      {"a<wait 30>b", {"key 97 at 0", "key 98 at 30"}},
      {"<wait 10><wait 20>", {}},
      {"<snap s.png>a<dump d.json><wait 5><snap t.png>",
       {"snap s.png at 0", "key 97 at 0", "dump d.json at 0", "snap t.png at 5"}},
      {"<Up>", {"key 0 at 0", "key 72 at 0"}},
      {"a<snap x.png>b<Bogus>c", {"key 97 at 0", "snap x.png at 0", "key 98 at 0",
                                  "report key script: unknown key token <Bogus> at position 14"}},
      {"<dump bad.json>a", {"dump bad.json at 0", "report cannot write bad.json: refused", "key 97 at 0"}},
  };
  // The <Bogus> case shows that a bad token is reported only when the player reaches it: a, the
  // snapshot and b come first, and c is never played. Position 14 counts from zero: a is 0, the
  // snap token 1 to 12, b 13. A refused dump, in contrast, is reported and the key after it still
  // comes.
  for (const auto& c : cases) {
    // A new host for each case starts the clock at 0 with an empty log; it is declared before the
    // player, which holds a pointer to it, and so outlives it.
    LogHost host;
    host.refuse = "bad.json";
    ScriptPlayer player(&host, Source(c.script));
    EXPECT_EQ(PlayOut(&player, &host), c.log) << c.script;
  }
}

TEST(ScriptPlayer, AWaitStartsWhenTheProgramFirstMeetsItAndEndsOnlyWhenTheClockGetsThere) {
  LogHost host;
  ScriptPlayer player(&host, Source("a<wait 100>b"));
  host.now = 7;
  ASSERT_EQ(player.Settle(), ScriptPlayer::Next::kKey);
  player.TakeKey();
  host.now = 50;  // the program works a while before it looks again
  EXPECT_EQ(player.Settle(), ScriptPlayer::Next::kWait);
  // 50 + 100: counted from the Settle that met the wait, not from the key taken at 7, which would
  // give 107.
  EXPECT_EQ(player.WaitEndMs(), 150u);
  host.now = 149;
  EXPECT_EQ(player.Settle(), ScriptPlayer::Next::kWait);
  EXPECT_EQ(player.WaitEndMs(), 150u) << "a wait that is looked at again keeps its end";
  // The end itself counts as reached: 149 still waits, 150 does not.
  host.now = 150;
  EXPECT_EQ(player.Settle(), ScriptPlayer::Next::kKey);
  EXPECT_EQ(player.TakeKey(), 'b');
  EXPECT_EQ(player.Settle(), ScriptPlayer::Next::kEnd);
}

TEST(ScriptPlayer, FedItemsComeAfterTheWholeSourceAndWhatIsLeftIsListed) {
  LogHost host;
  ScriptPlayer player(&host, Source("a<snap one.png>"));
  std::vector<ScriptItem> more;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("b<dump two.json>c", &more, &error)) << error;
  player.Feed(more);
  // The keys a, b and c, from the source and the fed items together; the snapshot and the dump are
  // not counted.
  EXPECT_EQ(player.PendingKeys(), 3u);
  ASSERT_EQ(player.Settle(), ScriptPlayer::Next::kKey);
  EXPECT_EQ(player.TakeKey(), 'a');
  EXPECT_FALSE(player.UsedUp());
  // Lists the snapshot and the dump as script tokens in stream order; the keys b and c are dropped
  // without being listed, which leaves the player used up.
  EXPECT_EQ(player.TakeUnperformed(), (std::vector<std::string>{"<snap one.png>", "<dump two.json>"}));
  EXPECT_TRUE(player.UsedUp());
  EXPECT_TRUE(host.log.empty()) << "listing what is left carries none of it out";
}
