/*
 * Helpers that make a framed menu panel and place its items in one column.
 */
#include "shell/menu_panel.h"

#include "platform/shape.h"

namespace shell {

platform::Window& CreatePanel(platform::Screen& screen, std::string name) {
  platform::Window& window = screen.CreateWindow(std::move(name), kPanelWidth, kPanelHeight);
  for (const platform::Rect& bar : {platform::Rect{0, 0, 313, 5}, platform::Rect{0, 198, 313, 5},
                                    platform::Rect{0, 0, 5, 200}, platform::Rect{308, 0, 5, 200}})
    window.Add<platform::Shape>(bar, kPanelFrame);
  return window;
}

MenuItemLayout StackedItem(int k, std::string_view caption) {
  // Item k sits 40 pixels below item k - 1: item 3 has its text at y 112 and its box at y 104.
  const int row = 40 * (k - 1);
  return {k, {32, 32 + row, 241, 17}, {24, 24 + row, 257, 33}, caption};
}

}  // namespace shell
