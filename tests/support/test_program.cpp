/*
 * Fills a headless program's folder with the game's sounds and builds the HeadlessProgram fixture
 * on it.
 */
#include "support/test_program.h"

#include "model/sounds.h"

namespace testing_support {

namespace fs = std::filesystem;

void CopySounds(const fs::path& folder) {
  for (std::string_view name : sounds::kAll) {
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
