/*
 * Ties the page's parts into one backend. clock_ is declared before audio_, which keeps a
 * reference to it, and input_ before pads_ and touch_, which are built on it. SetupDisplay starts
 * the listeners only after the canvas opens, and RestoreDisplay stops them in reverse order before
 * closing it.
 */
#include "backends/web/web_backend.h"

#include <cstdio>

#include "backends/web/web_glue.h"
#include "toolkit/baked_text.h"

namespace toolkit::web {

WebBackend::WebBackend(std::string folder, WebClock::Mode clock_mode)
    : folder_(std::move(folder)),
      clock_(clock_mode),
      audio_(clock_),
      text_(std::make_unique<BakedTextRasterizer>()) {}

WebBackend::~WebBackend() = default;

bool WebBackend::SetupDisplay(std::string* error) {
  if (!display_.Open(error)) return false;
  input_.Start();
  pads_.Start();
  touch_.Start();
  return true;
}

void WebBackend::RestoreDisplay() {
  touch_.Stop();
  pads_.Stop();
  input_.Stop();
  display_.Close();
}

std::optional<InputEvent> WebBackend::WaitEvent(uint64_t deadline_ms) {
  for (;;) {
    // Queued input is returned first, even when the deadline has already passed.
    if (std::optional<InputEvent> ev = input_.Pop()) return ev;
    if (clock_.NowMs() >= deadline_ms) return std::nullopt;
    // The wait ends at the deadline or when a pushed event wakes it; the loop then checks the
    // queue again.
    clock_.WaitUntil(deadline_ms);
  }
}

void WebBackend::Present(const Framebuffer& fb, const std::vector<Rect>& changed) {
  display_.Present(fb, changed);
  touch_.Refresh();
}

void WebBackend::ReadKeyboard(KeyboardState& state) {
  if (display_.IsOpen()) {
    state = input_.keys();
    touch_.AddHeld(state);
  } else {
    // While the display is closed every key reads as up.
    state.fill(0);
  }
}

void WebBackend::ReportFatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  vandrel_report_fatal(message.c_str());
}

}  // namespace toolkit::web
