#pragma once
#include <array>

#include "config/save_failure_note.h"
#include "model/settings.h"
#include "toolkit/label.h"
#include "toolkit/menu_item.h"
#include "menus/menu_panel.h"
#include "toolkit/screen.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

namespace CfgFileMod {
class ConfigFile;
}

// The speed and A.I. panel: three scroll bars (speed, A.I. level, computer riders) that hold the
// edited values until "Save Config" stores them in memory and in the settings file; "Back to
// Config" leaves without storing.
class Form8 {
 public:
  enum Item : int {
    kSaveItem = 3,  // Label3, "Save Config"
    kBackItem = 4,  // Label4, "Back to Config"
  };
  // The computer riders' row lies under the other two, one row further down, and the panel grows
  // by that row.
  static constexpr int kRowPitch = 64;  // px from one bar to the next
  static constexpr int kHeight = menus::kPanelHeight + kRowPitch;

  // Created hidden. panel_channel: this panel's PanelChannel. settings: where "Save Config"
  // stores the values. config_file: where "Save Config" writes them. options_menu: the options
  // menu's window, where "Back to Config" leads.
  Form8(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, GameSettings& settings,
        CfgFileMod::ConfigFile& config_file, toolkit::Window& options_menu);

  // The opening from the options menu: the bars take the values in effect. A value the bar
  // cannot show (only a damaged file could bring one, and the loader already replaces those)
  // puts the bar at its nearest end.
  void ShowSettings(const GameSettings& settings);

  toolkit::Window& window;
  toolkit::MenuItems items;
  toolkit::HScrollBar& HScroll1;  // speed, ms per round step: 5 fast to 20 slow
  toolkit::HScrollBar& HScroll2;  // A.I. level: 1 smart to 5 dump
  toolkit::HScrollBar& HScroll3;  // computer riders: 0 none to 3
  // The bars' titles, "Game Speed:" (Label5), "Game A.I.:" (Label8), "Computer riders:": a
  // title turns yellow while the keys have its bar's row highlighted.
  std::array<toolkit::Label*, 3> row_titles{};

 private:
  void SaveConfig();
  void BackToConfig();

  toolkit::SoundChannel& panel_channel_;
  GameSettings& settings_;
  CfgFileMod::ConfigFile& config_file_;
  toolkit::Window& options_menu_;
  SaveFailureNote save_note_;
};
