#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
  audio_ = std::make_unique<SdlAudioDevice>();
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

bool SdlBackend::SetupDisplay(std::string* error) { return display_->Open(error); }

void SdlBackend::RestoreDisplay() {
  display_->Close();
  events_.Reset();
}

bool SdlBackend::NextSdlEvent(uint64_t deadline_ms, SDL_Event& e) {
  // SDL waits in whole milliseconds and may wake a little late; so it waits only until shortly
  // before the deadline, and a precise sleep covers the rest. A due step is then never late by
  // more than the scheduler's own delay.
  constexpr uint64_t kFineWaitUs = 1500;
  for (;;) {
    int got = 0;
    const uint64_t deadline_us = deadline_ms == kNoDeadline ? UINT64_MAX : deadline_ms * 1000;
    const uint64_t now_us = NowUs();
    if (deadline_ms == kNoDeadline) {
      got = SDL_WaitEvent(&e);
    } else if (now_us >= deadline_us) {
      got = SDL_PollEvent(&e);
      if (got == 0) return false;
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
    if (got != 0) return true;
  }
}

std::optional<InputEvent> SdlBackend::Translate(const SDL_Event& e) {
  const TranslatedEvent t =
      events_.Translate(e, {display_->offset_x(), display_->offset_y(), display_->OwnsFocus()});
  switch (t.request) {
    case WindowRequest::kNone:
      break;
    case WindowRequest::kTakeFocus:
      SDL_SetWindowInputFocus(display_->window());
      break;
    case WindowRequest::kRefit:
      if (!display_->Refit()) {
        ReportFatal("the screen cannot be drawn: " + std::string(SDL_GetError()));
        InputEvent quit;
        quit.type = InputEvent::Type::Quit;
        return quit;
      }
      break;
  }
  return t.event;
}

std::optional<InputEvent> SdlBackend::WaitEvent(uint64_t deadline_ms) {
  SDL_Event e;
  while (NextSdlEvent(deadline_ms, e)) {
    if (std::optional<InputEvent> ev = Translate(e)) return ev;
  }
  return std::nullopt;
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
  const Uint8* keys =
      display_->IsOpen() && events_.has_focus() ? SDL_GetKeyboardState(&count) : nullptr;
  FillKeyboardState(keys, count, state.data());
}

AudioDevice& SdlBackend::Audio() { return *audio_; }
TextRasterizer& SdlBackend::Text() { return *text_; }

void SdlBackend::ReportFatal(const std::string& message) {
  std::fprintf(stderr, "vandrel: %s\n", message.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vandrel", message.c_str(), nullptr);
}

}  // namespace platform::sdl
