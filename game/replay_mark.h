#pragma once
#include <string>

#include "toolkit/label.h"
#include "toolkit/rect.h"
#include "toolkit/screen.h"
#include "toolkit/window.h"

// The mark on the side panel while a round is watched again: "Replay" in the side panel's own
// lettering, the speed, and whether it is paused. A small panel in the side panel's bottom box,
// so it has the keys while it shows, and it lies over the abort spot: a click there cannot stop
// the round being watched as if it were played.
class ReplayMark {
 public:
  // Where it lies on the game window: the bottom box of the side panel.
  static constexpr toolkit::Rect kPlace{656, 516, 139, 79};
  static constexpr toolkit::Color kTitleGreen = 0x0000FF00;
  static constexpr toolkit::Color kNoteGrey = 0x00C0C0C0;
  static constexpr const char* kTitle = "Replay";
  static constexpr const char* kPaused = "Paused";
  // While it plays, the way back.
  static constexpr const char* kPlaying = "Esc: back";

  // Created hidden, as a panel of the game window.
  explicit ReplayMark(toolkit::Screen& screen);

  toolkit::Window& window;
  toolkit::Label& Title;  // "Replay"
  toolkit::Label& Speed;  // "Speed 4x"
  toolkit::Label& State;  // "Paused", or the way back while it plays

  // Shows the mark (over everything, with the keys) as the watching stands now.
  void Show(const std::string& speed, bool paused);
  void Hide() { window.Hide(); }
};
