#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/round_fixture.h"
#include "rides/ride_script.h"

namespace rides {

// The ride scripts and their goldens live beside this file.
inline const std::filesystem::path kRideDir =
    std::filesystem::path(VANDREL_SOURCE_DIR) / "tests" / "rides";

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every *.ride script, in name order.
inline std::vector<std::filesystem::path> Scripts() {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(kRideDir))
    if (entry.path().extension() == ".ride") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// A 64-bit FNV-1a hash of every pixel of the arena, as 16 hex digits.
inline std::string ArenaHash(const ArenaField& arena) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < arena.Height(); ++y) {
    for (int x = 0; x < arena.Width(); ++x) {
      uint32_t c = static_cast<uint32_t>(arena.ReadPixel(x, y));
      for (int byte = 0; byte < 4; ++byte) {
        h ^= (c >> (8 * byte)) & 0xFF;
        h *= 1099511628211ull;
      }
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Told the program as it stands at each arena hash of the summary, just before it is taken.
using HashObserver = std::function<void(round_testing::RoundHarness&)>;

// Plays a script against a fresh headless program and returns the summary: every crash with
// its round, step and pixel, every round's end with the scores, and the arena's hash.
inline std::string RunRide(const std::string& script_text, const HashObserver& on_hash = {}) {
  ParsedScript script = ParseScript(script_text);
  if (!script.error.empty()) return "script error: " + script.error + "\n";

  round_testing::RoundHarness r;
  std::string out;
  size_t reported = 0;
  auto scores = [&] {
    std::string s = "scores";
    for (const Player& p : r.round.players) s += " " + std::to_string(p.Score);
    return s;
  };
  r.after_step = [&] {
    for (; reported < r.crashes.size(); ++reported) {
      const round_testing::Crash& c = r.crashes[reported];
      out += "round " + std::to_string(c.round) + " step " + std::to_string(c.step) + ": player " +
             std::to_string(c.player) + " crashes at (" + std::to_string(c.x) + ", " +
             std::to_string(c.y) + ")\n";
    }
    if (!r.form1.Runner.Enabled()) {
      out += "round " + std::to_string(r.rounds) + " ends after step " +
             std::to_string(r.step_in_round) + "; " + scores() + "\n";
    }
  };

  const uint64_t t0 = r.h.now();
  for (const Command& c : script.commands) {
    const std::string& v = c.verb;
    if (v == "game") {
      r.ChooseGame(static_cast<int>(c.args[0]));
    } else if (v == "speed") {
      r.program.settings.SpeedInterval = static_cast<int16_t>(c.args[0]);
    } else if (v == "riders") {
      r.program.settings.ComputerRiders = static_cast<uint8_t>(c.args[0]);
    } else if (v == "level") {
      r.program.settings.AiLevel = static_cast<uint8_t>(c.args[0]);
    } else if (v == "space") {
      r.h.KeyPress(32);
    } else if (v == "esc") {
      r.h.KeyPress(27);
    } else if (v == "press") {
      r.h.KeyPress(static_cast<int>(c.args[0]));
    } else if (v == "hold" || v == "release") {
      r.h.backend.SetKey(static_cast<uint8_t>(c.args[0]), v == "hold");
    } else if (v == "wait") {
      r.Advance(static_cast<uint64_t>(c.args[0]));
    } else if (v == "at") {
      const uint64_t target = t0 + static_cast<uint64_t>(c.args[0]);
      if (target < r.h.now())
        return out + "script error: line " + std::to_string(c.line) +
               ": \"at\" goes back in time\n";
      r.Advance(target - r.h.now());
    } else if (v == "steps") {
      r.RunSteps(static_cast<int>(c.args[0]));
    } else if (v == "end") {
      // Through a countdown under way, then the round to its end.
      for (int i = 0; i < 100000 && (r.form3.GS_Timer.Enabled() || r.form1.Runner.Enabled()); ++i)
        r.RunSteps(1);
    } else if (v == "click") {
      r.h.Click(static_cast<int>(c.args[0]), static_cast<int>(c.args[1]));
    } else if (v == "hash") {
      if (on_hash) on_hash(r);
      out += "arena " + ArenaHash(r.arena) + "\n";
    }
  }
  out += "at " + std::to_string(r.h.now() - t0) + " ms: " + scores() + "\n";
  if (on_hash) on_hash(r);
  out += "arena " + ArenaHash(r.arena) + "\n";
  return out;
}

}  // namespace rides
