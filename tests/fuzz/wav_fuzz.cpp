// Playing an arbitrary file as a WAV through the sound layer, on the real mixer (dummy driver)
// and on the headless device: never a crash or a memory error. (That a refused file leaves the
// channel as it was is shown by the sound channel tests over a table of broken files.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/headless/headless_audio.h"
#include "backends/headless/manual_clock.h"
#include "backends/sdl/sdl_audio.h"
#include "toolkit/sound_channel.h"
#include "shell/sound_channels.h"

namespace {

struct World {
  std::string folder;
  toolkit::sdl::SdlAudioDevice device;
  toolkit::headless::ManualClock clock;
  toolkit::headless::HeadlessAudioDevice headless{clock};
  toolkit::SoundChannel real{device, folder, shell::kLoopChannel.number, shell::kLoopChannel.mode};
  toolkit::SoundChannel recorded{headless, folder, shell::kDerezChannel.number,
                                  shell::kDerezChannel.mode};
  explicit World(std::string f) : folder(std::move(f)) {}
};

World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char tmpl[] = "/tmp/vandrel-wav-fuzz-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (dir == nullptr) std::abort();
  world = new World(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = world->folder + "/FUZZ.WAV";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  world->real.PlaySound("FUZZ.WAV");
  world->recorded.PlaySound("FUZZ.WAV");
  world->clock.AdvanceMs(10);
  (void)world->real.IsPlaying();
  (void)world->recorded.IsPlaying();
  world->real.StopAndRewind();
  return 0;
}
