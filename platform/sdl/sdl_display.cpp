#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_manager.h"

namespace platform::sdl {

namespace {
// Window pixels the framebuffer's own rows can be copied into unchanged.
bool IsDirectFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}
}  // namespace

bool SdlDisplay::Open(std::string* error) {
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display can be opened");
  // With no display server SDL falls back to drawing into memory, where nobody sees the game;
  // that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && asked == nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_SetError("no display server was found (is DISPLAY or WAYLAND_DISPLAY set?)");
    return fail("no display can be opened");
  }
  // Sharp pixels when the 800 x 600 screen is scaled up to the desktop.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_DisplayMode desktop{};
  if (driver != nullptr && std::strcmp(driver, "x11") == 0 && !X11HasWindowManager() &&
      SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // Nobody to grant full screen: a borderless window as large as the desktop is the same.
    owns_focus_ = true;
    window_ = SDL_CreateWindow("Vandrel", 0, 0, desktop.w, desktop.h,
                               SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  } else {
    window_ = SDL_CreateWindow(
        "Vandrel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Framebuffer::kWidth,
        Framebuffer::kHeight,
        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  }
  if (window_ == nullptr) return fail("the game window cannot be opened");
  SetWindowIcon(window_);
  int win_w = 0, win_h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  const int scale = std::min(win_w / Framebuffer::kWidth, win_h / Framebuffer::kHeight);
  // Asked only once the format is known to suit: a window that has handed out its surface may
  // not take a renderer any more.
  if (scale == 1 && IsDirectFormat(SDL_GetWindowPixelFormat(window_))) FitSurface();
  if (surface_ == nullptr) {
    // No vsync: a due round step must never wait for the display.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return fail("the screen cannot be drawn");
    SDL_RenderSetLogicalSize(renderer_, Framebuffer::kWidth, Framebuffer::kHeight);
    // Whole factors keep every pixel square; a desktop smaller than the screen shrinks it
    // rather than cutting part of the arena off.
    SDL_RenderSetIntegerScale(renderer_, scale >= 1 ? SDL_TRUE : SDL_FALSE);
    // Shrunk with nearest sampling, whole rows and columns of trail would vanish; blended,
    // every trail stays visible.
    if (scale < 1) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Framebuffer::kWidth, Framebuffer::kHeight);
    if (texture_ == nullptr) return fail("the screen cannot be drawn");
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0)
    frame_period_ms_ = 1000 / mode.refresh_rate;
  return true;
}

bool SdlDisplay::Refit() { return surface_ == nullptr || FitSurface(); }

bool SdlDisplay::FitSurface() {
  // A resized window has a new surface; the old one must not be touched again.
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr || !IsDirectFormat(surface_->format->format)) {
    surface_ = nullptr;
    return false;
  }
  offset_x_ = std::max(0, (surface_->w - Framebuffer::kWidth) / 2);
  offset_y_ = std::max(0, (surface_->h - Framebuffer::kHeight) / 2);
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  whole_window_stale_ = true;
  return true;
}

void SdlDisplay::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  const bool had_video = window_ != nullptr || SDL_WasInit(SDL_INIT_VIDEO);
  window_ = nullptr;
  surface_ = nullptr;
  renderer_ = nullptr;
  texture_ = nullptr;
  offset_x_ = offset_y_ = 0;
  whole_window_stale_ = false;
  owns_focus_ = false;
  if (had_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  constexpr int kPitch = Framebuffer::kWidth * 4;
  if (surface_ != nullptr) {
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    SDL_LockSurface(surface_);
    for (const Rect& r : changed) {
      SDL_Rect dst{r.x + offset_x_, r.y + offset_y_, r.w, r.h};
      SDL_Rect clip{0, 0, surface_->w, surface_->h};
      if (!SDL_IntersectRect(&dst, &clip, &dst)) continue;
      for (int y = 0; y < dst.h; ++y) {
        const uint32_t* src =
            &fb.pixels[(dst.y - offset_y_ + y) * Framebuffer::kWidth + (dst.x - offset_x_)];
        auto* row = reinterpret_cast<uint8_t*>(surface_->pixels) + (dst.y + y) * surface_->pitch +
                    dst.x * 4;
        std::memcpy(row, src, static_cast<size_t>(dst.w) * 4);
      }
      rects.push_back(dst);
    }
    SDL_UnlockSurface(surface_);
    if (whole_window_stale_) {
      SDL_UpdateWindowSurface(window_);
      whole_window_stale_ = false;
    } else if (!rects.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    return;
  }
  if (renderer_ == nullptr) return;
  for (const Rect& r : changed) {
    SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(texture_, &sr, &fb.pixels[r.y * Framebuffer::kWidth + r.x], kPitch);
  }
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace platform::sdl
