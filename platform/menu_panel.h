#pragma once
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/menu_item.h"
#include "platform/rect.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace platform {

// Every settings and menu panel measures 312 x 202 pixels.
inline constexpr int kPanelWidth = 312;
inline constexpr int kPanelHeight = 202;
inline constexpr Color kPanelFrame = 0x00404040;

// A hidden panel of the standard size with its grey frame: top and bottom bars 313 x 5, left and
// right bars 5 x 200 (the bars reach one pixel past the right edge and are cut off there).
Window& CreatePanel(Screen& screen, std::string name);

// Item k (1 to 4) of the three menus, which share one layout: one wide item per row, 40 px apart.
MenuItemLayout StackedItem(int k, std::string_view caption);

// A move between panels: the new panel is shown first and the current one hidden after.
inline void ShowInsteadOf(Window& next, Window& current) {
  next.Show();
  current.Hide();
}

}  // namespace platform
