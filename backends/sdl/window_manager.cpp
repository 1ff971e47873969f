/*
 * Asks the X server, over a short-lived connection of its own, whether its root window names a
 * window in the _NET_SUPPORTING_WM_CHECK property.
 */
#include "backends/sdl/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace toolkit::sdl {

bool X11HasWindowManager() {
  ::Display* display = XOpenDisplay(nullptr);
  // Unable to ask: answers true, so the caller keeps its usual full-screen path.
  if (display == nullptr) return true;
  bool found = false;
  // A compliant window manager names its check window on the root window.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      found = count > 0;
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return found;
}

}  // namespace toolkit::sdl
