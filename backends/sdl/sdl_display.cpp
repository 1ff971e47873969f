#include "backends/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "backends/sdl/window_icon.h"
#include "backends/sdl/window_manager.h"
#include "backends/sdl/x11_errors.h"

namespace toolkit::sdl {

namespace {

// Window pixels the frame's own pixels can be written into unchanged.
bool IsDirectFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool IsSet(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool SdlDisplay::Open(std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = what;
    Close();
    return false;
  };
  const bool asked_driver = IsSet("SDL_VIDEODRIVER");
  // Said first and plainly: without a display server every library tried would only add its
  // own unrelated complaint.
  if (!asked_driver && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
    return fail(
        "no display can be opened: no display server was found "
        "(neither DISPLAY nor WAYLAND_DISPLAY is set)");
  // Nothing here draws through a GPU context; without this SDL could make one for the surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // With only DISPLAY set, X is the one server to try: a failure then means it cannot be
  // reached, not that some other kind of display is missing its settings.
  const bool only_x = !asked_driver && !IsSet("WAYLAND_DISPLAY");
  if (only_x) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  const std::string unreachable =
      std::string("no display can be opened: the display ") +
      (only_x ? std::string("DISPLAY=") + SDL_getenv("DISPLAY")
              : std::string("WAYLAND_DISPLAY=") +
                    (IsSet("WAYLAND_DISPLAY") ? SDL_getenv("WAYLAND_DISPLAY") : "")) +
      " cannot be reached (is its server running, and may this user use it?)";
  IgnoreLateWakeupErrors();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (only_x) return fail(unreachable + ": " + SDL_GetError());
    return fail(std::string("no display can be opened: ") + SDL_GetError());
  }
  // With the display server gone SDL may fall back to drawing into memory, where nobody sees the
  // game; that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && !asked_driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return fail(unreachable);
  SDL_DisplayMode desktop{};
  // Fewer colours than 16 bits give would turn the riders' colours into others.
  // (SDL knows no format at all for a display of 8 bits.)
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && SDL_BITSPERPIXEL(desktop.format) < 16) {
    const int bits = SDL_BITSPERPIXEL(desktop.format);
    return fail("the display shows " + (bits > 0 ? std::to_string(bits) : std::string("too few")) +
                " bits per pixel; the game needs 16 or more");
  }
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
  if (window_ == nullptr)
    return fail(std::string("the game window cannot be opened: ") + SDL_GetError());
  SetWindowIcon(window_);
  x11_.Attach(window_);
  std::string why;
  if (!Fit(&why)) return fail("the screen cannot be drawn: " + why);
  if (surface_ != nullptr) SDL_UpdateWindowSurface(window_);
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0)
    frame_period_ms_ = 1000 / mode.refresh_rate;
  return true;
}

bool SdlDisplay::Refit() {
  std::string why;
  return window_ == nullptr || Fit(&why);
}

bool SdlDisplay::Fit(std::string* error) {
  if (!x11_.Attached()) return FitSurface(error);
  int w = 0, h = 0;
  if (!x11_.WindowSize(&w, &h)) {
    *error = "the window's size cannot be read";
    return false;
  }
  scaler_.Fit(w, h);
  whole_window_stale_ = true;
  return true;
}

bool SdlDisplay::FitSurface(std::string* error) {
  // A resized window has a new surface; the old one must not be touched again.
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  const SDL_PixelFormat* format = surface_->format;
  direct_ = IsDirectFormat(format->format);
  // Fewer colours than 16 bits give would turn the riders' colours into others.
  if (!direct_ && format->BytesPerPixel < 2) {
    *error = "the display shows " + std::to_string(format->BitsPerPixel) +
             " bits per pixel; the game needs 16 or more";
    surface_ = nullptr;
    return false;
  }
  scaler_.Fit(surface_->w, surface_->h);
  convert_.assign(direct_ ? 0 : scaler_.Picture().w, 0);
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  whole_window_stale_ = true;
  return true;
}

void SdlDisplay::Close() {
  x11_.Detach();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  const bool had_video = window_ != nullptr || SDL_WasInit(SDL_INIT_VIDEO);
  window_ = nullptr;
  surface_ = nullptr;
  direct_ = false;
  convert_.clear();
  whole_window_stale_ = false;
  owns_focus_ = false;
  if (had_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Draw(const Framebuffer& fb, const Rect& out) {
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  const int bpp = surface_->format->BytesPerPixel;
  if (direct_) {
    scaler_.Scale(fb.pixels.data(), out,
                  reinterpret_cast<uint32_t*>(base + out.y * surface_->pitch + out.x * 4),
                  surface_->pitch / 4);
    return;
  }
  // Row by row through a small buffer, so that no second window-sized picture is ever held.
  for (int y = out.y; y < out.Bottom(); ++y) {
    scaler_.Scale(fb.pixels.data(), {out.x, y, out.w, 1}, convert_.data(), out.w);
    SDL_ConvertPixels(out.w, 1, SDL_PIXELFORMAT_ARGB8888, convert_.data(), out.w * 4,
                      surface_->format->format, base + y * surface_->pitch + out.x * bpp,
                      surface_->pitch);
  }
}

void SdlDisplay::PresentX11(const Framebuffer& fb, const std::vector<Rect>& changed) {
  const Rect& p = scaler_.Picture();
  std::vector<Rect> outs;
  if (whole_window_stale_) {
    int w = 0, h = 0;
    x11_.WindowSize(&w, &h);
    // The bars: above and below, then left and right of the picture.
    x11_.FillBlack({0, 0, w, p.y});
    x11_.FillBlack({0, p.Bottom(), w, h - p.Bottom()});
    x11_.FillBlack({0, p.y, p.x, p.h});
    x11_.FillBlack({p.Right(), p.y, w - p.Right(), p.h});
    outs.push_back(p);
    whole_window_stale_ = false;
  } else {
    for (const Rect& r : changed) outs.push_back(scaler_.Cover(r));
  }
  // In strips of about 256 kB, so that nothing near the window's size is ever held here.
  constexpr int kStripPixels = 1 << 16;
  for (const Rect& out : outs) {
    if (out.Empty()) continue;
    const int rows = std::max(1, kStripPixels / out.w);
    convert_.resize(static_cast<size_t>(out.w) * std::min(rows, out.h));
    for (int y = out.y; y < out.Bottom(); y += rows) {
      const Rect strip{out.x, y, out.w, std::min(rows, out.Bottom() - y)};
      scaler_.Scale(fb.pixels.data(), strip, convert_.data(), out.w);
      x11_.Put(convert_.data(), out.w, strip);
    }
  }
  x11_.Flush();
}

void SdlDisplay::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  if (x11_.Attached()) {
    PresentX11(fb, changed);
    return;
  }
  if (surface_ == nullptr) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  SDL_LockSurface(surface_);
  if (whole_window_stale_) {
    Draw(fb, scaler_.Picture());
  } else {
    for (const Rect& r : changed) {
      const Rect out = scaler_.Cover(r);
      if (out.Empty()) continue;
      Draw(fb, out);
      rects.push_back({out.x, out.y, out.w, out.h});
    }
  }
  SDL_UnlockSurface(surface_);
  if (whole_window_stale_) {
    SDL_UpdateWindowSurface(window_);
    whole_window_stale_ = false;
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
}

}  // namespace toolkit::sdl
