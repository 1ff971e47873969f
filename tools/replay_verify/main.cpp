// vandrel_verify FILE...: `vandrel --verify-replay` without the SDL game around it, for builds
// that have no SDL: the browser build makes it a Node program (vandrel_verify.js), so that the
// same replays are ridden again by WebAssembly and their hashes compared with the desktop's.
#include <iostream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "shell/verify_replays.h"

int main(int argc, char** argv) {
  const std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) {
    std::cerr << "usage: " << argv[0] << " FILE...\n";
    return 2;
  }
  toolkit::headless::HeadlessBackend backend(".", /*with_audio=*/false, /*with_display=*/false);
  return shell::VerifyReplays(backend, files, std::cout);
}
