#pragma once
// Drives the menus of a headless program the way a player would: with the pointer, or with the
// keys and a pad, on the manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "toolkit/menu_item.h"
#include "shell/form2.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "support/test_program.h"

namespace menu_testing {

// The items of panel Form<form> (2, 4 to 8).
inline toolkit::MenuItems& ItemsOf(Program& p, int form) {
  switch (form) {
    case 2:
      return p.form2.items;
    case 4:
      return p.form4.items;
    case 5:
      return p.form5.items;
    case 6:
      return p.form6.items;
    case 7:
      return p.form7.items;
    default:
      return p.form8.items;
  }
}

// The window of panel Form<form> (2 to 8): every panel but the prompt has items, and an item's
// label knows its window.
inline toolkit::Window& PanelOf(Program& p, int form) {
  return form == 3 ? p.form3.window : ItemsOf(p, form).items().front().label.window();
}

// A program that has been started and waited for until the start menu is shown.
class StartedProgram : public testing_support::HeadlessProgram {
 public:
  StartedProgram() : StartedProgram(Options{}) {}
  explicit StartedProgram(Options options) : HeadlessProgram(options) {
    EXPECT_TRUE(program.Start());
    // The startup sound lasts a few seconds; the clock is manual, so waiting costs nothing.
    for (int ms = 0; ms < 10000 && !program.form2.window.Visible(); ms += 10) Run(10);
    EXPECT_TRUE(program.form2.window.Visible()) << "the start menu never appeared";
    audio().ClearLog();
  }

  Form2& form2() { return program.form2; }
  Form4& form4() { return program.form4; }
  Form5& form5() { return program.form5; }
  Form6& form6() { return program.form6; }
  Form7& form7() { return program.form7; }
  Form8& form8() { return program.form8; }

  // Screen pixels of a point of a panel.
  static int ScreenX(const toolkit::Window& w, int x) { return w.Left() + x; }
  static int ScreenY(const toolkit::Window& w, int y) { return w.Top() + y; }

  // The pointer onto the middle of an item's label, or a point of it (label pixels).
  void PointAt(toolkit::MenuItems& items, int number, int dx = -1, int dy = -1) {
    const toolkit::Label& label = items.Item(number).label;
    const toolkit::Rect& r = label.Bounds();
    const toolkit::Window& w = label.window();
    MouseMove(w.Left() + r.x + (dx < 0 ? r.w / 2 : dx), w.Top() + r.y + (dy < 0 ? r.h / 2 : dy));
  }
  void ClickItem(toolkit::MenuItems& items, int number) {
    const toolkit::Label& label = items.Item(number).label;
    const toolkit::Rect& r = label.Bounds();
    const toolkit::Window& w = label.window();
    Click(w.Left() + r.x + r.w / 2, w.Top() + r.y + r.h / 2);
  }
  // The pointer onto the panel's own background, inside its frame but off every box.
  void PointAtBackground(const toolkit::Window& w) { MouseMove(w.Left() + 12, w.Top() + 12); }
  // The pointer onto the one-pixel border of an item's box.
  void PointAtBoxBorder(toolkit::MenuItems& items, int number) {
    const toolkit::Shape& box = items.Item(number).box;
    const toolkit::Window& w = box.window();
    MouseMove(w.Left() + box.Bounds().x, w.Top() + box.Bounds().y + box.Bounds().h / 2);
  }

  // An arrow key (or the D-pad), a pad button of the pad in seat 1.
  void Nav(toolkit::Nav nav) {
    backend.Navigate(nav);
    program.RunFor(0);
  }
  void Pad(toolkit::PadButton button) {
    backend.PressPadButton(1, button);
    program.RunFor(0);
  }
  // Walks the highlight to an item with Down, else Up, alone: no pointer.
  void KeyTo(toolkit::MenuItems& items, int number) {
    for (int i = 0; i < 8 && items.HoverItem != number; ++i) Nav(toolkit::Nav::Down);
    for (int i = 0; i < 8 && items.HoverItem != number; ++i) Nav(toolkit::Nav::Up);
    EXPECT_EQ(items.HoverItem, number) << "item " << number << " is out of the keys' reach";
  }
  // Chooses an item by the keys alone: to it, then Enter.
  void ChooseByKeys(toolkit::MenuItems& items, int number) {
    KeyTo(items, number);
    KeyPress(toolkit::MenuItems::kEnter);
  }

  // The mixer channel of FormN's own sounds.
  static int PanelChannel(int form) { return shell::PanelChannelSlot(form).number; }

  std::filesystem::path ConfigPath() const { return dir.path() / "vandrel.cfg"; }
  std::vector<uint8_t> ConfigBytes() const {
    std::ifstream in(ConfigPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

enum class Look { kNormal, kHighlighted };

inline Look LookOf(const toolkit::MenuItem& item) {
  const bool yellow = item.label.TextColor() == toolkit::kItemTextHighlighted;
  const bool lit_box = item.box.Fill() == toolkit::kItemFillHighlighted;
  EXPECT_EQ(yellow, lit_box) << "item " << item.number << " is half highlighted";
  return yellow ? Look::kHighlighted : Look::kNormal;
}

// The number of the one highlighted item of the panel; 0 when all are normal.
inline int HighlightedItem(const toolkit::MenuItems& items) {
  int found = 0;
  for (const toolkit::MenuItem& item : items.items()) {
    if (LookOf(item) == Look::kHighlighted) {
      EXPECT_EQ(found, 0) << "two items highlighted";
      found = item.number;
    }
  }
  return found;
}

}  // namespace menu_testing
