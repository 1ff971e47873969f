#pragma once
#include <string>

#include "toolkit/color.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

namespace menus {

// A line told where the player looks and not only on stderr (which nobody sees who started the
// game from the desktop's menu): over the game window's title, in the title's own lettering and
// frame, until the first key, click, menu move or pad button. Then the title is back.
class TitleNote {
 public:
  // Light yellow, unlike any title: a note, not the game's name.
  static constexpr toolkit::Color kColor = 0x0080FFFF;

  // title: the game window's title label, which the note covers while it shows. Created hidden.
  explicit TitleNote(toolkit::Label& title);
  TitleNote(const TitleNote&) = delete;
  TitleNote& operator=(const TitleNote&) = delete;

  // Shows the line until the next press.
  void Show(std::string text);
  bool Showing() const { return label_.Visible(); }
  const toolkit::Label& label() const { return label_; }

 private:
  void Hide();

  toolkit::Label& label_;
  toolkit::Screen& screen_;
};

}  // namespace menus
