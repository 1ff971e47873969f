// soundgen: writes the game's ten sound effects as WAV files into one folder.
//
//   soundgen OUTPUT_DIR
//
// The output is the same, byte for byte, on every run and every build.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/soundgen/dsp.h"
#include "tools/soundgen/effects.h"
#include "tools/soundgen/wav_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const soundgen::Effect& effect : soundgen::MakeEffects()) {
    const std::string path = folder + "/" + effect.file_name;
    if (!soundgen::WriteFile(path, soundgen::EncodeWav(effect.samples, soundgen::kSampleRate))) {
      std::fprintf(stderr, "soundgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
