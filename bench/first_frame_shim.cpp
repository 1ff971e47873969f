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
  static auto next =
      Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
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

// The X11 path puts the picture in strips and flushes once it is all sent: the first flush after
// a put is the first frame. (Xlib's own types are left opaque here.)
namespace {
bool put_pixels = false;
}  // namespace

extern "C" int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int src_x,
                         int src_y, int dst_x, int dst_y, unsigned w, unsigned h) {
  static auto next =
      Next<int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned)>(
          "XPutImage");
  put_pixels = true;
  return next(display, drawable, gc, image, src_x, src_y, dst_x, dst_y, w, h);
}

extern "C" int XFlush(void* display) {
  static auto next = Next<int (*)(void*)>("XFlush");
  int result = next(display);
  if (put_pixels) ReportOnce();
  return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  next(renderer);
  ReportOnce();
}
