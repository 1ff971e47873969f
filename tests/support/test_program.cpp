#include "support/test_program.h"

#include <random>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = fs::temp_directory_path() / ("vandrel-test-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable so they can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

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
