// Preloaded into the real game by the benchmark report: prints, once, the wall-clock time at
// which the first frame reaches the display, so the report can tell start to first frame.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;

namespace {

bool reported = false;

void ReportOnce() {
  if (reported) return;
  reported = true;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::fprintf(stderr, "first-frame-ns %lld\n",
               static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
}

template <class Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int n) {
  static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  int result = next(window, rects, n);
  ReportOnce();
  return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  int result = next(window);
  ReportOnce();
  return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  next(renderer);
  ReportOnce();
}
