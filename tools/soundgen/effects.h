#pragma once
#include <string_view>
#include <vector>

namespace soundgen {

// One sound effect of the game: its file name and its samples, mono, in [-1, 1].
struct Effect {
  std::string_view file_name;  // one of the game's table of sounds
  std::vector<double> samples;
};

// The ten effects, in a fixed order.
std::vector<Effect> MakeEffects();

}  // namespace soundgen
