#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/round_fixture.h"
#include "input/steering.h"
#include "model/sounds.h"

namespace {

using round_testing::RoundHarness;

// Player 1's default keys.
constexpr uint8_t kUpKey = 200, kDownKey = 208, kRightKey = 205, kLeftKey = 203;

class SteeringTest : public ::testing::Test {
 protected:
  SteeringTest() { r.form1.Runner.SetEnabled(true); }

  DIModule::Steering steering() {
    Program& p = r.program;
    return {
        p.keyboards, p.KeyTable,
        p.settings,  r.form1.Runner,
        r.round,     {&p.TurnChannel(1), &p.TurnChannel(2), &p.TurnChannel(3), &p.TurnChannel(4)},
        p.gamepads};
  }
  // One poll of player p's keys with the given keys held; returns the Direction it leaves.
  uint8_t Steer(int p, uint8_t direction, std::initializer_list<uint8_t> held) {
    r.h.backend.ReleaseAllKeys();
    for (uint8_t code : held) r.Hold(code);
    r.round.PlayerOf(p).Direction = direction;
    DIModule::SteerPlayer(p, steering());
    return r.round.PlayerOf(p).Direction;
  }
  int TurnSounds(int p) {
    return r.audio.PlayCount(sounds::kTurn, RoundHarness::TurnChannelNumber(p));
  }

  RoundHarness r;
};

// Slots are tested Right, Down, Left, Up; each sees what the earlier ones left, and a held key
// for the current direction ends the evaluation.
TEST_F(SteeringTest, SlotOrderWithSeveralKeysHeld) {
  struct Case {
    const char* what;
    uint8_t before;
    std::initializer_list<uint8_t> held;
    uint8_t after;
    int sounds;
  };
  const Case cases[] = {
      {"nothing held", kUp, {}, kUp, 0},
      {"Right while going right stops at once",
       kRight,
       {kRightKey, kDownKey, kLeftKey, kUpKey},
       kRight,
       0},
      {"Right and Down while going up", kUp, {kRightKey, kDownKey}, kDown, 2},
      {"Right and Down while going down: right, then down again",
       kDown,
       {kRightKey, kDownKey},
       kDown,
       2},
      {"Right and Down while going right", kRight, {kRightKey, kDownKey}, kRight, 0},
      {"Left while going right: no guard against reversing", kRight, {kLeftKey}, kLeft, 1},
      {"Up and Down while going down ends at Down", kDown, {kUpKey, kDownKey}, kDown, 0},
      {"Down and Up while going right: Up wins", kRight, {kDownKey, kUpKey}, kUp, 2},
      {"Left and Up while going left ends at Left", kLeft, {kLeftKey, kUpKey}, kLeft, 0},
      {"Up while going up", kUp, {kUpKey}, kUp, 0},
      {"all four while going left", kLeft, {kRightKey, kDownKey, kLeftKey, kUpKey}, kUp, 4},
      {"all four while going down: every slot turns in turn",
       kDown,
       {kRightKey, kDownKey, kLeftKey, kUpKey},
       kUp,
       4},
      {"Down, Left and Up while going down ends at Down",
       kDown,
       {kDownKey, kLeftKey, kUpKey},
       kDown,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.audio.ClearLog();
    EXPECT_EQ(Steer(1, c.before, c.held), c.after);
    EXPECT_EQ(TurnSounds(1), c.sounds);
  }
}

TEST_F(SteeringTest, AKeyHeldOnTurnsOnceAndSoundsOnce) {
  r.Hold(kDownKey);
  r.round.PlayerOf(1).Direction = kRight;
  for (int poll = 0; poll < 5; ++poll) DIModule::SteerPlayer(1, steering());
  EXPECT_EQ(r.round.PlayerOf(1).Direction, kDown);
  EXPECT_EQ(TurnSounds(1), 1);
}

// Each player reads its own key map, and its turn sound plays on its own channel. The defaults
// of players 2 to 4 put the left-hand key of the group on Right.
TEST_F(SteeringTest, EachPlayerTurnsByItsOwnKeys) {
  struct Case {
    int player;
    uint8_t key;
    uint8_t after;
  };
  for (const Case& c :
       {Case{2, 30 /* A */, kRight}, Case{2, 32 /* D */, kLeft}, Case{3, 33 /* F */, kRight},
        Case{3, 20 /* T */, kUp}, Case{4, 38 /* L */, kLeft}, Case{4, 37 /* K */, kDown}}) {
    SCOPED_TRACE(std::to_string(c.player) + " key " + std::to_string(c.key));
    r.audio.ClearLog();
    const uint8_t start = c.after == kRight ? kDown : kRight;
    EXPECT_EQ(Steer(c.player, start, {c.key}), c.after);
    EXPECT_EQ(TurnSounds(c.player), 1);
    // Nobody else's keys answer to it, and nobody else's channel sounds.
    for (int other = 1; other <= 4; ++other) {
      if (other == c.player) continue;
      EXPECT_EQ(Steer(other, kUp, {c.key}), kUp) << "player " << other;
      EXPECT_EQ(TurnSounds(other), 0) << "player " << other;
    }
  }
}

// A key map entry that is not a listed code has no key to test: it is never pressed, even when
// the key with that code is down. Listed codes work wherever they come from, and two slots may
// share one.
TEST_F(SteeringTest, UnlistedKeyMapEntriesAreNeverPressed) {
  struct Case {
    uint8_t right_slot;  // what player 1's Right slot holds, and the key held
    uint8_t after;
  };
  for (const Case& c :
       {Case{57 /* Space */, kUp}, Case{28 /* Enter */, kUp}, Case{1 /* Esc */, kUp}, Case{0, kUp},
        Case{255, kUp}, Case{157 /* RCtrl */, kRight}, Case{197 /* Pause */, kRight},
        Case{44 /* Z */, kRight},
        // The Down key in the Right slot as well: right first, then down.
        Case{kDownKey, kDown}}) {
    SCOPED_TRACE(static_cast<int>(c.right_slot));
    r.program.settings.KeysOf(1)[KeyMod::kSlotRight] = c.right_slot;
    EXPECT_EQ(Steer(1, kUp, {c.right_slot}), c.after);
  }
}

// A pad's held directions are its player's slot keys held, merged with the keyboard before any
// slot is tested: slot order, the early stop and reversing hold for pads as for keys.
TEST_F(SteeringTest, APadCountsAsItsPlayersSlotKeysHeld) {
  using toolkit::Nav;
  using toolkit::NavBit;
  constexpr uint8_t U = NavBit(Nav::Up), D = NavBit(Nav::Down), L = NavBit(Nav::Left),
                    R = NavBit(Nav::Right);
  struct Case {
    const char* what;
    uint8_t before;
    uint8_t pad;
    std::initializer_list<uint8_t> keys;
    uint8_t after;
    int sounds;
  };
  const Case cases[] = {
      {"pad Down while going right", kRight, D, {}, kDown, 1},
      {"pad Right and Down while going up: right, then down", kUp, R | D, {}, kDown, 2},
      {"pad Right while going right stops before the key Down", kRight, R, {kDownKey}, kRight, 0},
      {"key Right and pad Down while going up: two turns", kUp, D, {kRightKey}, kDown, 2},
      {"pad Right and key Down while going up: two turns", kUp, R, {kDownKey}, kDown, 2},
      {"key Down while going down stops before the pad's Up", kDown, U, {kDownKey}, kDown, 0},
      {"pad Up and key Up together: one slot, one turn", kRight, U, {kUpKey}, kUp, 1},
      {"pad Left while going right: no guard against reversing", kRight, L, {}, kLeft, 1},
      {"pad Up and Down while going down ends at Down", kDown, U | D, {}, kDown, 0},
      {"pad and keys, all four while going left", kLeft, R | D, {kLeftKey, kUpKey}, kUp, 4},
      {"pad held the way it goes: nothing", kUp, U, {}, kUp, 0},
  };
  r.h.backend.SeatPad(1, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.audio.ClearLog();
    r.h.backend.HoldPad(1, c.pad);
    EXPECT_EQ(Steer(1, c.before, c.keys), c.after);
    EXPECT_EQ(TurnSounds(1), c.sounds);
  }
}

TEST_F(SteeringTest, EachSeatsPadSteersOnlyItsOwnPlayer) {
  r.h.backend.SeatPad(1, true);
  r.h.backend.SeatPad(3, true);
  r.h.backend.HoldPad(3, toolkit::NavBit(toolkit::Nav::Left));
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Steer(p, kUp, {}), p == 3 ? kLeft : kUp);
  }
  // A slot whose key map entry is no listed key still answers to the pad.
  r.program.settings.KeysOf(3)[KeyMod::kSlotLeft] = 57 /* Space */;
  EXPECT_EQ(Steer(3, kUp, {}), kLeft);
  // Released pads (shutdown) hold nothing.
  r.program.gamepads.Release();
  EXPECT_EQ(Steer(3, kUp, {}), kUp);
}

TEST_F(SteeringTest, NothingIsReadWhileNoRoundRuns) {
  r.form1.Runner.SetEnabled(false);
  const int reads = r.h.backend.keyboard_reads();
  EXPECT_EQ(Steer(1, kUp, {kRightKey, kDownKey, kLeftKey}), kUp);
  EXPECT_EQ(r.h.backend.keyboard_reads(), reads);
  EXPECT_EQ(TurnSounds(1), 0);
}

TEST_F(SteeringTest, ReleasedKeyboardsReadEveryKeyUp) {
  r.program.keyboards.ReleaseKeyboards();
  EXPECT_FALSE(r.program.keyboards.Acquired(1));
  EXPECT_EQ(Steer(1, kUp, {kRightKey}), kUp);
  r.program.keyboards.CreateKeyboards(r.h.backend);
  EXPECT_TRUE(r.program.keyboards.Acquired(4));
  EXPECT_EQ(Steer(1, kUp, {kRightKey}), kRight);
}

}  // namespace
