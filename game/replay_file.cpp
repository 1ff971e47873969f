/*
 * Converts one round's log into the replay file's bytes and back. Encode writes the magic, a
 * version, the settings, the rider seats and starts, the held-slot changes recast as toggles, the
 * leaves when there are any, the final hash, and a CRC-32 of everything before it. Decode reads
 * the same fields in the same order through one Reader and refuses on the Reader's first failure.
 * It rebuilds the changes from the toggles, and passes the log to CheckLog only after the checksum
 * matches. The two functions must change together, field for field.
 */
#include "game/replay_file.h"

#include <algorithm>
#include <array>
#include <utility>

#include "net/wire.h"

namespace replay_file {
namespace {

// CRC-32 (IEEE 802.3, as in zip and PNG) of the file before its last four bytes.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  // The lookup table for the reflected CRC-32, built once on first use.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starts from all ones and inverts at the end, as standard CRC-32 does.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The log's changes are kept as toggles: one per slot that a change presses or lets go, each one
// number holding the gap in steps from the toggle before, the player and the slot. A press or a
// release within 7 steps of the last toggle is one byte.
constexpr int kPlayerShift = 2;
// A toggle's word is gap << 4 | player << 2 | slot. Player index 1, slot 3, 5 steps after the last
// toggle gives 87, which fits in one varint byte.
constexpr int kStepShift = 4;
// Four players may toggle four slots each in one step.
constexpr uint64_t kMostTogglesAStep = 16;

using net::wire::Reader;
using net::wire::Writer;

// Positions and score are two bytes each, read unsigned and reinterpreted as signed 16-bit to
// mirror Encode's casts. flags holds only whether the rider is alive.
bool ReadRider(Reader& in, RoundLog::RiderStart& rider) {
  uint64_t x = 0, y = 0, score = 0;
  uint8_t flags = 0;
  if (!in.Fixed(x, 2, "a rider's start") || !in.Fixed(y, 2, "a rider's start") ||
      !in.Byte(rider.direction, "a rider's start") || !in.Byte(flags, "a rider's start") ||
      !in.Fixed(score, 2, "a rider's start"))
    return false;
  // Only 0 and 1 are accepted.
  if (flags > 1) return in.Fail("unknown rider flags " + std::to_string(flags));
  rider.x = static_cast<int16_t>(static_cast<uint16_t>(x));
  rider.y = static_cast<int16_t>(static_cast<uint16_t>(y));
  rider.alive = flags == 1;
  rider.score = static_cast<int16_t>(static_cast<uint16_t>(score));
  return true;
}

// Replays the toggles into HeldChange entries. held tracks each player's pressed slots, and the
// toggles of one player in one step fold into one change holding the final set.
bool ReadChanges(Reader& in, RoundLog& log) {
  uint32_t count = 0;
  if (!in.Varint(log.steps, "the step count") || !in.Varint(count, "the toggle count"))
    return false;
  if (log.steps > kMaxLoggedSteps)
    return in.Fail("a round of " + std::to_string(log.steps) + " steps, more than any can have");
  // At most 16 toggles a step, so a 10-step round allows 160.
  if (count > kMostTogglesAStep * log.steps)
    return in.Fail(std::to_string(count) + " toggles cannot be in a round of " +
                   std::to_string(log.steps) + " steps");
  // Each toggle takes a byte at least: the count is checked before anything is made for it.
  if (count > in.Left()) return in.Fail("the file ends early, in the toggles");
  std::array<uint8_t, 4> held{};
  uint64_t step = 0;
  int last_player = -1, last_slot = -1;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t word = 0;
    if (!in.Varint(word, "the toggles")) return false;
    const uint32_t gap = word >> kStepShift;
    const int player = static_cast<int>((word >> kPlayerShift) & 3);
    const int slot = static_cast<int>(word & 3);
    step += gap;
    // Step 0 is refused, so the first toggle always has a gap and pushes a change; the back()
    // below therefore always exists.
    if (step < 1 || step > log.steps) return in.Fail("a toggle outside the steps played");
    // One order for the toggles of a step: by player, then slot; so every log has one spelling.
    if (gap == 0 && (player < last_player || (player == last_player && slot <= last_slot)))
      return in.Fail("toggles out of order");
    held[player] ^= static_cast<uint8_t>(1u << slot);
    // Same player in the same step: the previous change is updated rather than a new one added.
    if (gap == 0 && player == last_player) {
      log.changes.back().held = held[player];
    } else {
      // The log stores players as 1 to 4; the word stores them as 0 to 3.
      log.changes.push_back(
          {static_cast<uint32_t>(step), static_cast<uint8_t>(player + 1), held[player]});
    }
    last_player = player;
    last_slot = slot;
  }
  return true;
}

// Leaves are stored as gaps from the previous leave. Several leaves may share a step (gap 0), and
// step 0 is allowed, unlike for toggles.
bool ReadLeaves(Reader& in, RoundLog& log) {
  uint32_t count = 0;
  if (!in.Varint(count, "the leave count")) return false;
  if (count > 4) return in.Fail(std::to_string(count) + " riders cannot leave a round of four");
  uint64_t step = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t gap = 0;
    uint8_t player = 0;
    if (!in.Varint(gap, "the leaves") || !in.Byte(player, "the leaves")) return false;
    step += gap;
    if (step > log.steps) return in.Fail("a leave outside the steps played");
    log.leaves.push_back({static_cast<uint32_t>(step), player});
  }
  return true;
}

}  // namespace

std::vector<uint8_t> Encode(const RoundLog& log) {
  Writer out;
  for (uint8_t b : kMagic) out.Byte(b);
  // An empty leave list selects version 1 and leaves out the leave section entirely. Decode
  // refuses a version 2 file with no leaves, so each log has one encoding.
  out.Byte(log.leaves.empty() ? kVersionWithoutLeaves : kVersion);
  out.Byte(static_cast<uint8_t>(log.speed_interval_ms));
  out.Byte(log.ai_level);
  out.Byte(log.computer_riders);
  out.Byte(log.game_mode);
  out.Byte(log.player_count);
  out.Byte(log.keyboard_riders);
  for (uint8_t level : log.rider_levels) out.Byte(level);
  out.Byte(static_cast<uint8_t>(log.arena));
  for (const RoundLog::RiderStart& rider : log.riders) {
    out.Fixed(static_cast<uint16_t>(rider.x), 2);
    out.Fixed(static_cast<uint16_t>(rider.y), 2);
    out.Byte(rider.direction);
    out.Byte(rider.alive ? 1 : 0);
    out.Fixed(static_cast<uint16_t>(rider.score), 2);
  }
  out.Varint(log.steps);
  // Each change as the slots it toggles.
  std::array<uint8_t, 4> held{};
  std::vector<uint64_t> toggles;
  uint32_t step = 0;
  for (const RoundLog::HeldChange& change : log.changes) {
    // The mask keeps the index in 0 to 3 for the two-bit player field.
    const int player = (change.player - 1) & 3;
    // XOR of the old and new held sets gives the slots that changed. A change that flips nothing
    // writes no toggle.
    const uint8_t toggled = (held[player] ^ change.held) & 0x0F;
    held[player] = change.held & 0x0F;
    for (int slot = 0; slot < 4; ++slot) {
      if ((toggled & (1u << slot)) == 0) continue;
      // Only a change's first toggle carries the gap; its other slots get 0, the same-step form
      // that ReadChanges folds back into one change.
      const uint64_t gap = change.step - step;
      step = change.step;
      toggles.push_back(gap << kStepShift | static_cast<uint64_t>(player) << kPlayerShift |
                        static_cast<uint64_t>(slot));
    }
  }
  // The count comes first so the reader can check it against the bytes left before reading any
  // toggle.
  out.Varint(toggles.size());
  for (uint64_t toggle : toggles) out.Varint(toggle);
  if (!log.leaves.empty()) {
    out.Varint(log.leaves.size());
    uint32_t leave_step = 0;
    for (const RoundLog::Leave& leave : log.leaves) {
      out.Varint(leave.step - leave_step);
      out.Byte(leave.player);
      leave_step = leave.step;
    }
  }
  out.Fixed(log.final_hash, 8);
  // The CRC covers everything written so far, the final hash included.
  out.Fixed(Crc32(out.Written()), 4);
  return out.Take();
}

Decoded Decode(std::span<const uint8_t> bytes) {
  Decoded result;
  // Each refusal returns result with its log still empty and the reason set.
  const auto refuse = [&](std::string error) {
    result.error = std::move(error);
    return result;
  };
  if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
    return refuse("not a Vandrel replay (it does not start with \"VRPL\")");
  // Reading starts after the magic, which is already compared.
  Reader in(bytes, kMagic.size(), "file");
  uint8_t version = 0;
  if (!in.Byte(version, "the version")) return refuse(in.error());
  if (version > kVersion)
    return refuse("made by a newer Vandrel (replay version " + std::to_string(version) +
                  "; this one reads version " + std::to_string(kVersion) + ")");
  // Version 0 is refused here as well.
  if (version != kVersion && version != kVersionWithoutLeaves)
    return refuse("unknown replay version " + std::to_string(version));

  RoundLog log;
  uint8_t speed = 0, arena = 0;
  if (!in.Byte(speed, "the settings") || !in.Byte(log.ai_level, "the settings") ||
      !in.Byte(log.computer_riders, "the settings") || !in.Byte(log.game_mode, "the settings") ||
      !in.Byte(log.player_count, "the settings") || !in.Byte(log.keyboard_riders, "the settings"))
    return refuse(in.error());
  log.speed_interval_ms = speed;
  for (uint8_t& level : log.rider_levels)
    if (!in.Byte(level, "the seats")) return refuse(in.error());
  if (!in.Byte(arena, "the start")) return refuse(in.error());
  log.arena = static_cast<RoundLog::Arena>(arena);
  for (RoundLog::RiderStart& rider : log.riders)
    if (!ReadRider(in, rider)) return refuse(in.error());
  if (!ReadChanges(in, log)) return refuse(in.error());
  if (version == kVersion) {
    if (!ReadLeaves(in, log)) return refuse(in.error());
    if (log.leaves.empty()) return refuse("a version 2 file with no leaves, which is version 1's");
  }
  uint64_t crc = 0;
  if (!in.Fixed(log.final_hash, 8, "the final hash") || !in.Fixed(crc, 4, "the checksum"))
    return refuse(in.error());
  // Checked before the CRC, so the last four bytes are exactly the checksum just read.
  if (in.Left() != 0) return refuse("unexpected bytes after the checksum");
  if (crc != Crc32(bytes.first(bytes.size() - 4)))
    return refuse("damaged: the checksum does not match its contents");
  // Only a whole, undamaged file reaches CheckLog.
  std::string problem = CheckLog(log);
  if (!problem.empty()) return refuse("a log no round could have written: " + problem);
  result.log = std::move(log);
  return result;
}

}  // namespace replay_file
