#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/baked_text.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_keymap.h"

namespace platform::sdl {

SdlBackend::SdlBackend() : display_(std::make_unique<SdlDisplay>()) {
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  if (char* base = SDL_GetBasePath()) {
    folder_ = base;
    SDL_free(base);
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  } else {
    folder_ = ".";
  }
  // Opened with the screen: without one, the screen's message comes first and alone.
  audio_ = std::make_unique<SdlAudioDevice>(/*open_now=*/false);
  text_ = std::make_unique<BakedTextRasterizer>();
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
  if (!display_->Open(error)) return false;
  audio_->Open();
  return true;
}

void SdlBackend::RestoreDisplay() {
  display_->Close();
  has_focus_ = true;
  button_held_ = false;
}

namespace {

// Short enough that the box, one line per row, fits a screen of 640 pixels.
constexpr size_t kMessageBoxColumns = 56;

// The message in lines of at most `columns` characters, broken at spaces where there are any.
std::string WrapLines(const std::string& message, size_t columns) {
  std::string out;
  size_t line = 0;
  size_t i = 0;
  while (i < message.size()) {
    size_t end = message.find(' ', i);
    if (end == std::string::npos) end = message.size();
    std::string word = message.substr(i, end - i);
    while (word.size() > columns) {  // a word longer than a line is cut
      if (line > 0) out += '\n';
      out += word.substr(0, columns);
      word.erase(0, columns);
      line = columns;
    }
    if (line > 0 && line + 1 + word.size() > columns) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
    i = end + 1;
  }
  return out;
}

// The character code of a key press, as the prompt expects it: 32 Space, 27 Esc, 13 Enter.
int CharCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return 32;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      break;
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
    const uint64_t deadline_us = deadline_ms == kNoDeadline ? UINT64_MAX : deadline_ms * 1000;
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
    // Window positions are mapped through the scaling; those in the black bars are dropped.
    auto inside = [](int x, int y) { return Framebuffer::kBounds.Contains(x, y); };
    switch (e.type) {
      case SDL_QUIT:
        ev.type = InputEvent::Type::Quit;
        return ev;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            ev.type = InputEvent::Type::Quit;
            return ev;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            has_focus_ = true;
            break;
          case SDL_WINDOWEVENT_SHOWN:
            // Mapped again (after a switch of virtual terminal, say): with nobody to hand the
            // keyboard back, the game asks for it.
            if (display_->OwnsFocus()) SDL_SetWindowInputFocus(display_->window());
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            has_focus_ = false;
            // Its release goes to another window: end the press here, where no label is, so
            // that a held scroll bar stops and nothing is clicked.
            if (button_held_) {
              button_held_ = false;
              ev.type = InputEvent::Type::MouseUp;
              ev.x = ev.y = -1;
              return ev;
            }
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            // The borders are ours to paint too; the screen itself is drawn anew on Expose.
            if (!display_->Refit()) {
              ReportFatal("the screen cannot be drawn: " + std::string(SDL_GetError()));
              ev.type = InputEvent::Type::Quit;
              return ev;
            }
            ev.type = InputEvent::Type::Expose;
            return ev;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        display_->ToScreen(e.motion.x, e.motion.y, &ev.x, &ev.y);
        if (!inside(ev.x, ev.y)) break;
        ev.type = InputEvent::Type::MouseMove;
        return ev;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // A release outside still ends the press; a press outside is dropped.
        display_->ToScreen(e.button.x, e.button.y, &ev.x, &ev.y);
        if (e.type == SDL_MOUSEBUTTONDOWN && display_->OwnsFocus() && !has_focus_)
          SDL_SetWindowInputFocus(display_->window());  // a click takes the keyboard back
        if (e.type == SDL_MOUSEBUTTONDOWN && !inside(ev.x, ev.y)) break;
        if (e.type == SDL_MOUSEBUTTONUP && !button_held_) break;
        button_held_ = e.type == SDL_MOUSEBUTTONDOWN;
        ev.type =
            e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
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
      default:
        break;
    }
  }
}

int SdlBackend::FramePeriodMs() const { return display_->FramePeriodMs(); }

void SdlBackend::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  display_->Present(fb, changed);
}

void SdlBackend::Pause(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

void SdlBackend::ReadKeyboard(KeyboardState& state) {
  SDL_PumpEvents();
  // Without the focus SDL may keep keys "held": read all keys as up until it returns.
  int count = 0;
  const Uint8* keys = display_->IsOpen() && has_focus_ ? SDL_GetKeyboardState(&count) : nullptr;
  FillKeyboardState(keys, count, state.data());
}

AudioDevice& SdlBackend::Audio() { return *audio_; }
TextRasterizer& SdlBackend::Text() { return *text_; }

void SdlBackend::ReportFatal(const std::string& message) {
  std::fprintf(stderr, "vandrel: %s\n", message.c_str());
  // SDL turns these signals into quit events that nobody reads while the box waits: they end
  // the program at once again, as the player or the system means them to.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  const std::string wrapped = WrapLines(message, kMessageBoxColumns);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vandrel", wrapped.c_str(), nullptr);
}

}  // namespace platform::sdl
