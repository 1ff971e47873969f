#include "config/settings_file_note.h"

#include <string>

namespace {

toolkit::Label::Style NoteStyle(const toolkit::Label& title) {
  toolkit::Label::Style style = title.style();
  style.color = SettingsFileNote::kColor;
  return style;
}

}  // namespace

SettingsFileNote::SettingsFileNote(toolkit::Label& title)
    : label_(title.window().Add<toolkit::Label>(title.Bounds(), "", NoteStyle(title))),
      screen_(title.window().screen()) {
  label_.SetVisible(false);
}

void SettingsFileNote::Show(CfgFileMod::LoadTrouble trouble) {
  switch (trouble) {
    case CfgFileMod::LoadTrouble::kNone:
      return;
    case CfgFileMod::LoadTrouble::kDamaged:
      label_.SetText(std::string(kDamagedText));
      break;
    case CfgFileMod::LoadTrouble::kUnreadable:
      label_.SetText(std::string(kUnreadableText));
      break;
  }
  label_.SetVisible(true);
  // Whatever the press was for, it still goes where it was going.
  screen_.on_press = [this] { Hide(); };
}

void SettingsFileNote::Hide() {
  label_.SetVisible(false);
  screen_.on_press = nullptr;
}
