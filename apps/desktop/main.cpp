// Vandrel: picks the SDL backend, builds the program and runs it.
#include "backends/sdl/sdl_backend.h"
#include "shell/program.h"

int main() {
  toolkit::sdl::SdlBackend backend;
  Program program(backend);
  if (!program.Start()) return 1;
  program.Run();
  return 0;
}
