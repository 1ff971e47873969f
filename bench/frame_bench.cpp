// One full composited frame of the game window, and what the loop costs while nothing happens.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "backends/headless/headless_backend.h"
#include "shell/program.h"

namespace {

std::string BenchFolder() {
  auto dir = std::filesystem::temp_directory_path() / "vandrel-bench";
  std::filesystem::create_directories(dir);
  return dir.string();
}

void BM_ComposeFullFrame(benchmark::State& state) {
  toolkit::headless::HeadlessBackend backend(BenchFolder());
  Program program(backend);
  program.Start();
  program.RunFor(0);
  toolkit::Framebuffer fb;
  for (auto _ : state) {
    program.screen.InvalidateAll();
    auto rects = program.screen.Compose(fb);
    benchmark::DoNotOptimize(rects.data());
    benchmark::DoNotOptimize(fb.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeFullFrame)->Unit(benchmark::kMicrosecond);

// One second of the program waiting in its start state: every timer tick and frame it costs.
void BM_IdleSecond(benchmark::State& state) {
  toolkit::headless::HeadlessBackend backend(BenchFolder());
  Program program(backend);
  program.Start();
  program.RunFor(5000);
  for (auto _ : state) program.RunFor(1000);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleSecond)->Unit(benchmark::kMicrosecond);

}  // namespace
