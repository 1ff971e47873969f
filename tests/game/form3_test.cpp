#include "game/form3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "game/round_fixture.h"
#include "model/sounds.h"

namespace {

using toolkit::headless::AudioEvent;
using round_testing::RoundHarness;

constexpr int32_t kStray = 0x00123456;

// The time of the first play of a sound on a channel; -1 when it never played.
int64_t FirstPlayMs(const toolkit::headless::HeadlessAudioDevice& audio, std::string_view name,
                    int channel) {
  for (const AudioEvent& e : audio.log()) {
    if (e.op == AudioEvent::Op::kPlay && e.channel == channel && e.path.ends_with(name))
      return static_cast<int64_t>(e.t_ms);
  }
  return -1;
}

class Form3Test : public ::testing::Test {
 protected:
  explicit Form3Test(int16_t interval = 12) : r(interval) {
    r.ChooseGame(2);
    // Last round's trails: a stray pixel that Space or Esc must clear.
    r.arena.SetPixel(300, 300, kStray);
  }
  RoundHarness r;
  Form3& form3 = r.form3;
};

TEST_F(Form3Test, LayoutOfThePromptPanel) {
  EXPECT_EQ(form3.window.Width(), 309);
  EXPECT_EQ(form3.window.Height(), 45);
  EXPECT_EQ(form3.Label1.Bounds(), (toolkit::Rect{6, 12, 297, 25}));
  const toolkit::Label::Style& style = form3.Label1.style();
  EXPECT_EQ(style.color, 0x00FFFF00u);
  EXPECT_FALSE(style.background.has_value()) << "transparent";
  EXPECT_EQ(style.align, toolkit::Align::Center);
  EXPECT_EQ(style.font, toolkit::Font::Prompt);
  EXPECT_FALSE(style.border.has_value());
  EXPECT_FALSE(form3.GS_Timer.Enabled());
  EXPECT_EQ(form3.GS_Timer.Interval(), 1000);

  // On screen, centred on (327, 300): teal frame bars cut off at the panel's edge, black inside,
  // the cyan prompt in the middle.
  r.program.loop.PresentNow();
  const toolkit::Framebuffer& fb = r.program.loop.framebuffer();
  const int left = form3.window.Left(), top = form3.window.Top();
  EXPECT_EQ(left, 173);
  EXPECT_EQ(top, 278);
  struct Spot {
    int x, y;
    toolkit::Color color;
  };
  for (const Spot& s :
       {Spot{0, 0, 0x00808000}, Spot{308, 0, 0x00808000}, Spot{154, 5, 0x00808000},
        Spot{154, 40, 0x00808000}, Spot{308, 44, 0x00808000}, Spot{0, 22, 0x00808000},
        Spot{5, 22, 0x00808000}, Spot{304, 22, 0x00808000}, Spot{154, 8, 0x00000000},
        Spot{300, 22, 0x00000000}, Spot{309, 22, 0x00000000} /* past the panel: the arena */}) {
    EXPECT_EQ(fb.ColorAt(left + s.x, top + s.y), s.color) << s.x << "," << s.y;
  }
  int cyan = 0;
  int first_x = 1000, last_x = -1;
  for (int y = top + 12; y < top + 37; ++y)
    for (int x = left + 6; x < left + 303; ++x)
      if (fb.ColorAt(x, y) == 0x00FFFF00u) {
        ++cyan;
        first_x = std::min(first_x, x);
        last_x = std::max(last_x, x);
      }
  EXPECT_GT(cyan, 100) << "the prompt text";
  // Centred: as much room on the left as on the right, give or take a few pixels.
  EXPECT_NEAR(first_x - (left + 6), (left + 303) - last_x, 6);
}

TEST_F(Form3Test, LoadSetsThePrompt) {
  EXPECT_EQ(form3.Label1.Text(), "Starten mit Leertaste");
  form3.Label1.SetText("x");
  form3.Load();
  EXPECT_EQ(form3.Label1.Text(), "Starten mit Leertaste");
}

// From Space: "Ready!" and a fresh arena at once, then one step a second, and the first round
// step one SpeedInterval after the round timer starts.
TEST_F(Form3Test, CountdownTimelineFromSpaceToTheFirstStep) {
  r.round.PlayerOf(1).x = 400;  // somewhere else than the start
  const uint64_t t0 = r.h.now();
  r.h.KeyPress(Form3::kSpace);
  EXPECT_EQ(form3.Label1.Text(), "Ready!");
  EXPECT_EQ(r.Pixel(300, 300), 0) << "arena cleared at Space";
  EXPECT_EQ(r.Pixel(10, 543), static_cast<int32_t>(LookOf(1).color)) << "pads stand";
  EXPECT_EQ(r.round.PlayerOf(1).x, 24) << "round reset at Space";
  EXPECT_TRUE(r.round.PlayerOf(2).Alive);
  EXPECT_FALSE(r.round.PlayerOf(3).Alive);
  EXPECT_TRUE(form3.GS_Timer.Enabled());

  struct Tick {
    uint64_t at_ms;  // after Space
    const char* text;
  };
  const Tick ticks[] = {{1000, "3"}, {2000, "2"}, {3000, "1"}, {4000, "GO"}};
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.text);
    r.Advance(t.at_ms - 1 - (r.h.now() - t0));
    EXPECT_NE(form3.Label1.Text(), t.text);
    EXPECT_TRUE(form3.window.Visible());
    r.Advance(1);
    EXPECT_EQ(form3.Label1.Text(), t.text);
  }
  EXPECT_EQ(FirstPlayMs(r.audio, sounds::kSetup, RoundHarness::kForm3Channel),
            static_cast<int64_t>(t0 + 1000));
  EXPECT_EQ(r.audio.PlayCount(sounds::kSetup), 1);

  r.Advance(999);
  EXPECT_TRUE(form3.window.Visible());
  EXPECT_FALSE(r.form1.Runner.Enabled());
  r.Advance(1);  // five seconds after Space
  EXPECT_FALSE(form3.window.Visible());
  EXPECT_FALSE(form3.GS_Timer.Enabled());
  EXPECT_EQ(form3.Label1.Text(), "Starten mit Leertaste");
  EXPECT_TRUE(r.form1.Runner.Enabled());
  EXPECT_EQ(r.rounds, 0) << "no step yet";

  r.Advance(r.Interval() - 1);
  EXPECT_EQ(r.rounds, 0);
  EXPECT_EQ(r.audio.PlayCount(sounds::kLoop), 0);
  r.Advance(1);
  EXPECT_EQ(r.step_in_round, 1);
  EXPECT_EQ(FirstPlayMs(r.audio, sounds::kLoop, RoundHarness::kLoopChannel),
            static_cast<int64_t>(t0 + 5000 + r.Interval()));
  EXPECT_EQ(r.round.PlayerOf(1).x, 25);
  EXPECT_TRUE(r.round.LoopStarted);
}

// A new speed reaches the round timer at Space.
class Form3SlowTest : public Form3Test {
 protected:
  Form3SlowTest() : Form3Test(20) {}
};
TEST_F(Form3SlowTest, FirstStepComesOneSpeedIntervalAfterTheCountdown) {
  const uint64_t t0 = r.h.now();
  r.StartRound();
  r.Advance(19);
  EXPECT_EQ(r.rounds, 0);
  r.Advance(1);
  EXPECT_EQ(r.step_in_round, 1);
  EXPECT_EQ(r.h.now(), t0 + 5020);
  EXPECT_EQ(r.form1.Runner.Interval(), 20);
  EXPECT_EQ(r.form1.DeadPC.Interval(), 20);
}

TEST_F(Form3Test, KeysOtherThanSpaceAndEscChangeNothing) {
  for (int key : std::initializer_list<int>{13, 10, 8, 9, 'a', 'A', 'q', 'x', '1', '0', 31, 33, 26,
                                            28, 127, 255}) {
    SCOPED_TRACE(key);
    r.h.KeyPress(key);
    EXPECT_EQ(form3.Label1.Text(), "Starten mit Leertaste");
    EXPECT_TRUE(form3.window.Visible());
    EXPECT_FALSE(form3.GS_Timer.Enabled());
    EXPECT_EQ(r.Pixel(300, 300), kStray);
  }
  EXPECT_EQ(r.audio.PlayCount(sounds::kBack), 0);
  EXPECT_EQ(r.audio.PlayCount(sounds::kSetup), 0);
  EXPECT_FALSE(r.StartMenuShown());
  r.Advance(6000);
  EXPECT_FALSE(r.form1.Runner.Enabled());
}

// A countdown under way neither restarts nor stops.
TEST_F(Form3Test, SpaceAndEscDuringTheCountdownChangeNothing) {
  const uint64_t t0 = r.h.now();
  r.h.KeyPress(Form3::kSpace);
  r.Advance(500);
  r.arena.SetPixel(300, 300, kStray);
  r.h.KeyPress(Form3::kSpace);
  EXPECT_EQ(form3.Label1.Text(), "Ready!");
  EXPECT_EQ(r.Pixel(300, 300), kStray) << "no second ResetArena";
  r.Advance(1000);  // 1.5 s
  EXPECT_EQ(form3.Label1.Text(), "3");
  r.h.KeyPress(Form3::kEsc);
  r.h.KeyPress(Form3::kSpace);
  EXPECT_EQ(form3.Label1.Text(), "3");
  EXPECT_EQ(form3.CountdownStep, 3);
  EXPECT_TRUE(form3.window.Visible());
  EXPECT_FALSE(r.StartMenuShown());
  EXPECT_EQ(r.audio.PlayCount(sounds::kBack), 0);
  EXPECT_EQ(r.Pixel(300, 300), kStray);
  r.Advance(t0 + 5000 - r.h.now());
  EXPECT_TRUE(r.form1.Runner.Enabled()) << "the round starts on time";
  EXPECT_FALSE(form3.window.Visible());
}

// Esc at the prompt: back sound, the arena down to the pads, the start menu, and the prompt
// hides. The round is not reset; scores and the game chosen stay.
TEST_F(Form3Test, EscGoesBackToTheStartMenu) {
  r.round.PlayerOf(1).x = 400;
  r.round.PlayerOf(2).Score = 3;
  r.h.KeyPress(Form3::kEsc);
  EXPECT_EQ(r.audio.PlayCount(sounds::kBack, RoundHarness::kForm3Channel), 1);
  EXPECT_EQ(r.Pixel(300, 300), 0);
  EXPECT_EQ(r.Pixel(619, 10), static_cast<int32_t>(LookOf(2).color));
  EXPECT_TRUE(r.StartMenuShown());
  EXPECT_FALSE(form3.window.Visible());
  EXPECT_EQ(r.round.PlayerOf(1).x, 400);
  EXPECT_EQ(r.round.PlayerOf(2).Score, 3);
  EXPECT_EQ(r.round.PlayerCount, 2);
  EXPECT_FALSE(form3.GS_Timer.Enabled());
}

// Any pad at the prompt: A or Start is Space, B or Back is Esc.
TEST(Form3PadTest, PadButtonsAreSpaceAndEsc) {
  using toolkit::PadButton;
  struct Case {
    PadButton button;
    int seat;
    bool starts;  // else back to the start menu
  };
  for (const Case& c : {Case{PadButton::A, 1, true}, Case{PadButton::Start, 4, true},
                        Case{PadButton::B, 2, false}, Case{PadButton::Back, 3, false}}) {
    SCOPED_TRACE(static_cast<int>(c.button));
    RoundHarness r;
    r.ChooseGame(2);
    r.h.backend.PressPadButton(c.seat, c.button);
    r.Advance(0);
    EXPECT_EQ(r.form3.GS_Timer.Enabled(), c.starts);
    EXPECT_EQ(r.form3.Label1.Text(), c.starts ? "Ready!" : Form3::kPromptText);
    EXPECT_EQ(r.StartMenuShown(), !c.starts);
    EXPECT_EQ(r.audio.PlayCount(sounds::kBack, RoundHarness::kForm3Channel), c.starts ? 0 : 1);
    if (c.starts) {
      // During the countdown no button changes anything, as with the keys.
      for (PadButton b : {PadButton::A, PadButton::B, PadButton::Start, PadButton::Back})
        r.h.backend.PressPadButton(c.seat, b);
      r.Advance(1000);
      EXPECT_EQ(r.form3.Label1.Text(), "3");
      EXPECT_FALSE(r.StartMenuShown());
      r.Advance(4000);
      EXPECT_TRUE(r.form1.Runner.Enabled());
    }
  }
}

}  // namespace
