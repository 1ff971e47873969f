#pragma once
#include <chrono>
#include <memory>

#include "platform/backend.h"

namespace platform::sdl {

// The real machine through SDL2: one borderless full-screen window at the desktop's own
// resolution showing the 800 x 600 screen scaled with nearest-neighbour sampling and black
// borders. The desktop's mode is never changed.
class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  uint64_t NowMs() const override;
  bool SetupDisplay(std::string* error) override;
  void RestoreDisplay() override;
  std::optional<InputEvent> WaitEvent(uint64_t deadline_ms) override;
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed) override;
  int FramePeriodMs() const override { return frame_period_ms_; }
  void Pause(int ms) override;
  void ReadKeyboard(KeyboardState& state) override;
  AudioDevice& Audio() override;
  TextRasterizer& Text() override;
  std::string ProgramFolder() const override { return folder_; }
  void ReportFatal(const std::string& message) override;

 private:
  // Microseconds since the backend started; the game's clock is this in whole milliseconds.
  uint64_t NowUs() const;
  // Takes the window's surface for the direct path, centres the screen in it and blackens the
  // borders; false when the surface is missing or not 32 bits a pixel.
  bool FitSurface();

  struct Display;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<Display> display_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TextRasterizer> text_;
  std::string folder_;
  int frame_period_ms_ = 16;
};

}  // namespace platform::sdl
