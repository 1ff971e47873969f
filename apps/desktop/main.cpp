// Vandrel: picks the SDL backend, builds the program and runs it. With --verify-replay it rides
// replay files again on the headless backend instead, with no window and no sound.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_backend.h"
#include "shell/program.h"
#include "shell/verify_replays.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--verify-replay") {
    const std::vector<std::string> files(argv + 2, argv + argc);
    if (files.empty()) {
      std::cerr << "usage: " << argv[0] << " --verify-replay FILE...\n";
      return 2;
    }
    toolkit::headless::HeadlessBackend backend(".", /*with_audio=*/false,
                                               /*with_display=*/false);
    return shell::VerifyReplays(backend, files, std::cout);
  }
  toolkit::sdl::SdlBackend backend;
  Program program(backend);
  if (!program.Start()) return 1;
  program.Run();
  return 0;
}
