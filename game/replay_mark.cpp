/*
 * Builds the side panel's replay mark as a hidden window with three centred labels, and relabels
 * them on each Show; only a Show while hidden moves and reveals it.
 */
#include "game/replay_mark.h"

#include "game/form1.h"

namespace {

using toolkit::Rect;

// The rows stack inside the 139-wide panel: title at y 4, speed at 30, state at 54.
constexpr Rect kTitleRect{2, 4, 135, 22};
constexpr Rect kSpeedRect{2, 30, 135, 20};
constexpr Rect kStateRect{2, 54, 135, 20};

toolkit::Label::Style Style(toolkit::Color color, std::optional<toolkit::Color> border) {
  return {color, toolkit::kBlack, toolkit::Align::Center, toolkit::Font::Menu, border};
}

}  // namespace

ReplayMark::ReplayMark(toolkit::Screen& screen)
    : window(screen.CreateWindow("ReplayMark", kPlace.w, kPlace.h)),
      Title(
          window.Add<toolkit::Label>(kTitleRect, kTitle, Style(kTitleGreen, Form1::kLabelBorder))),
      Speed(window.Add<toolkit::Label>(kSpeedRect, "", Style(kNoteGrey, std::nullopt))),
      State(window.Add<toolkit::Label>(kStateRect, "", Style(kNoteGrey, std::nullopt))) {}

void ReplayMark::Show(const std::string& speed, bool paused) {
  Speed.SetText("Speed " + speed);
  State.SetText(paused ? kPaused : kPlaying);
  // Repeated calls while visible only change the text.
  if (window.Visible()) return;
  // Panels are placed over the arena at startup; this one belongs on the side panel.
  window.Move(kPlace.x, kPlace.y);
  window.Show();
}
