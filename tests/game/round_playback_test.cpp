// Rounds recorded live and ridden again from their logs: random rounds as the tournament draws
// them, keyboard riders steered by a seeded script, computer riders of every level.
#include "game/round_playback.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/replay_file.h"
#include "game/replay_fixture.h"
#include "input/steering.h"
#include "tools/tournament/random_rounds.h"
#include "tools/tournament/rider_arena.h"

namespace {

// Rounds long enough for the rings, the fast finish and the riders' plans, short enough that
// two hundred of them take seconds.
constexpr int kStepCap = 1500;
constexpr int kRounds = 200;

TEST(RoundPlaybackTest, RandomRoundsRecordedLiveRideAgainToTheSameEnd) {
  tournament::RiderArena arena;
  replay_testing::Replayer replay;
  tournament::RandomRounds draw(20240601);
  int computer_rounds = 0, keyboard_rounds = 0, ended = 0, capped = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const tournament::RandomRounds::Round drawn = draw.RideNext(arena, kStepCap);
    const tournament::RiderArena::Result& result = drawn.result;
    computer_rounds += drawn.keyboard < drawn.riders;
    keyboard_rounds += drawn.keyboard > 0;
    (result.capped ? capped : ended) += 1;

    ASSERT_FALSE(arena.LastReplay().empty()) << arena.program().round_cycle.step.tape().Problem();
    const replay_file::Decoded decoded = replay_file::Decode(arena.LastReplay());
    ASSERT_TRUE(decoded.log) << decoded.error;
    ASSERT_EQ(replay.Start(*decoded.log), "");
    replay.playback.PlayToEnd();
    EXPECT_EQ(HashText(replay.Hash()), HashText(decoded.log->final_hash));
    for (int p = 1; p <= 4; ++p) {
      EXPECT_EQ(replay.r.round.PlayerOf(p).Score, arena.program().round.PlayerOf(p).Score);
      EXPECT_EQ(replay.r.round.PlayerOf(p).Alive, arena.program().round.PlayerOf(p).Alive);
    }
    EXPECT_EQ(replay.r.round.Steps, static_cast<uint32_t>(result.steps));
  }
  // The draw covered what it should.
  EXPECT_GT(computer_rounds, kRounds / 2);
  EXPECT_GT(keyboard_rounds, kRounds / 2);
  EXPECT_GT(ended, kRounds / 4);
}

// A program that rode a round again plays the next round live: the keys steer again, and the
// round keeps a log of its own.
TEST(RoundPlaybackTest, AfterARoundRiddenAgainTheNextRoundIsPlayedAndLoggedLive) {
  replay_testing::Replayer replay;
  round_testing::RoundHarness& r = replay.r;
  const RoundTape& tape = r.program.round_cycle.step.tape();
  const auto play_a_round = [&] {
    r.ChooseGame(2);
    r.StartRound();
    r.RunSteps(5);
    r.Hold(200);  // player 1 up, in step 6
    r.RunSteps(1);
    r.Release(200);
  };
  play_a_round();
  r.RunRoundToEnd();
  r.RunSteps(20);
  const RoundLog played = tape.log();
  ASSERT_EQ(played.changes.size(), 2u);

  ASSERT_EQ(replay.Start(played), "");
  replay.playback.PlayToEnd();
  EXPECT_FALSE(tape.Live());

  play_a_round();
  EXPECT_EQ(r.round.PlayerOf(1).Direction, kUp);
  EXPECT_TRUE(tape.Live());
  EXPECT_EQ(tape.log().steps, 6u);
  ASSERT_EQ(tape.log().changes.size(), 1u);
  EXPECT_EQ(tape.log().changes[0],
            (RoundLog::HeldChange{6, 1, DIModule::SlotBit(KeyMod::kSlotUp)}));
}

}  // namespace
