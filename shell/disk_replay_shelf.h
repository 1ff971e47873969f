#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "shell/replay_shelf.h"

namespace shell {

// The desktop's shelf: each round a file of its own in a folder of the player's data
// ($XDG_DATA_HOME/vandrel/replays), made when first needed. A file's name is the moment it was
// kept, in UTC to the millisecond, and a number for rounds kept within one millisecond
// ("20261213-171234-567-00.vrp"), so that the names sort by time and never collide. Each is
// written whole under a temporary name and then renamed to its own, never over another file.
// Only the newest kKept files of this shelf's names stay: older ones go, and nothing else in the
// folder is ever touched (a replay the player named is the player's).
class DiskReplayShelf : public ReplayShelf {
 public:
  static constexpr size_t kKept = 100;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // folder: where the replays go; empty when the player has no data folder (every keep then
  // says so). now: the wall clock, a fixed one in tests.
  explicit DiskReplayShelf(
      std::filesystem::path folder, Clock now = [] { return std::chrono::system_clock::now(); });

  std::string Keep(std::span<const uint8_t> file) override;

  // The name of the n-th file (0 to 99) kept in the millisecond of t.
  static std::string NameFor(std::chrono::system_clock::time_point t, int n);
  // Whether a file name is one NameFor gives, and so one this shelf may forget.
  static bool IsShelfName(std::string_view name);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  // The oldest of this shelf's files beyond the newest kKept, removed.
  void Forget();

  std::filesystem::path folder_;
  Clock now_;
};

}  // namespace shell
