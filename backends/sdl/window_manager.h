#pragma once

namespace toolkit::sdl {

// Whether the X server has a window manager to answer a full-screen request. Without one
// (a bare X server, a kiosk, Xvfb) SDL would wait for an answer in vain before showing anything.
// True when it cannot tell.
bool X11HasWindowManager();

}  // namespace toolkit::sdl
