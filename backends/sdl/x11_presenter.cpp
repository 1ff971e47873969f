/*
 * Draws straight into the game window's X11 drawable over the display connection SDL already
 * holds. Attach accepts only a 24- or 32-bit window whose masks match 0xFF0000, 0x00FF00 and
 * 0x0000FF, so the scaler's 32-bit words go out unconverted, and makes a GC whose foreground 0
 * paints black. FillBlack and Put then queue requests on that connection, Flush sends them, and
 * Detach frees the GC. Built without SDL's X11 driver, Attach always fails and every other call
 * does nothing.
 */
#include "backends/sdl/x11_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace toolkit::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
::Display* Dpy(void* d) { return static_cast<::Display*>(d); }
}  // namespace

bool X11Presenter::Attach(SDL_Window* window) {
  Detach();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    return false;
  const Visual* visual = attributes.visual;
  // Any other visual is refused, and the display then draws through SDL's window surface instead.
  if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF)
    return false;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  gc_ = XCreateGC(Dpy(display_), window_, 0, nullptr);
  // Under the masks checked above pixel value 0 is black, so FillBlack needs no colour lookup.
  XSetForeground(Dpy(display_), static_cast<GC>(gc_), 0);
  return true;
}

void X11Presenter::Detach() {
  // The display connection is SDL's: only what was made here is given back.
  if (gc_ != nullptr) XFreeGC(Dpy(display_), static_cast<GC>(gc_));
  display_ = nullptr;
  gc_ = nullptr;
  visual_ = nullptr;
}

bool X11Presenter::WindowSize(int* w, int* h) const {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(Dpy(display_), window_, &attributes) == 0) return false;
  *w = attributes.width;
  *h = attributes.height;
  return true;
}

void X11Presenter::FillBlack(const Rect& r) {
  if (r.Empty()) return;
  XFillRectangle(Dpy(display_), window_, static_cast<GC>(gc_), r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h));
}

void X11Presenter::Put(const uint32_t* pixels, int pitch, const Rect& r) {
  if (r.Empty()) return;
  // Xlib wraps the caller's buffer; pitch counts 32-bit pixels, so a strip 640 pixels wide has
  // rows 2560 bytes apart.
  XImage* image =
      XCreateImage(Dpy(display_), static_cast<Visual*>(visual_), depth_, ZPixmap, 0,
                   reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)),
                   static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), 32, pitch * 4);
  if (image == nullptr) return;
  // Our pixels are words in this machine's order; Xlib swaps them if the server's differs.
  image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  XPutImage(Dpy(display_), window_, static_cast<GC>(gc_), image, 0, 0, r.x, r.y,
            static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
}

// Sends the queued requests without waiting for the server to handle them.
void X11Presenter::Flush() { XFlush(Dpy(display_)); }

#else

bool X11Presenter::Attach(SDL_Window*) { return false; }
void X11Presenter::Detach() {}
bool X11Presenter::WindowSize(int*, int*) const { return false; }
void X11Presenter::FillBlack(const Rect&) {}
void X11Presenter::Put(const uint32_t*, int, const Rect&) {}
void X11Presenter::Flush() {}

#endif

}  // namespace toolkit::sdl
