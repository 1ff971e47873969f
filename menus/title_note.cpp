#include "menus/title_note.h"

#include <utility>

#include "toolkit/window.h"

namespace menus {
namespace {

toolkit::Label::Style NoteStyle(const toolkit::Label& title) {
  toolkit::Label::Style style = title.style();
  style.color = TitleNote::kColor;
  return style;
}

}  // namespace

TitleNote::TitleNote(toolkit::Label& title)
    : label_(title.window().Add<toolkit::Label>(title.Bounds(), "", NoteStyle(title))),
      screen_(title.window().screen()) {
  label_.SetVisible(false);
}

void TitleNote::Show(std::string text) {
  label_.SetText(std::move(text));
  label_.SetVisible(true);
  // Whatever the press was for, it still goes where it was going.
  screen_.on_press = [this] { Hide(); };
}

void TitleNote::Hide() {
  label_.SetVisible(false);
  screen_.on_press = nullptr;
}

}  // namespace menus
