// Stepping a round back in time: taken back to random steps of random rounds and ridden on again,
// a round is the same in every respect, heard nothing twice, and ends the same.
#include "game/round_history.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ai/level_rider.h"
#include "ai/seeded_random.h"
#include "game/replay_file.h"
#include "game/replay_fixture.h"
#include "tools/tournament/rider_arena.h"

namespace {

using replay_testing::Replayer;

// Everything of a round's state that can be looked at from outside, the arena by its hash.
struct State {
  uint64_t hash = 0;
  bool runner = false, warten = false, loop = false;
  std::array<bool, 4> rings{};
  size_t tape_next = 0;
  std::array<uint8_t, 4> held{};
  std::array<std::string, 4> labels;
  friend bool operator==(const State&, const State&) = default;
};

State StateOf(Replayer& replay) {
  const round_testing::RoundHarness& r = replay.r;
  State s;
  s.hash = replay.Hash();
  s.runner = r.form1.Runner.Enabled();
  s.warten = r.form1.Warten.Enabled();
  s.loop = r.round.LoopStarted;
  const RoundTape& tape = r.program.round_cycle.step.tape();
  s.tape_next = tape.position().next;
  s.held = tape.position().held;
  for (int p = 1; p <= 4; ++p) {
    s.rings[p - 1] = replay.r.form1.CrashTimer(p).Enabled();
    s.labels[p - 1] = replay.r.form1.ScoreLabel(p).Text();
  }
  return s;
}

// Random rounds with keyboard riders and computer riders, logged by the tournament's arena.
std::vector<RoundLog> RandomLogs(int count, int step_cap) {
  tournament::RiderArena arena;
  ai::SeededRandom random(77);
  std::vector<RoundLog> logs;
  for (int i = 0; i < count; ++i) {
    const int riders = 2 + random.Below(3);
    const int keyboard = random.Below(2);
    std::vector<std::unique_ptr<ai::Brain>> brains;
    for (int p = 1; p <= riders; ++p)
      brains.push_back(p <= keyboard ? nullptr : std::make_unique<ai::LevelRider>(1 + i % 5));
    // The keyboard rider turns now and then: up, then left, then down...
    arena.around_step = [&, turn = 0](const std::function<void()>& step) mutable {
      if (keyboard > 0 && random.Below(40) == 0) {
        arena.backend().ReleaseAllKeys();
        arena.backend().SetKey(KeyMod::DefaultKeyMap(1)[1 + turn++ % 4], true);
      }
      step();
    };
    arena.Ride(std::move(brains), random.Next() | 1, step_cap);
    arena.backend().ReleaseAllKeys();
    const replay_file::Decoded decoded = replay_file::Decode(arena.LastReplay());
    if (decoded.log) logs.push_back(*decoded.log);
  }
  return logs;
}

TEST(RoundHistoryTest, TakenBackToRandomStepsARoundRidesOnTheSame) {
  const std::vector<RoundLog> logs = RandomLogs(16, 1200);
  ASSERT_EQ(logs.size(), 16u);
  ai::SeededRandom random(5);
  int rewinds = 0;
  for (size_t i = 0; i < logs.size(); ++i) {
    SCOPED_TRACE("round " + std::to_string(i));
    const RoundLog& log = logs[i];
    Replayer straight;
    Replayer back_and_forth(/*sound=*/true);
    ASSERT_EQ(straight.Start(log), "");
    ASSERT_EQ(back_and_forth.Start(log), "");
    const RoundHistory::Spacing spacing{static_cast<uint32_t>(1 + random.Below(16)),
                                        static_cast<uint32_t>(random.Below(300)),
                                        static_cast<uint32_t>(1 + random.Below(200))};
    RoundHistory history(back_and_forth.Parts(), spacing);
    history.Begin();
    round_testing::RoundHarness& r = back_and_forth.r;
    while (straight.playback.StepsLeft()) {
      straight.playback.Step();
      back_and_forth.playback.Step();
      history.Note();
      if (random.Below(60) != 0) continue;
      const uint32_t now = r.round.Steps;
      const uint32_t target = random.Below(static_cast<int>(now) + 1);
      const size_t sounds = r.audio.log().size();
      ASSERT_TRUE(history.RewindTo(target));
      ASSERT_EQ(r.round.Steps, target);
      ++rewinds;
      if (random.Below(2) == 0) {
        history.RestepTo(now);
        EXPECT_EQ(r.audio.log().size(), sounds) << "a stretch ridden again is not heard again";
      } else {
        // On by single steps, as a viewer would after going back.
        while (r.round.Steps < now && back_and_forth.playback.StepsLeft()) {
          back_and_forth.playback.Step();
          history.Note();
        }
      }
      ASSERT_EQ(StateOf(back_and_forth), StateOf(straight))
          << "back from step " << now << " to " << target << " and on again";
    }
    straight.playback.PlayToEnd();
    back_and_forth.playback.PlayToEnd();
    EXPECT_EQ(StateOf(back_and_forth), StateOf(straight));
    EXPECT_EQ(back_and_forth.Hash(), log.final_hash);
  }
  EXPECT_GT(rewinds, 100);
}

// Going back is bounded by what the history kept: never before its first checkpoint, never
// past now.
TEST(RoundHistoryTest, StepsOutsideThePastKeptAreRefused) {
  const std::vector<RoundLog> logs = RandomLogs(1, 300);
  ASSERT_EQ(logs.size(), 1u);
  Replayer replay;
  ASSERT_EQ(replay.Start(logs[0]), "");
  for (int i = 0; i < 20; ++i) replay.playback.Step();
  RoundHistory history(replay.Parts(), {8, 16, 64});
  history.Begin();
  for (int i = 0; i < 30; ++i) {
    replay.playback.Step();
    history.Note();
  }
  const State before = StateOf(replay);
  EXPECT_FALSE(history.RewindTo(19));
  EXPECT_FALSE(history.RewindTo(51));
  EXPECT_EQ(StateOf(replay), before);
  EXPECT_TRUE(history.RewindTo(20));
  EXPECT_EQ(replay.r.round.Steps, 20u);
}

// Checkpoints stand close over the recent steps and far apart before them, the first one kept.
TEST(RoundHistoryTest, OldCheckpointsAreThinnedToTheOlderSpacing) {
  const std::vector<RoundLog> logs = RandomLogs(1, 3000);
  ASSERT_EQ(logs.size(), 1u);
  ASSERT_GE(logs[0].steps, 1000u);
  Replayer replay;
  ASSERT_EQ(replay.Start(logs[0]), "");
  RoundHistory history(replay.Parts(), {4, 100, 256});
  history.Begin();
  while (replay.r.round.Steps < 1000) {
    replay.playback.Step();
    history.Note();
  }
  // 0, 256, 512, 768 from before, and every fourth step of the last hundred.
  EXPECT_EQ(history.Checkpoints(), 4u + 26u);
  EXPECT_EQ(history.FirstStep(), 0u);
}

}  // namespace
