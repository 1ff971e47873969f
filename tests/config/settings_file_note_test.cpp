// A damaged or unreadable settings file told on the screen: over the title, from the start until
// the first press, and nothing at all when the file is sound.
#include "config/settings_file_note.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/cfg_file.h"
#include "support/temp_folder.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessProgram;

// What lies at vandrel.cfg's place before the game starts.
using FolderSetup = void (*)(const fs::path& file);

void SoundFile(const fs::path& file) {
  std::vector<uint8_t> bytes;
  CfgFileMod::WriteDefaultRecords(bytes);
  vandrel_test::WriteBytes(file, bytes);
}
void NoFile(const fs::path&) {}
void SpeedOutOfRange(const fs::path& file) {
  std::vector<uint8_t> bytes;
  CfgFileMod::WriteDefaultRecords(bytes);
  bytes[0] = 99;
  vandrel_test::WriteBytes(file, bytes);
}
void ShortFile(const fs::path& file) {
  vandrel_test::WriteBytes(file, std::vector<uint8_t>(100, 12));
}
void AFolderInTheWay(const fs::path& file) { fs::create_directory(file); }

// The game started over what setup left, run until the start menu shows and has been presented.
std::unique_ptr<HeadlessProgram> Started(FolderSetup setup) {
  auto h = std::make_unique<HeadlessProgram>();
  setup(h->dir.path() / "vandrel.cfg");
  EXPECT_TRUE(h->program.Start());
  for (int ms = 0; ms < 10000 && !h->program.form2.window.Visible(); ms += 10) h->Run(10);
  EXPECT_TRUE(h->program.form2.window.Visible());
  h->Run(100);
  return h;
}

uint64_t FrameHash(const HeadlessProgram& h) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t argb : h.backend.presented().pixels) {
    for (int byte = 0; byte < 4; ++byte) {
      hash ^= (argb >> (8 * byte)) & 0xFF;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

// The start menu over the empty arena as the game has always shown it, pinned as a hash of its
// presented frame (taken before the note existed): with a sound settings file the note must
// change no pixel of it.
constexpr uint64_t kStartMenuFrame = 5234570647360110672ull;

TEST(SettingsFileNoteTest, ASoundFileShowsNothing) {
  for (FolderSetup setup : {SoundFile, NoFile}) {
    SCOPED_TRACE(setup == SoundFile ? "a sound file" : "no file");
    const auto h = Started(setup);
    EXPECT_EQ(h->program.config_file.LastLoadTrouble(), CfgFileMod::LoadTrouble::kNone);
    EXPECT_FALSE(h->program.settings_note.Showing());
    EXPECT_EQ(FrameHash(*h), kStartMenuFrame);
  }
}

// The note covers the title in its frame until the first press of any kind; the press still
// does what it does without the note, and the screen is then the one a sound file gives.
TEST(SettingsFileNoteTest, ADamagedOrUnreadableFileIsToldUntilTheFirstPress) {
  struct Case {
    const char* name;
    FolderSetup setup;
    std::string_view text;
  };
  const Case files[] = {
      {"a speed out of range", SpeedOutOfRange, SettingsFileNote::kDamagedText},
      {"a short file", ShortFile, SettingsFileNote::kDamagedText},
      {"a folder in the way", AFolderInTheWay, SettingsFileNote::kUnreadableText},
  };
  using Press = std::function<void(HeadlessProgram&)>;
  const std::pair<const char*, Press> presses[] = {
      {"a key", [](HeadlessProgram& h) { h.KeyPress(13); }},
      {"a click on the arena", [](HeadlessProgram& h) { h.Click(400, 500); }},
      {"an arrow key",
       [](HeadlessProgram& h) {
         h.backend.Navigate(toolkit::Nav::Down);
         h.Run(0);
       }},
      {"a pad's button",
       [](HeadlessProgram& h) {
         h.backend.PressPadButton(1, toolkit::PadButton::B);
         h.Run(0);
       }},
  };
  for (const Case& file : files) {
    for (const auto& [press_name, press] : presses) {
      SCOPED_TRACE(std::string(file.name) + ", then " + press_name);
      const auto h = Started(file.setup);
      const toolkit::Label& note = h->program.settings_note.label();
      const toolkit::Label& title = h->program.form1.Label5;
      ASSERT_TRUE(h->program.settings_note.Showing());
      EXPECT_EQ(note.Text(), file.text);
      EXPECT_EQ(note.Bounds(), title.Bounds());
      EXPECT_EQ(title.Text(), "Vandrel");
      // Somewhere on the title's line the note's colour shows, and the frame is unchanged.
      const toolkit::Framebuffer& fb = h->backend.presented();
      const toolkit::Rect r = title.Bounds();
      int note_pixels = 0;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          note_pixels += fb.ColorAt(x, y) == SettingsFileNote::kColor ? 1 : 0;
      EXPECT_GT(note_pixels, 100);
      EXPECT_NE(FrameHash(*h), kStartMenuFrame);

      // Moving the pointer is no press.
      h->MouseMove(400, 500);
      EXPECT_TRUE(h->program.settings_note.Showing());

      const auto sound = Started(SoundFile);
      sound->MouseMove(400, 500);
      press(*h);
      press(*sound);
      h->Run(100);
      sound->Run(100);
      EXPECT_FALSE(h->program.settings_note.Showing());
      EXPECT_EQ(FrameHash(*h), FrameHash(*sound)) << "the press did what it always does";
      // Once gone, it stays gone.
      h->KeyPress(13);
      h->Run(100);
      EXPECT_FALSE(h->program.settings_note.Showing());
    }
  }
}

}  // namespace
