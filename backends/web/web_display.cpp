#include "backends/web/web_display.h"

#include <emscripten/html5.h>

#include <cmath>

#include "backends/web/web_glue.h"

namespace toolkit::web {

bool WebDisplay::Open(std::string* error) {
  if (!vandrel_canvas_show(true)) {
    if (error != nullptr) *error = "the page has no canvas to draw on";
    return false;
  }
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                 [](int, const EmscriptenUiEvent*, void* self) -> EM_BOOL {
                                   static_cast<WebDisplay*>(self)->Refit();
                                   return false;
                                 });
  open_ = true;
  first_frame_ = true;
  Refit();
  return true;
}

void WebDisplay::Close() {
  if (!open_) return;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  vandrel_canvas_show(false);
  open_ = false;
}

void WebDisplay::Refit() {
  double css_w = 0;
  double css_h = 0;
  emscripten_get_element_css_size("#stage", &css_w, &css_h);
  const double ratio = vandrel_device_pixel_ratio();
  // In the screen's own pixels: what the page shows is then exactly what is drawn here.
  scaler_.Fit(static_cast<int>(std::lround(css_w * ratio)),
              static_cast<int>(std::lround(css_h * ratio)));
  const Rect& p = scaler_.Picture();
  if (p.Empty()) return;
  picture_.assign(static_cast<size_t>(p.w) * p.h, 0xFF000000u);
  vandrel_canvas_place(p.x, p.y, p.w, p.h, ratio);
  // A resized canvas is blank: the last screen, all of it, at the new size.
  if (!first_frame_) Draw(Framebuffer::kBounds);
}

void WebDisplay::Draw(const Rect& r) {
  const Rect& p = scaler_.Picture();
  const Rect cover = scaler_.Cover(r);
  if (cover.Empty()) return;
  const int x = cover.x - p.x;
  const int y = cover.y - p.y;
  scaler_.Scale(screen_.data(), cover, &picture_[static_cast<size_t>(y) * p.w + x], p.w);
  vandrel_canvas_put(reinterpret_cast<const uint8_t*>(picture_.data()), p.w, p.h, x, y, cover.w,
                     cover.h);
}

void WebDisplay::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  if (!open_) return;
  // The first frame shows everything; after it only what changed is copied to the canvas.
  const std::vector<Rect> whole{Framebuffer::kBounds};
  const std::vector<Rect>& rects = first_frame_ ? whole : changed;
  for (const Rect& rect : rects) {
    const Rect r = rect.Intersect(Framebuffer::kBounds);
    if (r.Empty()) continue;
    for (int y = r.y; y < r.Bottom(); ++y) {
      const uint32_t* src = &fb.pixels[y * Framebuffer::kWidth + r.x];
      uint32_t* dst = &screen_[y * Framebuffer::kWidth + r.x];
      // 0xAARRGGBB to the bytes R, G, B, A (little-endian: 0xAABBGGRR), opaque.
      for (int x = 0; x < r.w; ++x, ++src, ++dst)
        *dst = 0xFF000000u | ((*src & 0xFFu) << 16) | (*src & 0xFF00u) | ((*src >> 16) & 0xFFu);
    }
  }
  first_frame_ = false;
  for (const Rect& rect : rects) Draw(rect.Intersect(Framebuffer::kBounds));
}

void WebDisplay::ToScreen(double client_x, double client_y, int* x, int* y) {
  vandrel_canvas_point(client_x, client_y, x, y);
}

}  // namespace toolkit::web
