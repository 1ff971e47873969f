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

}  // namespace platform
