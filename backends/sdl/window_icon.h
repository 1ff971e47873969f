#pragma once

struct SDL_Window;

namespace toolkit::sdl {

// Gives the window the game's icon (the same motif as the desktop entry's): four trails on the
// black arena and a crash ring.
void SetWindowIcon(SDL_Window* window);

}  // namespace toolkit::sdl
