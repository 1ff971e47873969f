#pragma once
#include <cstdint>
#include <vector>

#include "toolkit/rect.h"

struct SDL_Window;

namespace toolkit::sdl {

// Puts pixels straight into an X11 window, with no picture of the window's size on our side:
// the X server keeps what is shown. The window surface SDL would give instead is as large as the
// desktop (33 MB at 3840 x 2160) and all of it would sit in our memory.
class X11Presenter {
 public:
  X11Presenter() = default;
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;
  ~X11Presenter() { Detach(); }

  // False when the window is not an X11 one, or its pixels are not 8-bit red, green and blue
  // in a 32-bit word; the caller then draws some other way.
  bool Attach(SDL_Window* window);
  void Detach();
  bool Attached() const { return display_ != nullptr; }

  // The window's size in pixels, as the X server has it now.
  bool WindowSize(int* w, int* h) const;
  // Fills a window rectangle with black.
  void FillBlack(const Rect& r);
  // Shows rows of 0x00RRGGBB pixels (pitch in pixels) at the window rectangle r.
  void Put(const uint32_t* pixels, int pitch, const Rect& r);
  // Sends everything put so far.
  void Flush();

 private:
  void* display_ = nullptr;  // ::Display*
  unsigned long window_ = 0;
  void* visual_ = nullptr;  // ::Visual*
  int depth_ = 0;
  void* gc_ = nullptr;  // ::GC
};

}  // namespace toolkit::sdl
