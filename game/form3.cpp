#include "game/form3.h"

#include "game/module2.h"
#include "model/sounds.h"
#include "menus/menu_panel.h"
#include "toolkit/shape.h"

namespace {

using toolkit::Rect;

constexpr Rect kLabel1{6, 12, 297, 25};
// The teal frame; what reaches past the panel's edge is cut off by it.
constexpr Rect kFrameBars[] = {
    {0, 0, 313, 6},   // Shape1, top
    {0, 40, 313, 6},  // Shape2, bottom
    {0, 0, 6, 49},    // Shape3, left
    {304, 0, 6, 49},  // Shape4, right
};

}  // namespace

Form3::Form3(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, Form1& form1,
             RoundModel& round, const GameSettings& settings, toolkit::Window& start_menu)
    : window(screen.CreateWindow("Form3", kWidth, kHeight)),
      Label1(window.Add<toolkit::Label>(
          kLabel1, "",
          toolkit::Label::Style{kPromptCyan, std::nullopt, toolkit::Align::Center,
                                 toolkit::Font::Prompt, std::nullopt})),
      GS_Timer(window.AddTimer(kCountdownTickMs)),
      form1_(form1),
      round_(round),
      settings_(settings),
      panel_channel_(panel_channel),
      start_menu_(start_menu) {
  for (const Rect& bar : kFrameBars) window.Add<toolkit::Shape>(bar, kFrameTeal);
  GS_Timer.on_tick = [this] { CountdownTick(); };
  window.on_key_press = [this](int key) { KeyPress(key); };
  window.on_pad_button = [this](toolkit::PadButton button) { PadButtonPress(button); };
  Load();
}

void Form3::Load() { Label1.SetText(kPromptText); }

void Form3::KeyPress(int key) {
  // A countdown under way can be neither restarted nor left.
  if (GS_Timer.Enabled()) return;
  if (room_keys && room_keys(key)) return;
  if (key == kSpace) {
    Module2::ResetArena(form1_);
    Module2::ResetRound(round_, form1_, settings_.SpeedInterval);
    StartCountdown();
  } else if (key == kEsc) {
    panel_channel_.PlaySound(sounds::kBack);
    Module2::ResetArena(form1_);
    // The new panel first, then this one hides, so the arena never shows without a panel.
    menus::ShowInsteadOf(start_menu_, window);
  } else if (key == 'r' || key == 'R') {
    if (on_watch_again) on_watch_again();
  }
}

void Form3::StartCountdown() {
  Label1.SetText("Ready!");
  CountdownStep = 4;
  GS_Timer.SetEnabled(true);
}

void Form3::PadButtonPress(toolkit::PadButton button) {
  switch (button) {
    case toolkit::PadButton::A:
    case toolkit::PadButton::Start:
      KeyPress(kSpace);
      break;
    case toolkit::PadButton::B:
    case toolkit::PadButton::Back:
      KeyPress(kEsc);
      break;
    case toolkit::PadButton::X:
      KeyPress('r');
      break;
  }
}

void Form3::CountdownTick() {
  // What steps 1 to 4 show before they count down: "GO" at 1, up to "3" at 4.
  static constexpr const char* kCountTexts[] = {"GO", "1", "2", "3"};
  if (CountdownStep == 0) {
    GS_Timer.SetEnabled(false);
    window.Hide();
    // Ready for the prompt's return after the round.
    Label1.SetText(kPromptText);
    form1_.Runner.SetEnabled(true);
    return;
  }
  if (CountdownStep < 1 || CountdownStep > 4) return;
  if (CountdownStep == 4) panel_channel_.PlaySound(sounds::kSetup);
  Label1.SetText(kCountTexts[CountdownStep - 1]);
  --CountdownStep;
}
