#pragma once
#include "platform/menu_item.h"
#include "platform/sound_channel.h"
#include "platform/window.h"

class Program;

// The multiplayer menu: a game for two, three or four players, or back to the start menu.
class Form5 {
 public:
  explicit Form5(Program& program);

  platform::Window& window;
  platform::MenuItems items;

 private:
  void StartGame(int player_count);
  void BackToStartMenu();

  // Its own channel: every sound of the panel plays here.
  platform::SoundChannel& panel_channel_;
  Program& program_;
};
