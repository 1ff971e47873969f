#pragma once
#include <string_view>

#include "config/cfg_file.h"
#include "toolkit/color.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

// A settings file that could not be read, or whose values were not all usable, said where the
// player looks and not only on stderr (which nobody sees who started the game from the desktop's
// menu): one line over the game window's title, in the title's own lettering and frame, from the
// start until the first key, click, menu move or pad button. Then the title is back. With a sound
// file the note never shows, and the screen is as it ever was.
class SettingsFileNote {
 public:
  static constexpr std::string_view kDamagedText =
      "The settings file is damaged: some settings are back to their defaults";
  static constexpr std::string_view kUnreadableText =
      "The settings file cannot be read: the game plays with the defaults";
  // Light yellow, unlike any title: a note, not the game's name.
  static constexpr toolkit::Color kColor = 0x0080FFFF;

  // title: the game window's title label, which the note covers while it shows. Created hidden.
  explicit SettingsFileNote(toolkit::Label& title);
  SettingsFileNote(const SettingsFileNote&) = delete;
  SettingsFileNote& operator=(const SettingsFileNote&) = delete;

  // Shows the note for what the load found, until the next press; nothing for a sound file.
  void Show(CfgFileMod::LoadTrouble trouble);
  bool Showing() const { return label_.Visible(); }
  const toolkit::Label& label() const { return label_; }

 private:
  void Hide();

  toolkit::Label& label_;
  toolkit::Screen& screen_;
};
