#include "shell/replay_argument.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "game/replay_link.h"

namespace shell {

ReplayBytes ReadReplayFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return {std::nullopt, "is a folder, not a file"};
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {std::nullopt, "cannot be read"};
  const std::streamoff size = in.tellg();
  // A folder opens, but tells no size.
  if (size < 0) return {std::nullopt, "cannot be read"};
  if (static_cast<uintmax_t>(size) > kMaxReplayFileBytes) {
    return {std::nullopt,
            "refused: far too large to be a replay (" + std::to_string(size) + " bytes)"};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    return {std::nullopt, "cannot be read"};
  return {std::move(bytes), ""};
}

ReplayBytes ReadReplayArgument(std::string_view text) {
  if (text.empty()) return {std::nullopt, "no replay file named"};
  // A file of that name is read, whatever its name looks like; otherwise what looks like a link
  // or its fragment is one.
  std::error_code error;
  const bool link = text.find("://") != std::string_view::npos ||
                    text.find('#') != std::string_view::npos || text.find(replay_link::kKey) == 0;
  if (!link || std::filesystem::exists(std::filesystem::path(text), error))
    return ReadReplayFile(std::string(text));
  replay_link::Decoded decoded = replay_link::Decode(text);
  if (!decoded.file) return {std::nullopt, decoded.error};
  return {std::move(decoded.file), ""};
}

}  // namespace shell
