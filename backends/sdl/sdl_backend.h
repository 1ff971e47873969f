#pragma once
#include <chrono>
#include <memory>

#include "toolkit/backend.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_pads.h"

namespace toolkit::sdl {

class SdlAudioDevice;
class SdlDisplay;

// The real machine through SDL2: the clock, the game window (SdlDisplay), pointer and key events,
// the keyboard's state, the pads and sound; text is the baked text every backend shares.
class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  uint64_t NowMs() const override;
  bool SetupDisplay(std::string* error) override;
  void RestoreDisplay() override;
  std::optional<InputEvent> WaitEvent(uint64_t deadline_ms) override;
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed) override;
  int FramePeriodMs() const override;
  void Pause(int ms) override;
  void ReadKeyboard(KeyboardState& state) override;
  void ReadPads(PadSeats& seats) override { pads_.Read(seats); }
  PadSeat ReadPad(int seat) override { return pads_.ReadSeat(seat); }
  void Rumble(int seat) override { pads_.Rumble(seat); }
  AudioDevice& Audio() override;
  TextRasterizer& Text() override;
  std::string ProgramFolder() const override { return folder_; }
  void ReportFatal(const std::string& message) override;
  // The desktop's WebSocket client; its network thread wakes the loop with an SDL user event.
  std::unique_ptr<NetLink> OpenLink(const std::string& host, uint16_t port,
                                    const std::string& path, std::string* error) override;

 private:
  // Microseconds since the backend started; the game's clock is this in whole milliseconds.
  uint64_t NowUs() const;
  // SDL's next event into e; false once deadline_ms has passed with none.
  bool NextSdlEvent(uint64_t deadline_ms, SDL_Event& e);
  // The game's input event for e, if any, after the window did what e asks of it.
  std::optional<InputEvent> Translate(const SDL_Event& e);

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<SdlDisplay> display_;
  std::unique_ptr<SdlAudioDevice> audio_;
  std::unique_ptr<TextRasterizer> text_;
  std::string folder_;
  EventTranslator events_;
  SdlPads pads_;
  // The SDL event type that says a link has events; 0 when SDL had none to give.
  uint32_t link_event_type_ = 0;
};

}  // namespace toolkit::sdl
