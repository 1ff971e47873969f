/*
 * Implements the test backend. WaitEvent hands out scripted input first, then one pending link
 * wake, and otherwise jumps the manual clock to the deadline so the scheduled step runs at once.
 * Present only records which framebuffer was shown, and SavePng writes whatever presented()
 * returns. Links come from a test's opener when one is set; they wake the loop through a flag
 * guarded by link_mutex_, which both WaitEvent and WaitForLinks read.
 */
#include "backends/headless/headless_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "toolkit/baked_text.h"
#include "backends/headless/headless_audio.h"
#include "backends/headless/png_writer.h"
#if VANDREL_DESKTOP_LINKS
#include "backends/beast/beast_link.h"
#endif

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
    // error may be null, in which case only the false result reports the missing display.
    if (error != nullptr) *error = "no display can be opened: none is attached";
    return false;
  }
  display_open_ = true;
  return true;
}

std::optional<InputEvent> HeadlessBackend::WaitEvent(uint64_t deadline_ms) {
  // Scripted events always come before a link wake, so a test's queued input is consumed in order
  // even while links are busy.
  if (!events_.empty()) {
    InputEvent ev = events_.front();
    events_.pop_front();
    return ev;
  }
  {
    std::lock_guard<std::mutex> lock(link_mutex_);
    if (link_wake_) {
      // Clearing the flag makes any number of WakeForLinks calls since the last wait yield a
      // single LinkActivity.
      link_wake_ = false;
      return InputEvent{InputEvent::Type::LinkActivity};
    }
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
  // Only the address is kept, so the caller's framebuffer must outlive later presented() and
  // SavePng calls, which see its contents as they are then.
  presented_ = &fb;
  ++presents_;
}

void HeadlessBackend::ReadKeyboard(KeyboardState& state) {
  ++keyboard_reads_;
  state = keys_;
}

std::unique_ptr<NetLink> HeadlessBackend::OpenLink(const std::string& host, uint16_t port,
                                                   const std::string& path, std::string* error) {
  if (link_opener_) return link_opener_(host, port, path, error);
#if VANDREL_DESKTOP_LINKS
  // The link's own thread runs the callback, which reaches the loop through WakeForLinks.
  return beast::OpenLink(host, port, path, [this] { WakeForLinks(); });
#else
  return Backend::OpenLink(host, port, path, error);
#endif
}

void HeadlessBackend::WakeForLinks() {
  {
    std::lock_guard<std::mutex> lock(link_mutex_);
    link_wake_ = true;
  }
  link_woken_.notify_all();
}

bool HeadlessBackend::WaitForLinks(int timeout_ms) {
  std::unique_lock<std::mutex> lock(link_mutex_);
  // The predicate returns true at once if a wake is already pending and ignores spurious wakeups.
  // It does not clear the flag, so the next WaitEvent still delivers the LinkActivity.
  return link_woken_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [this] { return link_wake_; });
}

AudioDevice& HeadlessBackend::Audio() { return *audio_; }
HeadlessAudioDevice& HeadlessBackend::audio() { return *audio_; }

bool HeadlessBackend::SavePng(const std::string& path) const {
  // Before the first Present this writes blank_, the all-black frame.
  return WritePng(path, presented().pixels.data(), Framebuffer::kWidth, Framebuffer::kHeight);
}

}  // namespace toolkit::headless
