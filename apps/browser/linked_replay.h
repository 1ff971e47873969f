#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace web {

// The replay a page was opened with: a link copied by "Copy replay link" carries one in its
// fragment (#replay=..., docs/replay-format.md). Returns the replay file's bytes, read and
// checked as strictly as a file from disk; none when the page's address holds no replay, and
// none, with the reason told in words on the page, when it holds one that cannot be played
// (the game then plays as if opened without it).
std::optional<std::vector<uint8_t>> LinkedReplay();

}  // namespace web
