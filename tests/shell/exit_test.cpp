// The way out: "Terminate Game", the exit watcher, the desktop's close request, and shutdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu_test_driver.h"
#include "model/sounds.h"
#include "toolkit/wav_header.h"

namespace {

using menu_testing::StartedProgram;

uint64_t SoundMs(std::string_view name) {
  auto wav = toolkit::ReadWavFile(std::string(VANDREL_SOUND_DIR) + "/" + std::string(name));
  EXPECT_TRUE(wav.has_value()) << name;
  return wav ? wav->info.DurationMs() : 0;
}

class ExitTest : public ::testing::Test {
 protected:
  // Runs 1 ms at a time until the program has ended; the time it ended, or 0.
  uint64_t RunUntilEnded(uint64_t limit_ms = 10000) {
    const uint64_t stop = h.now() + limit_ms;
    while (!h.program.Ended() && h.now() < stop) h.Run(1);
    return h.program.Ended() ? h.now() : 0;
  }
  void ExpectShutDown() {
    EXPECT_TRUE(h.program.Ended());
    EXPECT_FALSE(h.backend.display_open());
    EXPECT_FALSE(h.program.keyboards.Acquired(1));
    EXPECT_FALSE(h.program.keyboards.Acquired(4));
    // The loop has stopped: no timer or event runs any more, so the clock stands still.
    const uint64_t at_end = h.now();
    h.Run(1000);
    EXPECT_EQ(h.now(), at_end);
  }
  int Channel2() const { return StartedProgram::PanelChannel(2); }

  StartedProgram h;
  toolkit::MenuItems& items = h.form2().items;
};

TEST_F(ExitTest, TerminateEndsTheProgramWhenTheExitSoundIsOver) {
  h.PointAt(items, Form2::kTerminateItem);
  const uint64_t clicked = h.now();
  h.ClickItem(items, Form2::kTerminateItem);

  EXPECT_EQ(items.Item(Form2::kTerminateItem).label.Text(), "End Of Line ...");
  EXPECT_EQ(h.audio().PlayCount(sounds::kExit, Channel2()), 1);
  EXPECT_EQ(h.now(), clicked + Form2::kExitPauseMs);  // the pause held the program thread
  EXPECT_TRUE(h.form2().ExitRequested);
  EXPECT_FALSE(h.program.Ended());

  const uint64_t ended = RunUntilEnded();
  const uint64_t sound_end = clicked + SoundMs(sounds::kExit);
  EXPECT_GE(ended, sound_end);
  EXPECT_LE(ended, sound_end + Form2::kExitWatchMs);
  EXPECT_EQ(items.Item(Form2::kTerminateItem).label.Text(), "End Of Line ...");
  ExpectShutDown();
}

TEST_F(ExitTest, ALaterSoundOnTheStartMenuReplacesTheExitSound) {
  h.ClickItem(items, Form2::kTerminateItem);
  // The pointer moves on to another item: its click sound takes the channel.
  h.PointAt(items, Form2::kMultiPlayerItem);
  const uint64_t select_at = h.now();
  EXPECT_FALSE(h.audio().PlayingPath(Channel2()).ends_with(sounds::kExit));

  const uint64_t ended = RunUntilEnded();
  EXPECT_GE(ended, select_at + SoundMs(sounds::kSelect));
  EXPECT_LE(ended, select_at + SoundMs(sounds::kSelect) + Form2::kExitWatchMs);
  ExpectShutDown();
}

TEST_F(ExitTest, AGameChosenAfterTerminateShowsThePromptUntilItsSoundEnds) {
  h.ClickItem(items, Form2::kTerminateItem);
  const uint64_t chosen = h.now();
  h.ClickItem(items, Form2::kSinglePlayerItem);
  EXPECT_TRUE(h.program.form3.window.Visible());

  const uint64_t ended = RunUntilEnded();
  EXPECT_GE(ended, chosen + SoundMs(sounds::kMatchStart));
  EXPECT_LE(ended, chosen + SoundMs(sounds::kMatchStart) + Form2::kExitWatchMs);
  EXPECT_LT(ended, chosen + SoundMs(sounds::kExit));
}

TEST_F(ExitTest, TerminateAgainRestartsTheSoundAndThePause) {
  h.ClickItem(items, Form2::kTerminateItem);
  h.Run(500);
  const uint64_t again = h.now();
  h.ClickItem(items, Form2::kTerminateItem);
  EXPECT_EQ(h.now(), again + Form2::kExitPauseMs);
  EXPECT_EQ(h.audio().PlayCount(sounds::kExit, Channel2()), 2);
  EXPECT_GE(RunUntilEnded(), again + SoundMs(sounds::kExit));
}

TEST_F(ExitTest, WithoutAnExitSoundTheProgramEndsRightAfterThePause) {
  std::filesystem::remove(h.dir.path() / sounds::kExit);
  h.PointAt(items, Form2::kTerminateItem);  // SELECT.WAV, over long before the click's pause ends
  const uint64_t clicked = h.now();
  h.ClickItem(items, Form2::kTerminateItem);
  const uint64_t ended = RunUntilEnded();
  EXPECT_GE(ended, clicked + Form2::kExitPauseMs);
  EXPECT_LE(ended, clicked + Form2::kExitPauseMs + Form2::kExitWatchMs);
}

TEST_F(ExitTest, TheDesktopsCloseRequestEndsTheProgramAtOnce) {
  // In the middle of a round, too.
  h.ClickItem(items, Form2::kSinglePlayerItem);
  h.KeyPress(32);
  h.Run(6000);
  ASSERT_TRUE(h.program.form1.Runner.Enabled());

  h.backend.CloseWindow();
  h.Run(0);
  ExpectShutDown();
}

// The goodbye text reaches the screen before the pause, not after it.
class PresentTimesBackend : public toolkit::headless::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  std::vector<uint64_t> present_times;
  void Present(const toolkit::Framebuffer& fb, const std::vector<toolkit::Rect>& r) override {
    present_times.push_back(NowMs());
    HeadlessBackend::Present(fb, r);
  }
};

TEST(ExitRepaint, TheNewTextIsShownBeforeThePause) {
  testing_support::TempDir dir;
  testing_support::CopySounds(dir.path());
  PresentTimesBackend backend(dir.path().string());
  Program program(backend);
  ASSERT_TRUE(program.Start());
  program.RunFor(5000);
  ASSERT_TRUE(program.form2.window.Visible());

  const toolkit::Rect label = program.form2.items.Item(Form2::kTerminateItem).label.Bounds();
  const int x = program.form2.window.Left() + label.x + 10;
  const int y = program.form2.window.Top() + label.y + 8;
  // The highlight is drawn first, so the click itself changes nothing but the text.
  backend.MouseMove(x, y);
  program.RunFor(100);
  const uint64_t clicked = backend.NowMs();
  backend.present_times.clear();
  backend.Click(x, y);
  program.RunFor(0);
  ASSERT_FALSE(backend.present_times.empty());
  EXPECT_EQ(backend.present_times.front(), clicked);
}

}  // namespace
