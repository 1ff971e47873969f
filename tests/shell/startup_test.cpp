// The startup sequence, the start menu's first appearance and the end of the program.
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "model/sounds.h"
#include "backends/headless/headless_audio.h"
#include "backends/headless/headless_backend.h"
#include "toolkit/wav_header.h"
#include "shell/form2.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "shell/program.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessProgram;

uint64_t StartupSoundMs() {
  auto wav =
      toolkit::ReadWavFile(std::string(VANDREL_SOUND_DIR) + "/" + std::string(sounds::kStartup));
  EXPECT_TRUE(wav.has_value());
  return wav ? wav->info.DurationMs() : 0;
}

std::vector<toolkit::Window*> Panels(Program& p) {
  return {&p.form2.window, &p.form3.window, &p.form4.window, &p.form5.window,
          &p.form6.window, &p.form7.window, &p.form8.window, &p.network_panel.window};
}

// A backend that notes what the program looks like at the moment the display is set up.
class WatchingBackend : public toolkit::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  Program* program = nullptr;
  std::vector<std::string> at_setup;

  bool SetupDisplay(std::string* error) override {
    Program& p = *program;
    at_setup.push_back("panels " + std::to_string(p.screen.panels().size()));
    for (toolkit::Window* w : Panels(p))
      if (w->Visible()) at_setup.push_back(w->name() + " visible");
    if (p.form1.window.Visible()) at_setup.push_back("game window visible");
    if (p.keyboards.Acquired(1)) at_setup.push_back("keyboards");
    if (p.form1.StartupPending) at_setup.push_back("StartupPending");
    if (!audio().log().empty()) at_setup.push_back("sound");
    return HeadlessBackend::SetupDisplay(error);
  }
};

TEST(Startup, RunsItsStepsInOrder) {
  testing_support::TempDir dir;
  testing_support::CopySounds(dir.path());
  // A stored speed of 7: it must reach the round timers, so the file is read before the reset.
  {
    std::vector<char> bytes(5380, 0);
    bytes[0] = 7;
    bytes[128] = 2;
    const int keys[4][4] = {
        {200, 208, 205, 203}, {17, 31, 30, 32}, {20, 34, 33, 35}, {23, 37, 36, 38}};
    for (int p = 1; p <= 4; ++p)
      for (int s = 1; s <= 4; ++s)
        bytes[(10 * p + s - 2) * 128] = static_cast<char>(keys[p - 1][s - 1]);
    std::ofstream(dir.path() / "vandrel.cfg", std::ios::binary).write(bytes.data(), bytes.size());
  }
  WatchingBackend backend(dir.path().string());
  Program program(backend);
  backend.program = &program;

  ASSERT_TRUE(program.Start());

  // Every panel existed, hidden, before the display was set up; nothing else had happened yet.
  EXPECT_EQ(backend.at_setup, std::vector<std::string>{"panels 10"});

  EXPECT_TRUE(backend.display_open());
  EXPECT_TRUE(program.keyboards.Acquired(1));
  EXPECT_TRUE(program.form1.window.Visible());
  EXPECT_TRUE(program.form1.StartupPending);
  for (toolkit::Window* w : Panels(program)) EXPECT_FALSE(w->Visible()) << w->name();
  EXPECT_EQ(program.settings.SpeedInterval, 7);
  EXPECT_EQ(program.settings.AiLevel, 2);
  EXPECT_EQ(program.form1.Runner.Interval(), 7);
  EXPECT_EQ(program.form1.DeadPD.Interval(), 7);
  EXPECT_EQ(program.KeyTable.NameOf(200), "Up");
  EXPECT_EQ(backend.audio().PlayCount(sounds::kStartup, shell::kStartupChannel.number), 1);
  EXPECT_TRUE(program.StartupChannel().IsPlaying());
  // The arena holds the start pads: player 1's at (10..23, 543..550).
  EXPECT_EQ(program.form1.arena.ReadPixel(10, 543), 0x0000FF00);
}

TEST(Startup, CentresEveryPanelOnTheArena) {
  HeadlessProgram h;
  ASSERT_TRUE(h.program.Start());
  for (toolkit::Window* w : Panels(h.program)) {
    SCOPED_TRACE(w->name());
    if (w == &h.program.form3.window) {
      // 309 x 45: the half pixel goes right and down.
      EXPECT_EQ(w->Bounds(), (toolkit::Rect{173, 278, 309, 45}));
    } else if (w == &h.program.form8.window) {
      // One row taller than the others for the computer riders.
      EXPECT_EQ(w->Bounds(), (toolkit::Rect{171, 167, 312, 266}));
    } else if (w == &h.program.network_panel.window) {
      // Its code and news below the four items.
      EXPECT_EQ(w->Bounds(), (toolkit::Rect{171, 150, 312, 300}));
    } else {
      EXPECT_EQ(w->Bounds(), (toolkit::Rect{171, 199, 312, 202}));
    }
  }
}

// Building the Program makes the windows in number order, the game window first (the first
// window is the one every panel lies over), and touches no disk: the settings file is found and
// read only by the startup sequence.
TEST(Startup, BuildingTheProgramMakesTheWindowsInOrderAndTouchesNoDisk) {
  HeadlessProgram h;
  EXPECT_EQ(h.program.screen.GameWindow(), &h.program.form1.window);
  const std::span<toolkit::Window* const> panels = h.program.screen.panels();
  // The numbered panels and the network panel, then the mark of a round watched again, then the
  // room's board.
  std::vector<toolkit::Window*> made = Panels(h.program);
  made.push_back(&h.program.replay_mark.window);
  made.push_back(&h.program.room_board.window);
  EXPECT_EQ(std::vector<toolkit::Window*>(panels.begin(), panels.end()), made);
  EXPECT_FALSE(h.program.config_file.Located());
  EXPECT_FALSE(h.program.config_file.SaveSpeedAndAi(h.program.settings));
  EXPECT_FALSE(fs::exists(h.dir.path() / "vandrel.cfg"));
  ASSERT_TRUE(h.program.Start());
  EXPECT_EQ(h.program.config_file.Path(), h.dir.path() / "vandrel.cfg");
  EXPECT_TRUE(fs::exists(h.dir.path() / "vandrel.cfg"));
}

TEST(Startup, WithoutADisplayReportsAndStartsNothing) {
  HeadlessProgram h({.with_display = false});
  EXPECT_FALSE(h.program.Start());
  ASSERT_EQ(h.backend.fatal_messages().size(), 1u);
  EXPECT_NE(h.backend.fatal_messages()[0].find("screen"), std::string::npos);
  EXPECT_FALSE(h.program.keyboards.Acquired(1));
  EXPECT_FALSE(h.program.form1.window.Visible());
  EXPECT_TRUE(h.audio().log().empty());
  EXPECT_FALSE(fs::exists(h.dir.path() / "vandrel.cfg"));
}

// The start menu appears at the first ST_Start tick (every 10 ms from the game window's
// creation at 0) at which the startup sound is over, and not one millisecond before.
struct MenuCase {
  const char* name;
  HeadlessProgram::Options options;
  bool sound_plays;
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class StartMenuAppears : public ::testing::TestWithParam<MenuCase> {};

TEST_P(StartMenuAppears, AtTheFirstTickAfterTheStartupSound) {
  const MenuCase& c = GetParam();
  HeadlessProgram h(c.options);
  // Start off the timer's grid, so the sound's end and the ticks do not line up.
  h.backend.clock().AdvanceMs(3);
  ASSERT_TRUE(h.program.Start());
  const uint64_t sound_end = 3 + (c.sound_plays ? StartupSoundMs() : 0);
  uint64_t expected = (sound_end + 9) / 10 * 10;
  if (expected <= 3) expected = 10;

  // Noted inside the tick, at the tick's own time.
  uint64_t shown_at = 0;
  toolkit::Timer& st_start = h.program.form1.ST_Start;
  auto tick = st_start.on_tick;
  st_start.on_tick = [&] {
    ASSERT_FALSE(h.program.form2.window.Visible());
    tick();
    if (shown_at == 0 && h.program.form2.window.Visible()) shown_at = h.now();
  };
  h.Run(10000);
  EXPECT_EQ(shown_at, expected);
  EXPECT_FALSE(h.program.form1.ST_Start.Enabled());
  EXPECT_EQ(h.program.screen.Focus(), &h.program.form2.window);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartMenuAppears,
                         ::testing::Values(MenuCase{"Sound", {}, true},
                                           MenuCase{"NoAudioDevice", {.with_audio = false}, false},
                                           MenuCase{"NoSoundFiles", {.with_sounds = false}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, TheAbortSpotShowsTheStartMenuDuringTheSoundAndStartupShowsItAgain) {
  HeadlessProgram h;
  Program& p = h.program;
  ASSERT_TRUE(p.Start());
  h.Run(500);
  ASSERT_TRUE(p.StartupChannel().IsPlaying());

  const toolkit::Rect spot = p.form1.Label10.Bounds();
  h.Click(spot.x + spot.w / 2, spot.y + spot.h / 2);
  EXPECT_TRUE(p.form2.window.Visible());

  // The player walks on to the options menu while the sound still plays.
  const toolkit::Rect item3 = p.form2.items.Item(Form2::kOptionsItem).label.Bounds();
  h.Click(p.form2.window.Left() + item3.x + 5, p.form2.window.Top() + item3.y + 5);
  ASSERT_TRUE(p.form4.window.Visible());
  ASSERT_FALSE(p.form2.window.Visible());
  EXPECT_TRUE(p.form1.ST_Start.Enabled());

  h.Run(StartupSoundMs());
  // When the sound is over the start menu comes back on top, once, and the watcher stops.
  EXPECT_TRUE(p.form2.window.Visible());
  EXPECT_EQ(p.screen.Focus(), &p.form2.window);
  EXPECT_FALSE(p.form1.ST_Start.Enabled());
}

}  // namespace
