#pragma once
#include <memory>
#include <string>

#include "toolkit/backend.h"
#include "backends/web/web_audio.h"
#include "backends/web/web_clock.h"
#include "backends/web/web_display.h"
#include "backends/web/web_input.h"
#include "backends/web/web_pads.h"
#include "backends/web/web_touch.h"

namespace toolkit::web {

// The browser as the game's machine: the page's clock, its canvas, keyboard, mouse, fingers and
// pads, Web Audio and the page's file system. Waiting gives the thread back to the browser (the
// build unwinds the game's stack for it), so the page stays alive between events and due timers.
class WebBackend : public Backend {
 public:
  // folder: the program folder in the page's file system (the sounds lie there).
  WebBackend(std::string folder, WebClock::Mode clock_mode);
  ~WebBackend() override;

  uint64_t NowMs() const override { return clock_.NowMs(); }
  bool SetupDisplay(std::string* error) override;
  void RestoreDisplay() override;
  std::optional<InputEvent> WaitEvent(uint64_t deadline_ms) override;
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed) override;
  // The page draws the canvas once per display refresh whatever the game presents (WebDisplay),
  // so the game presents as soon as something changed and never wakes only to present.
  int FramePeriodMs() const override { return 0; }
  void Pause(int ms) override { clock_.PassMs(ms); }
  void ReadKeyboard(KeyboardState& state) override;
  void ReadPads(PadSeats& seats) override { pads_.Read(seats); }
  void Rumble(int seat) override { pads_.Rumble(seat); }
  AudioDevice& Audio() override { return audio_; }
  TextRasterizer& Text() override { return *text_; }
  std::string ProgramFolder() const override { return folder_; }
  void ReportFatal(const std::string& message) override;

  // The page's clock, for the test build's page to move when it is manual.
  WebClock& clock() { return clock_; }
  const WebDisplay& display() const { return display_; }
  // What a touch does is the program's to say.
  void SetTouchPlanner(TouchPlanner planner) { touch_.SetPlanner(std::move(planner)); }

 private:
  std::string folder_;
  WebClock clock_;
  WebDisplay display_;
  WebInput input_;
  WebPads pads_{input_};
  WebTouch touch_{input_};
  WebAudioDevice audio_;
  std::unique_ptr<TextRasterizer> text_;
};

}  // namespace toolkit::web
