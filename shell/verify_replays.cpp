/*
 * Checks each replay file in turn on one headless Program: reads its bytes, decodes the log, rides
 * it through a RoundPlayback and compares the RoundHash of the result with the final hash the file
 * stores. A file that fails at any stage prints one line naming it and why, and the next file is
 * still checked.
 */
#include "shell/verify_replays.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "game/replay_file.h"
#include "game/round_hash.h"
#include "game/round_playback.h"
#include "shell/program.h"
#include "shell/replay_argument.h"

namespace shell {
namespace {

// Millions of steps a second to two decimals: 2,500,000 steps a second gives "2.50 M".
std::string Rate(double steps_per_second) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f M", steps_per_second / 1e6);
  return text;
}

}  // namespace

int VerifyReplays(toolkit::Backend& backend, const std::vector<std::string>& files,
                  std::ostream& out) {
  Program program(backend);
  // No sound is heard while checking, and none is loaded.
  program.round_cycle.step.quiet = true;
  // The playback drives the program's own round and arena, so the hash below reads the state the
  // ride left there.
  RoundPlayback playback(
      {program.round, program.form1, program.round_cycle, program.computer_riders});
  bool all_match = true;
  for (const std::string& path : files) {
    const ReplayBytes read = ReadReplayFile(path);
    const std::optional<std::vector<uint8_t>>& bytes = read.bytes;
    if (!bytes) {
      out << path << ": " << read.error << "\n";
      all_match = false;
      continue;
    }
    const replay_file::Decoded decoded = replay_file::Decode(*bytes);
    if (!decoded.log) {
      out << path << ": refused: " << decoded.error << "\n";
      all_match = false;
      continue;
    }
    // The time includes starting the playback as well as riding the round.
    const auto started = std::chrono::steady_clock::now();
    const std::string problem = playback.Start(*decoded.log);
    if (!problem.empty()) {
      out << path << ": refused: " << problem << "\n";
      all_match = false;
      continue;
    }
    playback.PlayToEnd();
    const uint64_t hash = RoundHash(program.round, program.form1.arena);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool match = hash == decoded.log->final_hash;
    all_match = all_match && match;
    // A zero elapsed time prints a rate of 0 rather than dividing by it.
    out << path << ": final hash " << HashText(hash)
        << (match ? ", matches" : ", DIFFERS from the stored " + HashText(decoded.log->final_hash))
        << "; " << program.round.Steps << " steps, "
        << Rate(seconds > 0 ? program.round.Steps / seconds : 0) << " steps/s\n";
  }
  // An empty file list returns 0.
  return all_match ? 0 : 1;
}

}  // namespace shell
