#include "platform/menu_panel.h"

#include "platform/shape.h"

namespace platform {

Window& CreatePanel(Screen& screen, std::string name) {
  Window& window = screen.CreateWindow(std::move(name), kPanelWidth, kPanelHeight);
  for (const Rect& bar :
       {Rect{0, 0, 313, 5}, Rect{0, 198, 313, 5}, Rect{0, 0, 5, 200}, Rect{308, 0, 5, 200}})
    window.Add<Shape>(bar, kPanelFrame);
  return window;
}

MenuItemLayout StackedItem(int k, std::string_view caption) {
  const int row = 40 * (k - 1);
  return {k, {32, 32 + row, 241, 17}, {24, 24 + row, 257, 33}, caption};
}

}  // namespace platform
