// Loading the settings file from arbitrary bytes: never a crash, always settings in range.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>

#include "config/cfg_file.h"
#include "input/key_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameSettings settings;
  std::ostringstream errors;
  // Errors go to a stream nobody reads; only the settings left afterwards are checked, whatever
  // the bytes held.
  CfgFileMod::ReadSettings(std::span<const uint8_t>(data, size), "vandrel.cfg", settings, errors);
  // An abort is what the fuzzer reports as a crash, so any setting outside its bounds becomes a
  // finding.
  if (settings.SpeedInterval < kMinSpeedInterval || settings.SpeedInterval > kMaxSpeedInterval)
    std::abort();
  if (settings.AiLevel < kMinAiLevel || settings.AiLevel > kMaxAiLevel) std::abort();
  if (settings.ComputerRiders > kMaxComputerRiders) std::abort();
  // Players and slots both count from 1 to 4 here.
  for (int p = 1; p <= 4; ++p)
    for (int s = 1; s <= 4; ++s)
      if (!KeyMod::IsListedKeyCode(settings.KeysOf(p)[s])) std::abort();
  return 0;
}
