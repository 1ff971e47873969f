#include "backends/web/web_display.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "backends/web/web_glue.h"

namespace toolkit::web {

bool WebDisplay::Open(std::string* error) {
  if (!vandrel_canvas_show(true)) {
    if (error != nullptr) *error = "the page has no canvas to draw on";
    return false;
  }
  emscripten_set_canvas_element_size(kCanvas, Framebuffer::kWidth, Framebuffer::kHeight);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                 [](int type, const EmscriptenUiEvent* e, void* self) -> EM_BOOL {
                                   return Refit(type, e, self);
                                 });
  Refit(0, nullptr, this);
  open_ = true;
  first_frame_ = true;
  return true;
}

void WebDisplay::Close() {
  if (!open_) return;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  vandrel_canvas_show(false);
  open_ = false;
}

bool WebDisplay::Refit(int, const void*, void*) {
  double css_w = 0;
  double css_h = 0;
  emscripten_get_element_css_size("#stage", &css_w, &css_h);
  const double ratio = vandrel_device_pixel_ratio();
  // In device pixels, so that "whole" means whole on the real screen.
  const double fit =
      std::min(css_w * ratio / Framebuffer::kWidth, css_h * ratio / Framebuffer::kHeight);
  const double scale = fit >= 1 ? std::floor(fit) : fit;
  if (scale <= 0) return false;
  emscripten_set_element_css_size(kCanvas, Framebuffer::kWidth * scale / ratio,
                                  Framebuffer::kHeight * scale / ratio);
  return false;
}

void WebDisplay::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  if (!open_) return;
  // The first frame shows everything; after it only what changed is copied to the canvas.
  const std::vector<Rect> whole{Framebuffer::kBounds};
  for (const Rect& rect : first_frame_ ? whole : changed) {
    const Rect r = rect.Intersect(Framebuffer::kBounds);
    if (r.Empty()) continue;
    for (int y = r.y; y < r.Bottom(); ++y) {
      const uint32_t* src = &fb.pixels[y * Framebuffer::kWidth + r.x];
      uint8_t* dst = &rgba_[(y * Framebuffer::kWidth + r.x) * 4];
      for (int x = 0; x < r.w; ++x, ++src, dst += 4) {
        dst[0] = static_cast<uint8_t>(*src >> 16);
        dst[1] = static_cast<uint8_t>(*src >> 8);
        dst[2] = static_cast<uint8_t>(*src);
        dst[3] = 0xFF;
      }
    }
    vandrel_canvas_put(rgba_.data(), r.x, r.y, r.w, r.h);
  }
  first_frame_ = false;
}

void WebDisplay::ToScreen(double client_x, double client_y, int* x, int* y) {
  vandrel_canvas_point(client_x, client_y, x, y);
}

}  // namespace toolkit::web
