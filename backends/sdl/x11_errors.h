#pragma once

namespace toolkit::sdl {

// Keeps one harmless X error from ending the game. To wake its own event wait, SDL sends the
// game's window an event over a second X connection; when that event reaches the server after
// the window was destroyed (a close request does just that), the server answers with BadWindow,
// and Xlib's default handler, which sees it when SDL closes that connection, ends the program
// with exit code 1. That one error is dropped; every other goes to the handler that was in
// place before. Installing it twice installs it once.
void IgnoreLateWakeupErrors();

}  // namespace toolkit::sdl
