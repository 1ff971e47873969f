#pragma once
#include <string_view>

#include "config/cfg_file.h"
#include "menus/title_note.h"
#include "toolkit/color.h"
#include "toolkit/label.h"

// A settings file that could not be read, or whose values were not all usable, said over the
// game window's title from the start until the first press (a TitleNote). With a sound file the
// note never shows, and the screen is as it ever was.
class SettingsFileNote {
 public:
  static constexpr std::string_view kDamagedText =
      "The settings file is damaged: some settings are back to their defaults";
  static constexpr std::string_view kUnreadableText =
      "The settings file cannot be read: the game plays with the defaults";
  static constexpr toolkit::Color kColor = menus::TitleNote::kColor;

  // title: the game window's title label, which the note covers while it shows. Created hidden.
  explicit SettingsFileNote(toolkit::Label& title) : note_(title) {}

  // Shows the note for what the load found, until the next press; nothing for a sound file.
  void Show(CfgFileMod::LoadTrouble trouble);
  bool Showing() const { return note_.Showing(); }
  const toolkit::Label& label() const { return note_.label(); }

 private:
  menus::TitleNote note_;
};
