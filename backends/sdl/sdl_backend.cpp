#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "toolkit/baked_text.h"
#if VANDREL_DESKTOP_LINKS
#include "backends/beast/beast_link.h"
#endif
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_keymap.h"

namespace toolkit::sdl {

SdlBackend::SdlBackend() : display_(std::make_unique<SdlDisplay>()) {
  SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  const Uint32 link_event = SDL_RegisterEvents(1);
  if (link_event != static_cast<Uint32>(-1)) link_event_type_ = link_event;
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
  // Pads already plugged in arrive as events, like those plugged in later.
  pads_.Open();
  return true;
}

void SdlBackend::RestoreDisplay() {
  pads_.Close();
  display_->Close();
  events_.Reset();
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

}  // namespace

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
  if (link_event_type_ != 0 && e.type == link_event_type_) {
    InputEvent ev;
    ev.type = InputEvent::Type::LinkActivity;
    return ev;
  }
  if (SdlPads::IsPadEvent(e)) return pads_.Handle(e);
  const TranslatedEvent t = events_.Translate(
      e, {[this](int wx, int wy, int* x, int* y) { display_->ToScreen(wx, wy, x, y); },
          display_->OwnsFocus()});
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

std::unique_ptr<NetLink> SdlBackend::OpenLink(const std::string& host, uint16_t port,
                                              const std::string& path, std::string* error) {
#if VANDREL_DESKTOP_LINKS
  if (link_event_type_ == 0) return Backend::OpenLink(host, port, path, error);
  const Uint32 type = link_event_type_;
  // SDL_PushEvent may be called from any thread.
  return beast::OpenLink(host, port, path, [type] {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  });
#else
  return Backend::OpenLink(host, port, path, error);
#endif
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

}  // namespace toolkit::sdl
