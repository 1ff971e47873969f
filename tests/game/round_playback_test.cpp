// Rounds recorded live and ridden again from their logs: random rounds as the tournament draws
// them, keyboard riders steered by a seeded script, computer riders of every level.
#include "game/round_playback.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/level_rider.h"
#include "ai/seeded_random.h"
#include "game/replay_file.h"
#include "game/replay_fixture.h"
#include "input/steering.h"
#include "tools/tournament/rider_arena.h"

namespace {

// Rounds long enough for the rings, the fast finish and the riders' plans, short enough that
// two hundred of them take seconds.
constexpr int kStepCap = 1500;
constexpr int kRounds = 200;

// Each keyboard rider now and then takes a new hold, by keys, by pad or by both: nothing, one
// slot, or two at once (the slots' order then decides).
class KeyScript {
 public:
  KeyScript(toolkit::headless::HeadlessBackend& backend, int keyboard, uint64_t seed)
      : backend_(backend), keyboard_(keyboard), random_(seed) {
    backend_.ReleaseAllKeys();
    for (int p = 1; p <= 4; ++p) {
      backend_.HoldPad(p, 0);
      by_pad_[p - 1] = random_.Below(3);  // 0 keys, 1 pad, 2 both
    }
  }

  void BeforeStep() {
    for (int p = 1; p <= keyboard_; ++p) {
      if (random_.Below(12) != 0) continue;
      const int kind = random_.Below(10);
      uint8_t held = 0;
      if (kind >= 5) held |= DIModule::SlotBit(1 + random_.Below(4));
      if (kind >= 9) held |= DIModule::SlotBit(1 + random_.Below(4));
      Hold(p, held);
    }
  }

 private:
  void Hold(int p, uint8_t held) {
    const KeyMod::KeyMap keys = KeyMod::DefaultKeyMap(p);
    constexpr toolkit::Nav kNav[4] = {toolkit::Nav::Up, toolkit::Nav::Down, toolkit::Nav::Right,
                                      toolkit::Nav::Left};
    uint8_t pad = 0;
    for (int slot = 1; slot <= 4; ++slot) {
      const bool on = (held & DIModule::SlotBit(slot)) != 0;
      const bool pad_too = by_pad_[p - 1] == 2 && random_.Below(2) == 0;
      backend_.SetKey(keys[slot], on && (by_pad_[p - 1] != 1));
      if (on && (by_pad_[p - 1] == 1 || pad_too)) pad |= toolkit::NavBit(kNav[slot - 1]);
    }
    backend_.HoldPad(p, pad);
  }

  toolkit::headless::HeadlessBackend& backend_;
  int keyboard_;
  ai::SeededRandom random_;
  std::array<int, 4> by_pad_{};
};

TEST(RoundPlaybackTest, RandomRoundsRecordedLiveRideAgainToTheSameEnd) {
  tournament::RiderArena arena;
  replay_testing::Replayer replay;
  ai::SeededRandom random(20240601);
  int computer_rounds = 0, keyboard_rounds = 0, ended = 0, capped = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int riders = 2 + random.Below(3);
    const int keyboard = random.Below(riders + 1);
    std::vector<std::unique_ptr<ai::Brain>> brains;
    for (int p = 1; p <= riders; ++p) {
      brains.push_back(p <= keyboard ? nullptr
                                     : std::make_unique<ai::LevelRider>(1 + random.Below(5)));
    }
    KeyScript script(arena.backend(), keyboard, random.Next());
    arena.around_step = [&](const std::function<void()>& step) {
      script.BeforeStep();
      step();
    };
    // Now and then the game's own start from the four corners, else a random one.
    const uint64_t seed = round % 10 == 0 ? 0 : random.Next() | 1;
    const tournament::RiderArena::Result result = arena.Ride(std::move(brains), seed, kStepCap);
    computer_rounds += keyboard < riders;
    keyboard_rounds += keyboard > 0;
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
