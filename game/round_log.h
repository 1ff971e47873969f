#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/settings.h"

// The most steps a logged round may have: over 23 hours at the fastest pace.
inline constexpr uint32_t kMaxLoggedSteps = 1u << 24;

// A round as data: what it was played with, how it stood before its first step and, for every
// step at which a keyboard rider's held slots changed, that step and the slots. With the round's
// rules that is the whole round: the computer riders are ridden again, never logged, and
// nothing in a round is random but what is seeded from the step and the player.
struct RoundLog {
  // The arena before the first step: the four start pads alone (ResetArena), or nothing.
  enum class Arena : uint8_t { kPads = 0, kClear = 1 };

  struct RiderStart {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t direction = 0;
    bool alive = false;
    int16_t score = 0;
    friend bool operator==(const RiderStart&, const RiderStart&) = default;
  };

  // From this step on (1 for the first) the player holds these slots (DIModule::SlotBit each).
  struct HeldChange {
    uint32_t step = 0;
    uint8_t player = 0;  // 1 to 4
    uint8_t held = 0;
    friend bool operator==(const HeldChange&, const HeldChange&) = default;
  };

  // What it was played with. The pace and the two settings are kept for what they tell; the
  // rides depend only on the seats.
  int16_t speed_interval_ms = kDefaultSpeedInterval;
  uint8_t ai_level = kDefaultAiLevel;
  uint8_t computer_riders = 0;
  uint8_t game_mode = 0;
  uint8_t player_count = 0;
  uint8_t keyboard_riders = 0;
  // The level (1 to 5) of the computer rider on each seat; 0 for a seat steered from the keys.
  std::array<uint8_t, 4> rider_levels{};

  Arena arena = Arena::kPads;
  std::array<RiderStart, 4> riders{};

  // From this step on (1 for the first) the player is out of the round: its machine left an
  // online round. It crashes where it stands at the step's start, before anyone steers.
  struct Leave {
    uint32_t step = 0;
    uint8_t player = 0;  // 1 to 4
    friend bool operator==(const Leave&, const Leave&) = default;
  };

  // In order of step, then player; no two for one player in one step.
  std::vector<HeldChange> changes;
  // In order of step, then player; each player at most once. Empty but online.
  std::vector<Leave> leaves;
  // The steps played.
  uint32_t steps = 0;
  // RoundHash of the round once over, its crash rings run out.
  uint64_t final_hash = 0;

  friend bool operator==(const RoundLog&, const RoundLog&) = default;
};

// What makes a log one that no round of the game could have written, in words; empty when the
// log can be ridden again: every setting in its range, computer riders only on computer seats,
// the changes in order, for keyboard seats, within the steps played.
std::string CheckLog(const RoundLog& log);
