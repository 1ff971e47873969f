// Every ride script's rounds, logged as they were played and ridden again from their logs on a
// fresh program: the golden's arena hashes, crashes and scores, and the same sounds.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/replay_fixture.h"
#include "game/round_interval.h"
#include "rides/ride_runner.h"

namespace {

namespace fs = std::filesystem;
using round_testing::Crash;
using round_testing::RoundHarness;

using rides::ReadAll;

// The program as a golden's arena hash saw it: the last round's log and how far it had come.
struct Moment {
  RoundLog log;
  std::string problem;
  std::string arena;  // the hash the summary shows
  bool running = false;
  uint32_t steps = 0;
  std::array<int16_t, 4> radii{};
  std::array<bool, 4> rings{};
  std::array<int16_t, 4> scores{};
  std::vector<Crash> crashes;  // of that round, numbered from round 1
  std::vector<std::string> sounds;
};

Moment Observe(RoundHarness& r) {
  Moment m;
  const RoundTape& tape = r.program.round_cycle.step.tape();
  m.log = tape.log();
  m.problem = tape.Problem();
  m.arena = rides::ArenaHash(r.arena);
  m.running = r.form1.Runner.Enabled();
  m.steps = r.round.Steps;
  for (int p = 1; p <= 4; ++p) {
    m.radii[p - 1] = r.round.PlayerOf(p).CrashRadius;
    m.rings[p - 1] = r.form1.CrashTimer(p).Enabled();
    m.scores[p - 1] = r.round.PlayerOf(p).Score;
  }
  for (Crash c : r.crashes) {
    if (c.round != r.rounds) continue;
    c.round = 1;
    m.crashes.push_back(c);
  }
  // The round's sounds begin with its loop sound.
  const std::vector<std::string> all = replay_testing::RoundSounds(r.audio);
  size_t start = all.size();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == "1 play LOOP.WAV") start = i;
  m.sounds.assign(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());
  return m;
}

// Rides the moment's round again tick by tick, as Runner ticked it, to where the moment stood.
void RideTo(replay_testing::Replayer& replay, const Moment& m) {
  RoundHarness& r = replay.r;
  if (m.running) {
    while (r.round.Steps < m.steps && replay.playback.StepsLeft()) replay.playback.Tick();
    return;
  }
  // The last tick stops a round that was stopped from outside there.
  while (replay.playback.StepsLeft()) replay.playback.Tick();
  // The rings on to where they stood.
  for (int frame = 0; frame < 12; ++frame) {
    bool same = true;
    for (int p = 1; p <= 4; ++p)
      same = same && r.round.PlayerOf(p).CrashRadius == m.radii[p - 1] &&
             r.form1.CrashTimer(p).Enabled() == m.rings[p - 1];
    if (same) return;
    RingFrames(r.form1, RingsGrowing(r.form1));
  }
}

TEST(RideReplayTest, EveryRideRiddenAgainFromItsLogsGivesItsGoldenHashes) {
  const std::vector<fs::path> scripts = rides::Scripts();
  ASSERT_FALSE(scripts.empty());
  int moments = 0;
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    std::vector<Moment> seen;
    const std::string summary =
        rides::RunRide(ReadAll(script), [&](RoundHarness& r) { seen.push_back(Observe(r)); });
    fs::path golden = script;
    golden.replace_extension(".golden");
    ASSERT_EQ(summary, ReadAll(golden)) << "the ride itself differs from its golden";
    for (const Moment& m : seen) {
      SCOPED_TRACE("arena " + m.arena);
      ASSERT_GT(m.log.steps, 0u);
      ASSERT_EQ(m.problem, "");
      replay_testing::Replayer replay(/*sound=*/true);
      ASSERT_EQ(replay.Start(m.log), "");
      RideTo(replay, m);
      ++moments;
      EXPECT_EQ(rides::ArenaHash(replay.r.arena), m.arena);
      for (int p = 1; p <= 4; ++p) EXPECT_EQ(replay.r.round.PlayerOf(p).Score, m.scores[p - 1]);
      EXPECT_EQ(replay.r.crashes, m.crashes);
      EXPECT_EQ(replay.Sounds(), m.sounds);
    }
  }
  EXPECT_GE(moments, 9) << "every golden's arena hashes should have been ridden again";
}

}  // namespace
