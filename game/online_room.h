#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/online_round.h"
#include "game/form3.h"
#include "game/room_board.h"
#include "menus/title_note.h"
#include "net/clock_sync.h"
#include "net/protocol.h"
#include "toolkit/clock.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

// This machine in a room on the relay, as the game sees it: it speaks only in net::Messages,
// handed each one the relay sent (Receive) and sending through the function it is given, never a
// socket. The host's settings rule the room; the prompt shows the room, Space (or a pad's A)
// says this machine is ready, and each round starts on the relay's clock, its steps stepped by
// OnlineRound. The link that carries the frames belongs to whoever opened it; it tells the room
// when it closed (LinkClosed).
class OnlineRoom {
 public:
  using SendFn = std::function<void(const net::Message&)>;

  // How this machine comes in.
  struct Entry {
    enum class Kind { kCreate, kJoin, kWatch };
    Kind kind = Kind::kCreate;
    net::RoomCode code{'A', 'A', 'A', 'A'};  // to join or watch
    uint8_t riders = 1;                      // 1 to 4: how many ride at this machine
  };

  // How often a heartbeat goes out, in and out of a round.
  static constexpr uint64_t kHeartbeatUs = 1'000'000;
  // How often the room's timer looks at the clock while no round runs.
  static constexpr int kRoomTickMs = 10;

  struct Parts {
    RoundParts round;
    OnlineRound::Keys keys;
    Form3& prompt;
    toolkit::Window& start_menu;
    const GameSettings& settings;  // this machine's: the host's rule the room
    const toolkit::Clock& clock;   // this machine's, in ms
    toolkit::Timer& timer;         // the room's own; nobody else's handler
    RoomBoard& board;              // the room beside the prompt
    menus::TitleNote& note;        // what the panel says: out of step, the relay gone
  };

  explicit OnlineRoom(Parts parts);
  OnlineRoom(const OnlineRoom&) = delete;
  OnlineRoom& operator=(const OnlineRoom&) = delete;

  // A link to the relay is open: the hello and the entry go out through send.
  void Enter(const Entry& entry, SendFn send);
  // A message from the relay, decoded.
  void Receive(const net::Message& message);
  // The link is gone, for this reason: said on the panel, and the start menu is back.
  void LinkClosed(const std::string& why);
  // Esc at the prompt: a close goes out, and the start menu is back.
  void Leave();

  bool InRoom() const { return send_ != nullptr; }
  const std::optional<net::RoomState>& State() const { return state_; }
  // Whether this machine is a spectator (it brings no riders).
  bool Watching() const;
  const OnlineRound& round() const { return round_; }
  OnlineRound& round() { return round_; }
  const net::ClockSync& clock_sync() const { return sync_; }
  // Called when the prompt is back after a round, for the link helper and tests.
  std::function<void()> on_round_over;

 private:
  uint64_t NowUs() const { return parts_.clock.NowMs() * 1000; }
  void Tick();
  void OnRoomState(const net::RoomState& state);
  void OnRoundStart(const net::RoundStart& start);
  void OnHeartbeat(const net::Heartbeat& beat);
  void SendHeartbeat(uint64_t now_us);
  void Ready();
  void ShowRoom();
  void Out(const std::string& why);

  Parts parts_;
  OnlineRound round_;
  SendFn send_;
  net::ClockSync sync_;
  std::optional<net::RoomState> state_;
  std::optional<net::RoundStart> pending_start_;  // its countdown not yet started
  bool ready_sent_ = false;
  uint64_t last_heartbeat_us_ = 0;
  std::optional<net::Heartbeat> last_received_beat_;
  uint64_t last_received_at_us_ = 0;
};
