#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/brain.h"
#include "backends/headless/headless_backend.h"
#include "shell/program.h"

namespace tournament {

// A headless game in which computer riders meet: the real round step, crash rings and fast
// finish on the manual clock, with the brains put on the seats directly. The game's own rounds
// always start from the four corners; here a round may instead start from seeded random places
// and headings, so that many rounds differ.
class RiderArena {
 public:
  struct Result {
    int winner = 0;  // the player who scored; 0 when the last ones crashed together or at the cap
    int steps = 0;
    bool capped = false;
  };

  RiderArena();
  ~RiderArena();
  RiderArena(const RiderArena&) = delete;
  RiderArena& operator=(const RiderArena&) = delete;

  // One round: brains[i] rides player i + 1 (a null brain is a player at the keyboard who never
  // touches a key). seed 0: the game's own starts; any other seed: random starts drawn from it.
  // At max_steps the round is stopped as a draw.
  Result Ride(std::vector<std::unique_ptr<ai::Brain>> brains, uint64_t seed, int max_steps);

  Program& program() { return *program_; }
  toolkit::headless::HeadlessBackend& backend() { return *backend_; }
  // The last round as a replay file's bytes; empty when it cannot be ridden again from its log
  // (a brain no level makes rode in it).
  const std::vector<uint8_t>& LastReplay() const { return last_replay_; }
  // Writes the screen as it stands to a PNG file.
  bool SavePicture(const std::string& path);
  // Wraps every round step (for timing it); set before Ride.
  std::function<void(const std::function<void()>& step)> around_step;

 private:
  void PlaceRandomStarts(int riders, uint64_t seed);

  std::filesystem::path folder_;
  std::unique_ptr<toolkit::headless::HeadlessBackend> backend_;
  std::unique_ptr<Program> program_;
  int steps_ = 0;
  std::vector<uint8_t> last_replay_;
};

}  // namespace tournament
