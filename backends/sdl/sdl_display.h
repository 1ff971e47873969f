#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/canvas.h"
#include "toolkit/rect.h"
#include "toolkit/sharp_scaler.h"
#include "backends/sdl/x11_presenter.h"

struct SDL_Window;
struct SDL_Surface;

namespace toolkit::sdl {

// The game window on the desktop: one borderless full-screen window at the desktop's own
// resolution showing the 800 x 600 screen as large as it fits, aspect kept, in black bars. Only
// the rectangles that changed are scaled, in software, and sent: on X11 straight to the server,
// elsewhere into the window's own surface. No GPU context is made, so a machine that renders in
// software pays for a few pixels a step rather than for the whole desktop. The desktop's mode
// is never changed.
class SdlDisplay {
 public:
  SdlDisplay() = default;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay() { Close(); }

  bool Open(std::string* error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // After the window was exposed or resized: bars painted anew and the picture fitted again.
  // False when the window can no longer be drawn.
  bool Refit();
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed);

  SDL_Window* window() const { return window_; }
  // The screen pixel under a window position (outside 800 x 600 where it falls in the bars).
  void ToScreen(int window_x, int window_y, int* x, int* y) const {
    scaler_.ToScreen(window_x, window_y, x, y);
  }
  // No window manager runs: nobody else will give the window the keyboard focus.
  bool OwnsFocus() const { return owns_focus_; }
  int FramePeriodMs() const { return frame_period_ms_; }

 private:
  bool Fit(std::string* error);
  bool FitSurface(std::string* error);
  // Scales the window rectangle out from the frame into the surface, or sends it to X11.
  void Draw(const Framebuffer& fb, const Rect& out);
  void PresentX11(const Framebuffer& fb, const std::vector<Rect>& changed);

  SDL_Window* window_ = nullptr;
  X11Presenter x11_;
  SDL_Surface* surface_ = nullptr;  // where X11 cannot be reached directly
  bool direct_ = false;             // the surface takes the frame's own pixels
  std::vector<uint32_t> convert_;   // otherwise, rows scaled here first, then converted;
                                    // for X11, a strip of rows on its way
  SharpScaler scaler_;
  bool whole_window_stale_ = false;  // the bars changed too: the next present sends it all
  bool owns_focus_ = false;
  int frame_period_ms_ = 16;
};

}  // namespace toolkit::sdl
