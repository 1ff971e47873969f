// Vandrel: picks the SDL backend, builds the program and runs it.
#include "platform/sdl/sdl_backend.h"
#include "shell/program.h"

int main() {
  platform::sdl::SdlBackend backend;
  Program program(backend);
  if (!program.Start()) return 1;
  program.Run();
  return 0;
}
