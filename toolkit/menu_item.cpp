/*
 * Builds a panel's items, each a box shape under a label, and runs one highlight protocol for the
 * pointer, the keys and a pad. The constructor claims the window's mouse, navigation, key and pad
 * hooks. Add records each item twice: in items_ by number for repainting, and in order_ by
 * insertion for the keys. The keys reach the pointer's state by calling the label's or window's
 * mouse hook in MoveTo, so whatever a panel hooked there runs for them too. HoverItem and lit_row_
 * together say where the highlight is.
 */
#include "toolkit/menu_item.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace toolkit {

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
  window_.on_mouse_move = [this] { Reset(); };
  window_.on_navigate = [this](Nav nav) { Navigate(nav); };
  window_.on_key_press = [this](int char_code) { KeyPress(char_code); };
  window_.on_pad_button = [this](PadButton button) { PadButtonPress(button); };
}

MenuItem MenuItems::Add(const MenuItemLayout& layout, std::function<void()> on_click) {
  // 0 means no item in HoverItem, Stop.item and back_item, so item numbers start at 1.
  assert(layout.number > 0);
  Shape& box = window_.Add<Shape>(layout.box, kItemFillNormal, kItemBorder);
  Label& label = window_.Add<Label>(layout.label, std::string(layout.caption), PanelLabelStyle());
  const int number = layout.number;
  // MoveTo calls this same hook, so reaching the item by key acts exactly like pointing at it.
  label.on_mouse_move = [this, number] { Hover(number); };
  label.on_click = std::move(on_click);
  // Kept in number order: the repaint walks the items by their numbers.
  auto at = std::find_if(items_.begin(), items_.end(),
                         [number](const MenuItem& item) { return item.number > number; });
  order_.push_back({number, -1});
  // The list keeps the references held in earlier MenuItem copies valid across inserts; a repeated
  // number lands after its twin, and Item finds the first.
  return *items_.insert(at, MenuItem{number, label, box});
}

void MenuItems::AddKeyRow(KeyRow row) {
  order_.push_back({0, static_cast<int>(rows_.size())});
  rows_.push_back(std::move(row));
}

MenuItem& MenuItems::Item(int number) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [number](const MenuItem& item) { return item.number == number; });
  assert(it != items_.end());
  return *it;
}

const MenuItem* MenuItems::Find(int number) const {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [number](const MenuItem& item) { return item.number == number; });
  return it == items_.end() ? nullptr : &*it;
}

void MenuItems::ShowItem(int number, bool shown) {
  MenuItem& item = Item(number);
  // Label visibility stands for the whole item, since box and label are always changed together.
  if (item.label.Visible() == shown) return;
  // Hiding the highlighted item lets it go and repaints it normal, so it comes back unlit.
  if (!shown && HoverItem == number) {
    HoverItem = 0;
    item.PaintNormal();
  }
  item.box.SetVisible(shown);
  item.label.SetVisible(shown);
}

bool MenuItems::ItemShown(int number) const {
  const MenuItem* item = Find(number);
  return item != nullptr && item->label.Visible();
}

void MenuItems::Hover(int k) {
  // The held item is looked at before HoverItem: pointing at it changes nothing at all.
  if (k == Held()) return;
  // Re-entering the same item stays silent: the sound plays once per entry.
  if (HoverItem == k) return;
  // Any lit row goes out before an item lights, keeping lit_row_ set only while HoverItem is 0.
  UnlightRow();
  HoverItem = static_cast<int16_t>(k);
  channel_.PlaySound(hover_sound_);
  PaintAll(k);
}

void MenuItems::Reset() {
  UnlightRow();
  HoverItem = 0;
  PaintAll(0);
}

void MenuItems::PaintAll(int k) {
  // The held item keeps whatever colours its panel gave it.
  const int held = Held();
  for (MenuItem& item : items_) {
    if (item.number == held) continue;
    if (item.number == k)
      item.PaintHighlighted();
    else
      item.PaintNormal();
  }
}

int MenuItems::Current() const {
  for (size_t i = 0; i < order_.size(); ++i) {
    const Stop& stop = order_[i];
    // A lit row outranks HoverItem; with neither, no stop matches and the result is -1. The result
    // is an index into order_, not an item number.
    if (lit_row_ >= 0 ? stop.row == lit_row_ : (HoverItem != 0 && stop.item == HoverItem))
      return static_cast<int>(i);
  }
  return -1;
}

bool MenuItems::Passable(const Stop& stop) const {
  // Rows are always passable; items only when they are shown and not held.
  return stop.item == 0 || (stop.item != Held() && ItemShown(stop.item));
}

void MenuItems::MoveTo(const Stop& stop) {
  if (stop.item != 0) {
    // The pointer's own way in, with whatever the panel hooked onto it.
    Label& label = Item(stop.item).label;
    // The label's hook comes first so that a panel's own hover handling runs for keys too; Hover
    // is the fallback.
    if (label.on_mouse_move)
      label.on_mouse_move();
    else
      Hover(stop.item);
    return;
  }
  // Already on this row: no repeat sound.
  if (stop.row == lit_row_) return;
  // Off the items as the pointer leaves them, onto the row: one sound per entry.
  if (window_.on_mouse_move)
    window_.on_mouse_move();
  else
    Reset();
  // Set only after the reset, because Reset unlights any lit row through UnlightRow and would
  // otherwise put out the new one.
  lit_row_ = stop.row;
  channel_.PlaySound(hover_sound_);
  if (rows_[lit_row_].paint) rows_[lit_row_].paint(true);
}

void MenuItems::UnlightRow() {
  if (lit_row_ < 0) return;
  const int row = lit_row_;
  lit_row_ = -1;
  // lit_row_ is cleared before the callback runs, so a callback reading LitRow sees none.
  if (rows_[row].paint) rows_[row].paint(false);
}

void MenuItems::Navigate(Nav nav) {
  if (keys_taken && keys_taken()) return;
  const int count = static_cast<int>(order_.size());
  const int at = Current();
  if (nav == Nav::Up || nav == Nav::Down) {
    const int dir = nav == Nav::Down ? 1 : -1;
    // From nowhere both keys start at the top; at either end the highlight stays.
    int i = at < 0 ? 0 : at + dir;
    const int step = at < 0 ? 1 : dir;
    while (i >= 0 && i < count && !Passable(order_[i])) i += step;
    if (i >= 0 && i < count) MoveTo(order_[i]);
    return;
  }
  const int delta = nav == Nav::Right ? 1 : -1;
  if (lit_row_ >= 0) {
    // While a row is lit, Left and Right change its value instead of moving the highlight.
    if (rows_[lit_row_].step) rows_[lit_row_].step(delta);
    return;
  }
  if (at < 0) return;
  // Only to the item beside in the same row of the panel: its box on the same line.
  const int top = Item(order_[at].item).box.Bounds().y;
  for (int i = at + delta; i >= 0 && i < count; i += delta) {
    const Stop& stop = order_[i];
    // A row stop, or a box on another line, ends the search, so Left and Right never leave the
    // current line.
    if (stop.item == 0 || Item(stop.item).box.Bounds().y != top) return;
    if (Passable(stop)) {
      MoveTo(stop);
      return;
    }
  }
}

void MenuItems::ClickItem(int number) {
  // Enter or Esc with nothing to click reaches here with 0 and does nothing.
  if (number == 0) return;
  // Exactly what a click on the item's label does.
  Item(number).label.Click();
}

void MenuItems::KeyPress(int char_code) {
  if (keys_taken && keys_taken()) return;
  if (char_code == kEnter) ClickItem(HoverItem);
  if (char_code == kEsc) ClickItem(back_item);
}

void MenuItems::PadButtonPress(PadButton button) {
  if (button == PadButton::A) ClickItem(HoverItem);
  if (button == PadButton::B) ClickItem(back_item);
}

}  // namespace toolkit
