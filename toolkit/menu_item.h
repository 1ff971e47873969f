#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <string_view>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/label.h"
#include "toolkit/pads.h"
#include "toolkit/rect.h"
#include "toolkit/shape.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

namespace toolkit {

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
//
// The keys and a pad steer the same protocol. Up and Down walk the panel's stops in its reading
// order (row by row, left to right: the order they were added), passing the held item by and
// stopping at either end; with nothing highlighted, either one lands on the first stop. Left and
// Right step to the item beside in the same row, or move a key row's value. Reaching an item is
// pointing at it, so the sound, colours and HoverItem are the pointer's own. Enter or pad A
// clicks the highlighted item; Esc or pad B clicks the panel's back item, if it has one.
class MenuItems {
 public:
  // A stop of the keys that is no item: a row whose value Left and Right move (a scroll bar).
  // Highlighting it plays the hover sound like an item and leaves every item normal.
  struct KeyRow {
    std::function<void(bool lit)> paint;
    std::function<void(int delta)> step;  // -1 Left, +1 Right
  };

  static constexpr int kEnter = 13;  // character codes
  static constexpr int kEsc = 27;

  // Takes over the window's MouseMove (the reset step), its key presses, arrow keys and pad
  // buttons. hover_sound: the file played on channel when the pointer enters an item.
  MenuItems(Window& window, SoundChannel& channel, std::string_view hover_sound);
  MenuItems(const MenuItems&) = delete;
  MenuItems& operator=(const MenuItems&) = delete;

  // Creates the item's box and label (box first, so it lies under the label), in normal colours.
  // The item joins the keys' order after the stops added before it.
  MenuItem Add(const MenuItemLayout& layout, std::function<void()> on_click);
  // A row of the keys' order, after the stops added before it.
  void AddKeyRow(KeyRow row);

  // The number of the item last highlighted; 0 for none.
  int16_t HoverItem = 0;

  // A panel may hold one item out of the protocol: pointing at it does nothing at all and no
  // repaint touches it (the key panel's selected direction). Returns that item's number, or 0.
  std::function<int()> held_item;

  // The item that Esc and pad B click; 0: the panel has none, and they do nothing.
  int back_item = 0;
  // While this says true the keyboard belongs to someone else (the key panel's capture): arrow
  // keys and key presses do nothing here. Pad buttons still act.
  std::function<bool()> keys_taken;

  // MouseMove on the label of item k.
  void Hover(int k);
  // MouseMove on the panel itself.
  void Reset();

  // The arrow keys and D-pad, key presses (13 Enter, 27 Esc) and pad buttons, as the window
  // hears them while it has the focus.
  void Navigate(Nav nav);
  void KeyPress(int char_code);
  void PadButtonPress(PadButton button);
  // The key row highlighted now, 0 to n - 1 in the order of AddKeyRow; -1 for none.
  int LitRow() const { return lit_row_; }

  MenuItem& Item(int number);
  const std::list<MenuItem>& items() const { return items_; }

  // Shows or hides item `number` (every item starts shown). A hidden item is no stop of the keys
  // and takes no pointer; one highlighted as it goes is let go, as when the pointer leaves it.
  void ShowItem(int number, bool shown);
  bool ItemShown(int number) const;

 private:
  int Held() const { return held_item ? held_item() : 0; }
  const MenuItem* Find(int number) const;
  // Paints every item but the held one: k highlighted, the rest normal (k = 0: all normal).
  void PaintAll(int k);

  // One stop of the keys' order: an item's number, or a key row's index.
  struct Stop {
    int item = 0;  // 0 for a row
    int row = -1;
  };
  // Where the highlight is in the keys' order; -1 for nowhere.
  int Current() const;
  bool Passable(const Stop& stop) const;
  // Highlights the stop as the pointer would: an item through its label's MouseMove, a row
  // through the panel's own MouseMove and then the row's look and the hover sound.
  void MoveTo(const Stop& stop);
  void UnlightRow();
  void ClickItem(int number);

  Window& window_;
  SoundChannel& channel_;
  std::string_view hover_sound_;
  std::list<MenuItem> items_;  // in the order of their numbers
  std::vector<KeyRow> rows_;
  std::vector<Stop> order_;  // the keys' order: the panel's reading order
  int lit_row_ = -1;         // only ever lit while HoverItem is 0
};

}  // namespace toolkit
