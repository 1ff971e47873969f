// soundgen: writes the game's ten sound effects as WAV files into one folder.
//
//   soundgen OUTPUT_DIR
//
// The output is the same, byte for byte, on every run and every build.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/sounds.h"
#include "tools/soundgen/dsp.h"
#include "tools/soundgen/effects.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<soundgen::Effect> effects = soundgen::MakeEffects();
  // The game looks for exactly the sounds of its table; a pack that differs is a build error.
  if (!std::equal(
          effects.begin(), effects.end(), sounds::kAll.begin(), sounds::kAll.end(),
          [](const soundgen::Effect& e, std::string_view name) { return e.file_name == name; })) {
    std::fprintf(stderr, "soundgen: the effects do not match the game's table of sounds\n");
    return 1;
  }
  for (const soundgen::Effect& effect : effects) {
    const std::string path = folder + "/" + std::string(effect.file_name);
    if (!soundgen::WriteFile(path, soundgen::EncodeWav(effect.samples, soundgen::kSampleRate))) {
      std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
