#include "backends/web/web_display.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(int, vandrel_canvas_show, (bool shown), {
  const canvas = document.getElementById('screen');
  if (!canvas) return 0;
  canvas.style.visibility = shown ? 'visible' : 'hidden';
  if (shown && !Module.vandrelContext) Module.vandrelContext = canvas.getContext('2d', {alpha: false});
  return Module.vandrelContext ? 1 : 0;
});
// The canvas is drawn once per display refresh, from the screen's pixels kept on the wasm heap:
// a present only notes what changed, however often the game presents between two refreshes. A
// hidden page gets no refresh, so past 64 notes the whole screen is drawn instead.
EM_JS(void, vandrel_canvas_put, (const uint8_t* rgba, int x, int y, int w, int h), {
  const draw = Module.vandrelDraw || (Module.vandrelDraw = {pending: [], requested: false});
  draw.rgba = rgba;
  if (draw.pending.length >= 64) {
    draw.pending.length = 0;
    draw.pending.push({x: 0, y: 0, w: 800, h: 600});
  } else if (draw.pending.length !== 1 || draw.pending[0].w !== 800 || draw.pending[0].h !== 600) {
    draw.pending.push({x: x, y: y, w: w, h: h});
  }
  if (draw.requested) return;
  draw.requested = true;
  requestAnimationFrame(() => Module.vandrelFlushCanvas());
});
// Drawing what is pending at once is also the tests' way to see the game's last present.
EM_JS(void, vandrel_canvas_define_flush, (), {
  Module.vandrelFlushCanvas = () => {
    const draw = Module.vandrelDraw;
    if (!draw || !draw.pending.length) return;
    draw.requested = false;
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, draw.rgba, 800 * 600 * 4), 800, 600);
    for (const r of draw.pending) Module.vandrelContext.putImageData(image, 0, 0, r.x, r.y, r.w, r.h);
    draw.pending.length = 0;
    Module.vandrelFrames = (Module.vandrelFrames || 0) + 1;
    if (Module.vandrelOnPresent) Module.vandrelOnPresent();
  };
});
EM_JS(void, vandrel_canvas_point, (double client_x, double client_y, int* x, int* y), {
  const r = document.getElementById('screen').getBoundingClientRect();
  HEAP32[x >> 2] = Math.floor((client_x - r.left) * 800 / r.width);
  HEAP32[y >> 2] = Math.floor((client_y - r.top) * 600 / r.height);
});
// clang-format on
EM_JS(double, vandrel_device_pixel_ratio, (), { return window.devicePixelRatio || 1; });

namespace toolkit::web {

bool WebDisplay::Open(std::string* error) {
  if (!vandrel_canvas_show(true)) {
    if (error != nullptr) *error = "the page has no canvas to draw on";
    return false;
  }
  vandrel_canvas_define_flush();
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
