#include "backends/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace toolkit::sdl {

namespace {

int FilterErrors(Display* display, XErrorEvent* error);

// The handler before this one, kept when this one is installed: the first call installs it.
XErrorHandler PreviousHandler() {
  static const XErrorHandler previous = XSetErrorHandler(&FilterErrors);
  return previous;
}

int FilterErrors(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const XErrorHandler previous = PreviousHandler();
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void IgnoreLateWakeupErrors() { PreviousHandler(); }

}  // namespace toolkit::sdl
