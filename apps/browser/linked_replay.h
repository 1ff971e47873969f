#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/round_log.h"

namespace web {

// A replay a link carried: the file's bytes and the round they hold.
struct LinkedRound {
  std::vector<uint8_t> file;
  RoundLog log;
};

// The replay a page was opened with: a link copied by "Copy replay link" carries one in its
// fragment (#replay=..., docs/replay-format.md). Returns the replay file and its round, read
// and checked as strictly as a file from disk; none when the page's address holds no replay, and
// none, with the reason told in words on the page, when it holds one that cannot be played
// (the game then plays as if opened without it).
std::optional<LinkedRound> LinkedReplay();

}  // namespace web
