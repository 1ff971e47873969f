/*
 * Creates a panel window and draws its four grey frame bars, each a Shape added to the window.
 */
#include "platform/menu_panel.h"

#include "platform/shape.h"

namespace platform {

Window& CreatePanel(Screen& screen, std::string name, int height) {
  Window& window = screen.CreateWindow(std::move(name), kPanelWidth, height);
  for (const Rect& bar : {Rect{0, 0, 313, 5}, Rect{0, height - 4, 313, 5},
                          Rect{0, 0, 5, height - 2}, Rect{308, 0, 5, height - 2}})
    window.Add<Shape>(bar, kPanelFrame);
  return window;
}

}  // namespace platform
