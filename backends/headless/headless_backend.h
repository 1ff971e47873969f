#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "toolkit/backend.h"
#include "backends/headless/manual_clock.h"

namespace toolkit::headless {

class HeadlessAudioDevice;

// The tests' machine: a manual clock that jumps to each deadline instead of sleeping, scripted
// mouse and keys, recorded sound, and the last presented framebuffer to read or save as PNG.
class HeadlessBackend : public Backend {
 public:
  // folder: the program folder (where the sounds and the configuration file are looked up).
  explicit HeadlessBackend(std::string folder, bool with_audio = true, bool with_display = true);
  ~HeadlessBackend() override;

  uint64_t NowMs() const override { return clock_.NowMs(); }
  bool SetupDisplay(std::string* error) override;
  void RestoreDisplay() override { display_open_ = false; }
  std::optional<InputEvent> WaitEvent(uint64_t deadline_ms) override;
  void Present(const Framebuffer& fb, const std::vector<Rect>& changed) override;
  // Frames as often as a 60 Hz display would show them.
  int FramePeriodMs() const override { return 16; }
  void Pause(int ms) override { clock_.AdvanceMs(static_cast<uint64_t>(ms)); }
  void ReadKeyboard(KeyboardState& state) override;
  void ReadPads(PadSeats& seats) override { seats = pads_; }
  void Rumble(int seat) override { rumbles_.push_back(seat); }
  AudioDevice& Audio() override;
  TextRasterizer& Text() override { return *text_; }
  std::string ProgramFolder() const override { return folder_; }
  void ReportFatal(const std::string& message) override { fatal_messages_.push_back(message); }
  // A real WebSocket client (tests against a relay on loopback), unless a test opens its own.
  std::unique_ptr<NetLink> OpenLink(const std::string& host, uint16_t port,
                                    const std::string& path, std::string* error) override;

  // Scripting.
  ManualClock& clock() { return clock_; }
  HeadlessAudioDevice& audio();
  void Push(const InputEvent& ev) { events_.push_back(ev); }
  void MouseMove(int x, int y) { Push({InputEvent::Type::MouseMove, x, y, 0}); }
  // A press and release at one point.
  void Click(int x, int y) {
    MouseMove(x, y);
    Push({InputEvent::Type::MouseDown, x, y, 0});
    Push({InputEvent::Type::MouseUp, x, y, 0});
  }
  void KeyPress(int char_code) { Push({InputEvent::Type::KeyPress, 0, 0, char_code}); }
  void CloseWindow() { Push({InputEvent::Type::Quit, 0, 0, 0}); }
  void Navigate(Nav nav) {
    InputEvent ev{InputEvent::Type::Navigate};
    ev.nav = nav;
    Push(ev);
  }
  void PressPadButton(int seat, PadButton button) {
    InputEvent ev{InputEvent::Type::PadButton};
    ev.button = button;
    ev.seat = seat;
    Push(ev);
  }
  // Seats or unseats a pad (seat 1 to 4) and tells the game, as a real pad coming or going does.
  void SeatPad(int seat, bool connected) {
    pads_[seat - 1] = {connected, 0};
    Push({InputEvent::Type::PadsChanged});
  }
  // The directions the pad in seat 1 to 4 holds now (NavBit of each).
  void HoldPad(int seat, uint8_t held) { pads_[seat - 1].held = held; }
  void SetKey(uint8_t code, bool down) { keys_[code] = down ? 0x80 : 0; }
  void ReleaseAllKeys() { keys_.fill(0); }

  // Links: a test may open its own instead of real ones (a scripted link), which then call
  // WakeForLinks as a real link's network thread does.
  using LinkOpener = std::function<std::unique_ptr<NetLink>(
      const std::string& host, uint16_t port, const std::string& path, std::string* error)>;
  void SetLinkOpener(LinkOpener opener) { link_opener_ = std::move(opener); }
  // Any thread: a link has events; the next WaitEvent hands the loop a LinkActivity.
  void WakeForLinks();
  // Blocks in real time, up to timeout_ms, until a link has woken the loop: the network is real
  // even when the game's clock is not. True when a wake is waiting.
  bool WaitForLinks(int timeout_ms);

  bool display_open() const { return display_open_; }
  int keyboard_reads() const { return keyboard_reads_; }
  int presents() const { return presents_; }
  // The last presented frame; all black before the first.
  const Framebuffer& presented() const { return presented_ != nullptr ? *presented_ : blank_; }
  const std::vector<std::string>& fatal_messages() const { return fatal_messages_; }
  // The seats rumbled, in order.
  const std::vector<int>& rumbles() const { return rumbles_; }
  // Writes the last presented frame as a PNG file (for looking at a failing test).
  bool SavePng(const std::string& path) const;

 private:
  std::string folder_;
  bool with_display_;
  bool display_open_ = false;
  ManualClock clock_;
  std::deque<InputEvent> events_;
  KeyboardState keys_{};
  PadSeats pads_{};
  std::vector<int> rumbles_;
  int keyboard_reads_ = 0;
  int presents_ = 0;
  const Framebuffer* presented_ = nullptr;
  Framebuffer blank_;
  std::unique_ptr<HeadlessAudioDevice> audio_;
  std::unique_ptr<TextRasterizer> text_;
  std::vector<std::string> fatal_messages_;
  LinkOpener link_opener_;
  std::mutex link_mutex_;
  std::condition_variable link_woken_;
  bool link_wake_ = false;
};

}  // namespace toolkit::headless
