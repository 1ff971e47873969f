#pragma once
#include <string>
#include <vector>

namespace soundgen {

// One sound effect of the game: its file name and its samples, mono, in [-1, 1].
struct Effect {
  std::string file_name;
  std::vector<double> samples;
};

// The ten effects, in a fixed order.
std::vector<Effect> MakeEffects();

}  // namespace soundgen
