#pragma once
#include "platform/menu_item.h"
#include "platform/window.h"

class Program;

// The control options panel: which player's keys to edit, or back to the options menu.
class Form6 {
 public:
  static constexpr int kBackItem = 4;  // Label4, "Back to ConfigMenu"

  explicit Form6(Program& program);

  platform::Window& window;
  platform::MenuItems items;

 private:
  void ChoosePlayer(int player);
  void BackToConfigMenu();

  Program& program_;
};
