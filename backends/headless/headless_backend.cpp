#include "backends/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/baked_text.h"
#include "backends/headless/headless_audio.h"
#include "backends/headless/png_writer.h"

namespace toolkit::headless {

HeadlessBackend::HeadlessBackend(std::string folder, bool with_audio, bool with_display)
    : folder_(std::move(folder)),
      with_display_(with_display),
      audio_(std::make_unique<HeadlessAudioDevice>(
          clock_, with_audio ? HeadlessAudioDevice::Presence::kDevice
                             : HeadlessAudioDevice::Presence::kNoDevice)),
      text_(std::make_unique<BakedTextRasterizer>()) {}

HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::SetupDisplay(std::string* error) {
  if (!with_display_) {
    if (error != nullptr) *error = "no display can be opened: none is attached";
    return false;
  }
  display_open_ = true;
  return true;
}

std::optional<InputEvent> HeadlessBackend::WaitEvent(uint64_t deadline_ms) {
  if (!events_.empty()) {
    InputEvent ev = events_.front();
    events_.pop_front();
    return ev;
  }
  // With no input scripted and nothing scheduled, a real machine would sleep for ever; a test
  // that gets here would spin instead, so it stops at once and says why.
  if (deadline_ms == kNoDeadline) {
    std::fprintf(stderr, "headless backend: waiting for input that no test will send\n");
    std::abort();
  }
  // Nothing to wait for but time: the clock jumps to the deadline.
  if (deadline_ms > clock_.NowMs()) clock_.SetMs(deadline_ms);
  return std::nullopt;
}

void HeadlessBackend::Present(const Framebuffer& fb, const std::vector<Rect>&) {
  if (!display_open_) return;
  presented_ = &fb;
  ++presents_;
}

void HeadlessBackend::ReadKeyboard(KeyboardState& state) {
  ++keyboard_reads_;
  state = keys_;
}

AudioDevice& HeadlessBackend::Audio() { return *audio_; }
HeadlessAudioDevice& HeadlessBackend::audio() { return *audio_; }

bool HeadlessBackend::SavePng(const std::string& path) const {
  return WritePng(path, presented().pixels.data(), Framebuffer::kWidth, Framebuffer::kHeight);
}

}  // namespace toolkit::headless
