// random_replays DIR [--rounds N] [--seed S] [--steps CAP]: rides N random rounds (random starts
// as the tournament draws them, 2 to 4 riders, keyboard riders steered by a seeded script,
// computer riders of every level) on the headless game and writes each one's replay file into
// DIR as round-NNN.vrp. The same seed writes the same files on every machine: the browser
// edition's tests verify them natively and in WebAssembly and compare the hashes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/tournament/random_rounds.h"
#include "tools/tournament/rider_arena.h"

namespace {

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s DIR [--rounds N] [--seed S] [--steps CAP]\n", program);
  return 2;
}

bool Number(const char* text, unsigned long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage(argv[0]);
  const std::filesystem::path folder = argv[1];
  unsigned long long rounds = 200, seed = 20261213, steps = 3000;
  for (int i = 2; i < argc; i += 2) {
    unsigned long long* value = !std::strcmp(argv[i], "--rounds") ? &rounds
                                : !std::strcmp(argv[i], "--seed") ? &seed
                                : !std::strcmp(argv[i], "--steps") ? &steps
                                                                     : nullptr;
    if (value == nullptr || i + 1 >= argc || !Number(argv[i + 1], *value)) return Usage(argv[0]);
  }
  if (rounds == 0 || rounds > 100000 || steps == 0 || steps > 1000000) return Usage(argv[0]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  tournament::RiderArena arena;
  tournament::RandomRounds draw(seed);
  for (unsigned long long n = 1; n <= rounds; ++n) {
    draw.RideNext(arena, static_cast<int>(steps));
    if (arena.LastReplay().empty()) {
      std::fprintf(stderr, "round %llu cannot be ridden again from its log: %s\n", n,
                   arena.program().round_cycle.step.tape().Problem().c_str());
      return 1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "round-%03llu.vrp", n);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(arena.LastReplay().data()),
              static_cast<std::streamsize>(arena.LastReplay().size()));
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
