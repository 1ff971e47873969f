#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/ttf_text.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_manager.h"

namespace platform::sdl {

// Where the window is at least the screen's size but less than twice it, the frame goes straight
// into the window's own surface (only the changed rectangles, no GPU context, little memory);
// otherwise a renderer scales it: up by a whole factor, or down to fit a smaller desktop.
namespace {
// Window pixels the framebuffer's own rows can be copied into unchanged.
bool IsDirectFormat(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}
}  // namespace

struct SdlBackend::Display {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the direct path
  int offset_x = 0;                // where the 800 x 600 screen sits in the window (direct path)
  int offset_y = 0;
  bool whole_window_stale = false;  // the borders changed too: the next present sends it all
  SDL_Renderer* renderer = nullptr;  // the scaled path
  SDL_Texture* texture = nullptr;
  bool has_focus = true;
  bool own_focus = false;  // no window manager: the game takes the keyboard focus itself
  bool button_held = false;  // the left button went down on the screen and is not yet up
};

SdlBackend::SdlBackend() : display_(std::make_unique<Display>()) {
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  if (char* base = SDL_GetBasePath()) {
    folder_ = base;
    SDL_free(base);
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  } else {
    folder_ = ".";
  }
  audio_ = std::make_unique<SdlAudioDevice>();
  text_ = std::make_unique<TtfTextRasterizer>();
}

SdlBackend::~SdlBackend() {
  RestoreDisplay();
  audio_.reset();
  text_.reset();
  SDL_Quit();
}

uint64_t SdlBackend::NowUs() const {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start_)
                                   .count());
}

uint64_t SdlBackend::NowMs() const { return NowUs() / 1000; }

bool SdlBackend::SetupDisplay(std::string* error) {
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + SDL_GetError();
    RestoreDisplay();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display can be opened");
  // With no display server SDL falls back to drawing into memory, where nobody sees the game;
  // that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && asked == nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_SetError("no display server was found (is DISPLAY or WAYLAND_DISPLAY set?)");
    return fail("no display can be opened");
  }
  // Sharp pixels when the 800 x 600 screen is scaled up to the desktop.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Display& d = *display_;
  SDL_DisplayMode desktop{};
  if (driver != nullptr && std::strcmp(driver, "x11") == 0 && !X11HasWindowManager() &&
      SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    // Nobody to grant full screen: a borderless window as large as the desktop is the same.
    d.own_focus = true;
    d.window = SDL_CreateWindow("Vandrel", 0, 0, desktop.w, desktop.h,
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  } else {
    d.window = SDL_CreateWindow("Vandrel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                Framebuffer::kWidth, Framebuffer::kHeight,
                                SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                                    SDL_WINDOW_SKIP_TASKBAR);
  }
  if (d.window == nullptr) return fail("the game window cannot be opened");
  SetWindowIcon(d.window);
  int win_w = 0, win_h = 0;
  SDL_GetWindowSize(d.window, &win_w, &win_h);
  const int scale = std::min(win_w / Framebuffer::kWidth, win_h / Framebuffer::kHeight);
  const Uint32 format = SDL_GetWindowPixelFormat(d.window);
  // Asked only once the format is known to suit: a window that has handed out its surface may
  // not take a renderer any more.
  if (scale == 1 && IsDirectFormat(format)) FitSurface();
  if (d.surface == nullptr) {
    // No vsync: a due round step must never wait for the display.
    d.renderer = SDL_CreateRenderer(d.window, -1, 0);
    if (d.renderer == nullptr)
      d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (d.renderer == nullptr) return fail("the screen cannot be drawn");
    SDL_RenderSetLogicalSize(d.renderer, Framebuffer::kWidth, Framebuffer::kHeight);
    // Whole factors keep every pixel square; a desktop smaller than the screen shrinks it
    // rather than cutting part of the arena off.
    SDL_RenderSetIntegerScale(d.renderer, scale >= 1 ? SDL_TRUE : SDL_FALSE);
    // Shrunk with nearest sampling, whole rows and columns of trail would vanish; blended,
    // every trail stays visible.
    if (scale < 1) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    d.texture = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, Framebuffer::kWidth,
                                  Framebuffer::kHeight);
    if (d.texture == nullptr) return fail("the screen cannot be drawn");
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderPresent(d.renderer);
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(d.window), &mode) == 0 &&
      mode.refresh_rate > 0)
    frame_period_ms_ = 1000 / mode.refresh_rate;
  return true;
}

bool SdlBackend::FitSurface() {
  Display& d = *display_;
  // A resized window has a new surface; the old one must not be touched again.
  d.surface = SDL_GetWindowSurface(d.window);
  if (d.surface == nullptr || !IsDirectFormat(d.surface->format->format)) {
    d.surface = nullptr;
    return false;
  }
  d.offset_x = std::max(0, (d.surface->w - Framebuffer::kWidth) / 2);
  d.offset_y = std::max(0, (d.surface->h - Framebuffer::kHeight) / 2);
  SDL_FillRect(d.surface, nullptr, SDL_MapRGB(d.surface->format, 0, 0, 0));
  d.whole_window_stale = true;
  return true;
}

void SdlBackend::RestoreDisplay() {
  Display& d = *display_;
  if (d.texture != nullptr) SDL_DestroyTexture(d.texture);
  if (d.renderer != nullptr) SDL_DestroyRenderer(d.renderer);
  if (d.window != nullptr) SDL_DestroyWindow(d.window);
  bool had_video = d.window != nullptr || SDL_WasInit(SDL_INIT_VIDEO);
  d = Display{};
  if (had_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// The character code of a key press, as the prompt expects it: 32 Space, 27 Esc, 13 Enter.
int CharCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE: return 32;
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: break;
  }
  if (key.sym >= 33 && key.sym < 127) return key.sym;
  return 0;
}

}  // namespace

std::optional<InputEvent> SdlBackend::WaitEvent(uint64_t deadline_ms) {
  // SDL waits in whole milliseconds and may wake a little late; so it waits only until shortly
  // before the deadline, and a precise sleep covers the rest. A due step is then never late by
  // more than the scheduler's own delay.
  constexpr uint64_t kFineWaitUs = 1500;
  for (;;) {
    SDL_Event e;
    int got = 0;
    const uint64_t deadline_us =
        deadline_ms == kNoDeadline ? UINT64_MAX : deadline_ms * 1000;
    const uint64_t now_us = NowUs();
    if (deadline_ms == kNoDeadline) {
      got = SDL_WaitEvent(&e);
    } else if (now_us >= deadline_us) {
      got = SDL_PollEvent(&e);
      if (got == 0) return std::nullopt;
    } else {
      const uint64_t remaining = deadline_us - now_us;
      const uint64_t coarse_ms = remaining > kFineWaitUs ? (remaining - kFineWaitUs) / 1000 : 0;
      if (coarse_ms > 0) {
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(coarse_ms, 1u << 30)));
      } else {
        got = SDL_PollEvent(&e);
        if (got == 0) std::this_thread::sleep_for(std::chrono::microseconds(remaining));
      }
    }
    if (got == 0) continue;
    InputEvent ev;
    auto inside = [](int x, int y) {
      // Pointer positions in the black borders around the scaled screen are dropped.
      return x >= 0 && y >= 0 && x < Framebuffer::kWidth && y < Framebuffer::kHeight;
    };
    switch (e.type) {
      case SDL_QUIT: ev.type = InputEvent::Type::Quit; return ev;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: ev.type = InputEvent::Type::Quit; return ev;
          case SDL_WINDOWEVENT_FOCUS_GAINED: display_->has_focus = true; break;
          case SDL_WINDOWEVENT_SHOWN:
            // Mapped again (after a switch of virtual terminal, say): with nobody to hand the
            // keyboard back, the game asks for it.
            if (display_->own_focus) SDL_SetWindowInputFocus(display_->window);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            display_->has_focus = false;
            // Its release goes to another window: end the press here, where no label is, so
            // that a held scroll bar stops and nothing is clicked.
            if (display_->button_held) {
              display_->button_held = false;
              ev.type = InputEvent::Type::MouseUp;
              ev.x = ev.y = -1;
              return ev;
            }
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            // The borders are ours to paint too; the screen itself is drawn anew on Expose.
            if (display_->surface != nullptr && !FitSurface()) {
              ReportFatal("the screen cannot be drawn: " + std::string(SDL_GetError()));
              ev.type = InputEvent::Type::Quit;
              return ev;
            }
            ev.type = InputEvent::Type::Expose;
            return ev;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION:
        ev.x = e.motion.x - display_->offset_x;
        ev.y = e.motion.y - display_->offset_y;
        if (!inside(ev.x, ev.y)) break;
        ev.type = InputEvent::Type::MouseMove;
        return ev;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // A release outside still ends the press; a press outside is dropped.
        ev.x = e.button.x - display_->offset_x;
        ev.y = e.button.y - display_->offset_y;
        if (e.type == SDL_MOUSEBUTTONDOWN && display_->own_focus && !display_->has_focus)
          SDL_SetWindowInputFocus(display_->window);  // a click takes the keyboard back
        if (e.type == SDL_MOUSEBUTTONDOWN && !inside(ev.x, ev.y)) break;
        if (e.type == SDL_MOUSEBUTTONUP && !display_->button_held) break;
        display_->button_held = e.type == SDL_MOUSEBUTTONDOWN;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown
                                                : InputEvent::Type::MouseUp;
        return ev;
      case SDL_KEYDOWN:
        if (e.key.repeat != 0) break;
        if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT) != 0) {
          ev.type = InputEvent::Type::Quit;
          return ev;
        }
        ev.char_code = CharCode(e.key.keysym);
        if (ev.char_code == 0) break;
        ev.type = InputEvent::Type::KeyPress;
        return ev;
      default: break;
    }
  }
}

void SdlBackend::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  Display& d = *display_;
  constexpr int kPitch = Framebuffer::kWidth * 4;
  if (d.surface != nullptr) {
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    SDL_LockSurface(d.surface);
    for (const Rect& r : changed) {
      SDL_Rect dst{r.x + d.offset_x, r.y + d.offset_y, r.w, r.h};
      SDL_Rect clip{0, 0, d.surface->w, d.surface->h};
      if (!SDL_IntersectRect(&dst, &clip, &dst)) continue;
      for (int y = 0; y < dst.h; ++y) {
        const uint32_t* src =
            &fb.pixels[(dst.y - d.offset_y + y) * Framebuffer::kWidth + (dst.x - d.offset_x)];
        auto* row = reinterpret_cast<uint8_t*>(d.surface->pixels) +
                    (dst.y + y) * d.surface->pitch + dst.x * 4;
        std::memcpy(row, src, static_cast<size_t>(dst.w) * 4);
      }
      rects.push_back(dst);
    }
    SDL_UnlockSurface(d.surface);
    if (d.whole_window_stale) {
      SDL_UpdateWindowSurface(d.window);
      d.whole_window_stale = false;
    } else if (!rects.empty()) {
      SDL_UpdateWindowSurfaceRects(d.window, rects.data(), static_cast<int>(rects.size()));
    }
    return;
  }
  if (d.renderer == nullptr) return;
  for (const Rect& r : changed) {
    SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(d.texture, &sr, &fb.pixels[r.y * Framebuffer::kWidth + r.x], kPitch);
  }
  SDL_RenderClear(d.renderer);
  SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
  SDL_RenderPresent(d.renderer);
}

void SdlBackend::Pause(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

void SdlBackend::ReadKeyboard(KeyboardState& state) {
  state.fill(0);
  SDL_PumpEvents();
  // Without the focus SDL may keep keys "held": read all keys as up until it returns.
  if (display_->window == nullptr || !display_->has_focus) return;
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  FillKeyboardState(keys, count, state.data());
}

AudioDevice& SdlBackend::Audio() { return *audio_; }
TextRasterizer& SdlBackend::Text() { return *text_; }

void SdlBackend::ReportFatal(const std::string& message) {
  std::fprintf(stderr, "vandrel: %s\n", message.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vandrel", message.c_str(), nullptr);
}

}  // namespace platform::sdl
