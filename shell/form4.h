#pragma once
#include "platform/menu_item.h"
#include "platform/sound_channel.h"
#include "platform/window.h"

class Program;

// The options menu: the key panels, the speed and A.I. panel, the network item (which only
// plays its sound), and back to the start menu.
class Form4 {
 public:
  explicit Form4(Program& program);

  platform::Window& window;
  platform::MenuItems items;

 private:
  void OpenControlOptions();
  void OpenSpeedOptions();
  void NetworkOptions();
  void BackToStartMenu();

  // Its own channel: every sound of the panel plays here.
  platform::SoundChannel& panel_channel_;
  Program& program_;
};
