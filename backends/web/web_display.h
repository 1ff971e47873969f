#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/rect.h"

namespace toolkit::web {

// The page's canvas (#screen) showing the 800 x 600 screen: its own pixels are exactly the
// framebuffer's, and the page shows it as large as the browser window allows with the aspect kept
// and each pixel a sharp square.
class WebDisplay {
 public:
  static constexpr const char* kCanvas = "#screen";

  WebDisplay() = default;
  WebDisplay(const WebDisplay&) = delete;
  WebDisplay& operator=(const WebDisplay&) = delete;
  ~WebDisplay() { Close(); }

  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return open_; }
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed);

  // The screen pixel under a point of the page (CSS pixels from the viewport's top-left).
  static void ToScreen(double client_x, double client_y, int* x, int* y);

 private:
  // Sizes the canvas on the page to the window: the largest whole number of device pixels per
  // screen pixel that fits, else the largest fit.
  static bool Refit(int event_type, const void* ui_event, void* self);

  bool open_ = false;
  bool first_frame_ = true;
  std::vector<uint8_t> rgba_ = std::vector<uint8_t>(Framebuffer::kWidth * Framebuffer::kHeight * 4);
};

}  // namespace toolkit::web
