#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/rect.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// The game window on the desktop: one borderless full-screen window at the desktop's own
// resolution showing the 800 x 600 screen. Where the window is at least the screen's size but
// less than twice it, the frame goes straight into the window's own surface, centred in black
// borders (only the changed rectangles, no GPU context, little memory); otherwise a renderer
// scales it: up by a whole factor, or down to fit a smaller desktop. The desktop's mode is
// never changed.
class SdlDisplay {
 public:
  SdlDisplay() = default;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay() { Close(); }

  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // After the window was exposed or resized: borders painted anew and the screen centred again.
  // False when the window can no longer be drawn.
  bool Refit();
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed);

  SDL_Window* window() const { return window_; }
  // Where the screen's top-left corner lies in the window, for pointer positions (the scaled
  // path converts them itself, so these stay 0 there).
  int offset_x() const { return offset_x_; }
  int offset_y() const { return offset_y_; }
  // No window manager runs: nobody else will give the window the keyboard focus.
  bool OwnsFocus() const { return owns_focus_; }
  int FramePeriodMs() const { return frame_period_ms_; }

 private:
  bool FitSurface();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the direct path
  int offset_x_ = 0;
  int offset_y_ = 0;
  bool whole_window_stale_ = false;   // the borders changed too: the next present sends it all
  SDL_Renderer* renderer_ = nullptr;  // the scaled path
  SDL_Texture* texture_ = nullptr;
  bool owns_focus_ = false;
  int frame_period_ms_ = 16;
};

}  // namespace platform::sdl
