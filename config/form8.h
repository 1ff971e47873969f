#pragma once
#include "config/settings.h"
#include "platform/label.h"
#include "platform/menu_item.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"

class Program;

// The speed and A.I. panel: two scroll bars that hold the edited values until "Save Config"
// stores them in memory and in the settings file; "Back to Config" leaves without storing.
class Form8 {
 public:
  static constexpr int kSaveItem = 3;  // Label3, "Save Config"
  static constexpr int kBackItem = 4;  // Label4, "Back to Config"

  explicit Form8(Program& program);

  // The opening from the options menu: both bars take the values in effect. A value the bar
  // cannot show (only a damaged file could bring one, and the loader already replaces those)
  // puts the bar at its nearest end.
  void ShowSettings(const GameSettings& settings);

  platform::Window& window;
  platform::MenuItems items;
  platform::HScrollBar& HScroll1;  // speed, ms per round step: 5 fast to 20 slow
  platform::HScrollBar& HScroll2;  // A.I. level: 1 smart to 5 dump

 private:
  void SaveConfig();
  void BackToConfig();

  Program& program_;
};
