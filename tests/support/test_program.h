#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "backends/headless/headless_audio.h"
#include "backends/headless/headless_backend.h"
#include "shell/program.h"
#include "support/failure_screens.h"
#include "support/temp_folder.h"

namespace testing_support {

// A fresh, empty folder for one test, removed afterwards.
using TempDir = vandrel_test::TempFolder;

// Copies the ten generated sounds into folder.
void CopySounds(const std::filesystem::path& folder);

// A Program over the headless backend, in a program folder of its own that holds the ten sounds.
// When a check of the test fails, the screen it shows is saved as a PNG file (ScreenOnFailure).
struct HeadlessProgram {
  struct Options {
    bool with_sounds = true;
    bool with_audio = true;
    bool with_display = true;
  };
  HeadlessProgram() : HeadlessProgram(Options{}) {}
  explicit HeadlessProgram(Options options);

  TempDir dir;
  toolkit::headless::HeadlessBackend backend;
  Program program;
  // Declared after the program, so it is gone before the frame it would save.
  ScreenOnFailure screen_on_failure{backend};

  toolkit::headless::HeadlessAudioDevice& audio() { return backend.audio(); }
  uint64_t now() const { return backend.NowMs(); }
  // Moves the clock on, running every timer and queued input on the way.
  void Run(uint64_t ms) { program.RunFor(ms); }
  void Click(int x, int y) {
    backend.Click(x, y);
    program.RunFor(0);
  }
  void MouseMove(int x, int y) {
    backend.MouseMove(x, y);
    program.RunFor(0);
  }
  void KeyPress(int char_code) {
    backend.KeyPress(char_code);
    program.RunFor(0);
  }
};

}  // namespace testing_support
