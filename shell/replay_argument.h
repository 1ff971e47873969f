#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A replay file's bytes as read, or why they could not be.
struct ReplayBytes {
  std::optional<std::vector<uint8_t>> bytes;
  std::string error;
};

// Larger than any replay can be: the longest round's log, every step a change, is far smaller.
inline constexpr uintmax_t kMaxReplayFileBytes = 64u << 20;

// A replay file read whole: refused when it cannot be read or is far too large to be one.
ReplayBytes ReadReplayFile(const std::string& path);

// What `vandrel --replay TEXT` names: the replay's bytes, or why there are none. TEXT is a replay
// file's path, or a replay link as the browser copies it (a whole link, or its fragment with or
// without '#'); a file of that name wins.
ReplayBytes ReadReplayArgument(std::string_view text);

}  // namespace shell
