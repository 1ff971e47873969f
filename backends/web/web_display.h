#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/rect.h"
#include "toolkit/sharp_scaler.h"

namespace toolkit::web {

// The page's canvas (#screen) showing the 800 x 600 screen as large as the page allows, aspect
// kept. The canvas has one pixel for each of the screen's own (device pixels, not CSS pixels),
// and the picture is scaled into it here, as the desktop scales into its window: sharp at any
// size above 1x, and below it no trail lost (SharpScaler). Only what changed is scaled again.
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

  // The screen as last presented, 800 x 600 RGBA bytes (the tests compare it with the desktop's).
  const uint8_t* Screen() const { return reinterpret_cast<const uint8_t*>(screen_.data()); }

  // The screen pixel under a point of the page (CSS pixels from the viewport's top-left).
  static void ToScreen(double client_x, double client_y, int* x, int* y);

 private:
  // Fits the canvas to the page again (the page was resized, or its pixel ratio changed) and
  // draws the whole picture anew.
  void Refit();
  // Scales the screen rectangle r into the picture and hands the canvas what it covers.
  void Draw(const Rect& r);

  bool open_ = false;
  bool first_frame_ = true;
  SharpScaler scaler_;
  // The screen in the canvas's byte order (RGBA), and the picture scaled from it at the
  // canvas's size.
  std::vector<uint32_t> screen_ = std::vector<uint32_t>(Framebuffer::kWidth * Framebuffer::kHeight);
  std::vector<uint32_t> picture_;
};

}  // namespace toolkit::web
