#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <string_view>

#include "platform/color.h"
#include "platform/label.h"
#include "platform/rect.h"
#include "platform/shape.h"
#include "platform/sound_channel.h"
#include "platform/window.h"

namespace platform {

// The two looks of a menu item: green on black, or yellow on near black while pointed at.
inline constexpr Color kItemTextNormal = 0x0000FF00;
inline constexpr Color kItemFillNormal = 0x00000000;
inline constexpr Color kItemTextHighlighted = 0x0000FFFF;
inline constexpr Color kItemFillHighlighted = 0x00101010;
// Every item box has a one-pixel green border, whatever its fill.
inline constexpr Color kItemBorder = 0x0000FF00;

// Where one item of a panel goes, in the panel's pixels.
struct MenuItemLayout {
  int number;  // the item's number on its panel (HoverItem holds it)
  Rect label;
  Rect box;
  std::string_view caption;
};

// One menu item: a label (the pointer's hot area) above a box drawn around and behind it.
struct MenuItem {
  int number;
  Label& label;
  Shape& box;

  void PaintNormal();
  void PaintHighlighted();
};

// The green, centred, transparent label face of every panel.
Label::Style PanelLabelStyle(Align align = Align::Center);

// The numbered items of one panel and its hover protocol. Pointing at an item highlights it
// alone and plays the hover sound on the panel's own channel, once per entry; pointing at the panel
// anywhere else (boxes and bars included) paints every item normal, silently. Clicks leave
// HoverItem and the colours alone, and hiding the panel keeps both.
class MenuItems {
 public:
  // Takes over the window's MouseMove: that is the reset step. hover_sound: the file played on
  // channel when the pointer enters an item.
  MenuItems(Window& window, SoundChannel& channel, std::string_view hover_sound);
  MenuItems(const MenuItems&) = delete;
  MenuItems& operator=(const MenuItems&) = delete;

  // Creates the item's box and label (box first, so it lies under the label), in normal colours.
  MenuItem Add(const MenuItemLayout& layout, std::function<void()> on_click);

  // The number of the item last highlighted; 0 for none.
  int16_t HoverItem = 0;

  // A panel may hold one item out of the protocol: pointing at it does nothing at all and no
  // repaint touches it (the key panel's selected direction). Returns that item's number, or 0.
  std::function<int()> held_item;

  // MouseMove on the label of item k.
  void Hover(int k);
  // MouseMove on the panel itself.
  void Reset();

  MenuItem& Item(int number);
  const std::list<MenuItem>& items() const { return items_; }

 private:
  int Held() const { return held_item ? held_item() : 0; }
  // Paints every item but the held one: k highlighted, the rest normal (k = 0: all normal).
  void PaintAll(int k);

  Window& window_;
  SoundChannel& channel_;
  std::string_view hover_sound_;
  std::list<MenuItem> items_;  // in the order of their numbers
};

}  // namespace platform
