#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/round_log.h"

// The replay file: one round's log and the hash of how it ended, in a few bytes (the format is
// docs/replay-format.md). Bytes to log and back, no files: the callers read and write them.
namespace replay_file {

// Version 2 adds the riders who left an online round; a round without any is written as
// version 1, byte for byte as before.
inline constexpr uint8_t kVersion = 2;
inline constexpr uint8_t kVersionWithoutLeaves = 1;
// The file's first bytes.
inline constexpr std::array<uint8_t, 4> kMagic = {'V', 'R', 'P', 'L'};

// The log as a file's bytes. A log that CheckLog refuses makes a file the reader refuses too.
std::vector<uint8_t> Encode(const RoundLog& log);

struct Decoded {
  std::optional<RoundLog> log;
  std::string error;  // why the bytes are refused, when log is empty
};
// A file's bytes read strictly: anything but a whole, undamaged file of a version this game
// reads, holding a log CheckLog accepts, is refused with the reason. Every count is checked
// against the bytes left before anything is allocated.
Decoded Decode(std::span<const uint8_t> bytes);

}  // namespace replay_file
