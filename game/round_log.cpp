/*
 * Checks a round log field by field and returns the first problem in words, or an empty string.
 * Settings and seats come first, then each rider's start. The changes and leaves are each scanned
 * in order, keeping the previous one to test ordering.
 */
#include "game/round_log.h"

#include <array>

#include "model/player.h"

namespace {

// For example, "speed 3 is out of range".
std::string Out(const char* what, long long value) {
  return std::string(what) + " " + std::to_string(value) + " is out of range";
}

std::string CheckRider(const RoundLog& log, int p) {
  const std::string who = "player " + std::to_string(p) + ": ";
  const uint8_t level = log.rider_levels[p - 1];
  // The computer seats follow the keyboard riders up to the player count: with 2 keyboard riders
  // and 4 players, seats 3 and 4.
  const bool computer_seat = p > log.keyboard_riders && p <= log.player_count;
  // Level 0 always passes; any other level needs a computer seat and a value within range.
  if (level != 0 && (!computer_seat || level < kMinAiLevel || level > kMaxAiLevel))
    return who + Out("computer rider level", level);
  const RoundLog::RiderStart& start = log.riders[p - 1];
  if (start.direction < kRight || start.direction > kUp)
    return who + Out("start direction", start.direction);
  if (start.score < 0) return who + Out("score", start.score);
  return "";
}

}  // namespace

std::string CheckLog(const RoundLog& log) {
  if (log.speed_interval_ms < kMinSpeedInterval || log.speed_interval_ms > kMaxSpeedInterval)
    return Out("speed", log.speed_interval_ms);
  if (log.ai_level < kMinAiLevel || log.ai_level > kMaxAiLevel)
    return Out("A.I. level", log.ai_level);
  if (log.computer_riders > kMaxComputerRiders)
    return Out("number of computer riders", log.computer_riders);
  if (log.game_mode != SinglePlayer && log.game_mode != MultiPlayer)
    return Out("game mode", log.game_mode);
  if (log.player_count < 1 || log.player_count > 4) return Out("player count", log.player_count);
  if (log.keyboard_riders > 4) return Out("number of keyboard riders", log.keyboard_riders);
  if (log.arena != RoundLog::Arena::kPads && log.arena != RoundLog::Arena::kClear)
    return Out("arena", static_cast<int>(log.arena));
  for (int p = 1; p <= 4; ++p) {
    std::string problem = CheckRider(log, p);
    if (!problem.empty()) return problem;
  }
  // Checked before the changes, whose step bound uses steps.
  if (log.steps > kMaxLoggedSteps) return Out("number of steps", log.steps);
  const RoundLog::HeldChange* last = nullptr;
  std::array<uint8_t, 4> held{};
  for (const RoundLog::HeldChange& change : log.changes) {
    const std::string at = "the change at step " + std::to_string(change.step) + ": ";
    if (change.step < 1 || change.step > log.steps) return at + Out("step", change.step);
    if (change.player < 1 || change.player > 4) return at + Out("player", change.player);
    // Only the low four bits may be set.
    if (change.held > 0x0F) return at + Out("held slots", change.held);
    if (log.rider_levels[change.player - 1] != 0)
      return at + "player " + std::to_string(change.player) + " rides by computer";
    // Strictly increasing by step, then player, so two changes for one player in one step read as
    // out of order.
    if (last != nullptr &&
        (change.step < last->step || (change.step == last->step && change.player <= last->player)))
      return at + "out of order";
    // held starts at 0 for each player, so a first change to 0 is refused, as is 3 followed by 3.
    if (change.held == held[change.player - 1]) return at + "nothing changes";
    held[change.player - 1] = change.held;
    last = &change;
  }
  const RoundLog::Leave* last_leave = nullptr;
  for (const RoundLog::Leave& leave : log.leaves) {
    const std::string at = "the leave at step " + std::to_string(leave.step) + ": ";
    if (leave.step < 1 || leave.step > log.steps) return at + Out("step", leave.step);
    if (leave.player < 1 || leave.player > 4) return at + Out("player", leave.player);
    if (log.rider_levels[leave.player - 1] != 0)
      return at + "player " + std::to_string(leave.player) + " rides by computer";
    if (last_leave != nullptr &&
        (leave.step < last_leave->step ||
         (leave.step == last_leave->step && leave.player <= last_leave->player)))
      return at + "out of order";
    // Each leave is compared with every earlier one, since order alone lets one player leave at
    // two different steps.
    for (const RoundLog::Leave* other = log.leaves.data(); other != &leave; ++other)
      if (other->player == leave.player) return at + "the player left already";
    last_leave = &leave;
  }
  // Every check passed.
  return "";
}
