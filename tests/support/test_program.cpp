#include "support/test_program.h"

namespace testing_support {

namespace fs = std::filesystem;

void CopySounds(const fs::path& folder) {
  for (const char* name : {"STARTUP.WAV", "LOOP.WAV", "DEREZ.WAV", "TURN.WAV", "SELECT.WAV",
                           "MSTART.WAV", "CONFIG.WAV", "BACK.WAV", "EXIT.WAV", "SETUP.WAV"}) {
    fs::copy_file(fs::path(VANDREL_SOUND_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  }
}

HeadlessProgram::HeadlessProgram(Options options)
    : dir(),
      backend((options.with_sounds ? (CopySounds(dir.path()), dir.path()) : dir.path()).string(),
              options.with_audio, options.with_display),
      program(backend) {}

}  // namespace testing_support
