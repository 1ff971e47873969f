#pragma once
#include <string>
#include <string_view>

#include "toolkit/color.h"
#include "toolkit/menu_item.h"
#include "toolkit/rect.h"
#include "toolkit/screen.h"
#include "toolkit/window.h"

namespace menus {

// Every settings and menu panel measures 312 x 202 pixels, unless it needs more rows.
inline constexpr int kPanelWidth = 312;
inline constexpr int kPanelHeight = 202;
inline constexpr toolkit::Color kPanelFrame = 0x00404040;

// A hidden panel of the standard width with its grey frame: top and bottom bars 313 x 5, left and
// right bars 5 x (height - 2) (the bars reach one pixel past the right edge and are cut off
// there).
toolkit::Window& CreatePanel(toolkit::Screen& screen, std::string name, int height = kPanelHeight);

// Item k (1 to 4) of the three menus, which share one layout: one wide item per row, 40 px apart.
constexpr toolkit::MenuItemLayout StackedItem(int k, std::string_view caption) {
  const int row = 40 * (k - 1);
  return {k, {32, 32 + row, 241, 17}, {24, 24 + row, 257, 33}, caption};
}

// Item number k in a half-width cell of the same grid: column 0 or 1, row 0 to 3.
constexpr toolkit::MenuItemLayout HalfItem(int k, int column, int row, std::string_view caption) {
  const int x = 136 * column, y = 40 * row;
  return {k, {32 + x, 32 + y, 113, 17}, {24 + x, 24 + y, 129, 33}, caption};
}

// A move between panels: the new panel is shown first and the current one hidden after.
inline void ShowInsteadOf(toolkit::Window& next, toolkit::Window& current) {
  next.Show();
  current.Hide();
}

}  // namespace menus
