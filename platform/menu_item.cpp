/*
 * Builds the numbered items of a menu panel and runs their hover highlighting. Add creates each
 * item's box and label in the window and wires the label's mouse-move to Hover, while the
 * constructor wires the window's own mouse-move to Reset. Both end in PaintAll, which repaints
 * every item from the number it is given and skips the one held_item names.
 */
#include "platform/menu_item.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace platform {

void MenuItem::PaintNormal() {
  label.SetTextColor(kItemTextNormal);
  box.SetFill(kItemFillNormal);
}

void MenuItem::PaintHighlighted() {
  label.SetTextColor(kItemTextHighlighted);
  box.SetFill(kItemFillHighlighted);
}

Label::Style PanelLabelStyle(Align align) {
  return {kItemTextNormal, std::nullopt, align, Font::Menu, std::nullopt};
}

MenuItems::MenuItems(Window& window, SoundChannel& channel, std::string_view hover_sound)
    : window_(window), channel_(channel), hover_sound_(hover_sound) {
  // Replaces whatever on_mouse_move the window had before.
  window_.on_mouse_move = [this] { Reset(); };
}

MenuItem MenuItems::Add(const MenuItemLayout& layout, std::function<void()> on_click) {
  assert(layout.number > 0);
  Shape& box = window_.Add<Shape>(layout.box, kItemFillNormal, kItemBorder);
  Label& label = window_.Add<Label>(layout.label, std::string(layout.caption), PanelLabelStyle());
  const int number = layout.number;
  label.on_mouse_move = [this, number] { Hover(number); };
  label.on_click = std::move(on_click);
  // Kept in number order: the repaint walks the items by their numbers.
  auto at = std::find_if(items_.begin(), items_.end(),
                         [number](const MenuItem& item) { return item.number > number; });
  // Inserted before the first higher number, so an equal number goes after those already there;
  // the returned MenuItem is a copy that refers to the same label and box.
  return *items_.insert(at, MenuItem{number, label, box});
}

MenuItem& MenuItems::Item(int number) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [number](const MenuItem& item) { return item.number == number; });
  assert(it != items_.end());
  return *it;
}

void MenuItems::Hover(int k) {
  // The held item is looked at before HoverItem: pointing at it changes nothing at all.
  if (k == Held()) return;
  // Moving within the item already highlighted repeats nothing: the sound plays once per entry.
  if (HoverItem == k) return;
  HoverItem = static_cast<int16_t>(k);
  channel_.PlaySound(hover_sound_);
  PaintAll(k);
}

void MenuItems::Reset() {
  HoverItem = 0;
  PaintAll(0);
}

void MenuItems::PaintAll(int k) {
  const int held = Held();
  for (MenuItem& item : items_) {
    if (item.number == held) continue;
    if (item.number == k)
      item.PaintHighlighted();
    else
      item.PaintNormal();
  }
}

}  // namespace platform
