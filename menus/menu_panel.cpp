/*
 * Builds the framed, hidden panel window that the menus share.
 */
#include "menus/menu_panel.h"

#include "toolkit/shape.h"

namespace menus {

toolkit::Window& CreatePanel(toolkit::Screen& screen, std::string name, int height) {
  toolkit::Window& window = screen.CreateWindow(std::move(name), kPanelWidth, height);
  // Bars 313 wide on a 312-wide window reach one pixel past the right edge; the bottom bar starts
  // at height - 4, which is 198 for the default 202.
  for (const toolkit::Rect& bar : {toolkit::Rect{0, 0, 313, 5}, toolkit::Rect{0, height - 4, 313, 5},
                          toolkit::Rect{0, 0, 5, height - 2}, toolkit::Rect{308, 0, 5, height - 2}})
    window.Add<toolkit::Shape>(bar, kPanelFrame);
  return window;
}

}  // namespace menus
