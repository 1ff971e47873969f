#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/form3.h"
#include "game/online_round.h"
#include "game/room_board.h"
#include "menus/title_note.h"
#include "model/settings.h"
#include "net/clock_sync.h"
#include "net/protocol.h"
#include "toolkit/clock.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

// This machine in a room on the relay, as the game sees it: it speaks only in net::Messages,
// handed each one the relay sent (Receive) and sending through the function it is given, never a
// socket. The host's settings rule the room (a joiner plays by them and keeps its own); the
// prompt shows the room, Space (or a pad's A) says this machine is ready, and each round's
// countdown starts at the moment the relay names, on this machine's clock, its steps stepped by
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

  // How often a heartbeat goes out: on a timer of its own, in a round or not, so that the relay
  // never takes this machine (or spectator) for gone.
  static constexpr int kHeartbeatMs = 1000;
  // How often the room's timer looks at the clock while Runner does not.
  static constexpr int kRoomTickMs = 10;

  struct Parts {
    RoundParts round;
    OnlineRound::Keys keys;
    Form3& prompt;
    toolkit::Window& start_menu;
    const GameSettings& settings;  // this machine's: the host's rule the room
    RoomBoard& board;              // the room below the prompt; its window keeps the room's timer
    menus::TitleNote& note;        // what the panel says: a seat gone, out of step, the relay gone
  };

  explicit OnlineRoom(Parts parts, OnlineRound::Options options = {});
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

  // The round just ended is whole and the prompt is coming back (the round cycle's on_round_over,
  // after the round is kept).
  void AfterRound();

  bool InRoom() const { return send_ != nullptr; }
  const std::optional<net::RoomState>& State() const { return state_; }
  bool Watching() const { return watching_; }
  bool ReadySent() const { return ready_sent_; }
  const OnlineRound& round() const { return round_; }
  // The last round's end this machine told the relay: its last step and final hash. Each is also
  // written to stderr, where a round's players can compare them.
  const std::optional<net::RoundOver>& last_round_over() const { return last_round_over_; }
  OnlineRound& round() { return round_; }
  const net::ClockSync& clock_sync() const { return sync_; }

 private:
  uint64_t NowMs() const { return parts_.keys.clock.NowMs(); }
  uint64_t NowUs() const { return NowMs() * 1000; }
  void Send(const net::Message& message);
  void Tick();
  void Flush();
  void OnRoomState(const net::RoomState& state);
  void OnRoundStart(const net::RoundStart& start);
  // The countdown of the round start waiting, at its moment on this machine's clock: once the
  // relay's clock is known (a latecomer may hear the round start before its first heartbeat's
  // answer), and not before.
  void WaitForCountdown();
  void StartCountdown();
  void SendHeartbeat();
  bool PromptKey(int key);
  void ShowRoom();
  // What the prompt says between rounds.
  std::string PromptText() const;
  void Out(const std::string& why);

  Parts parts_;
  toolkit::Timer& timer_;
  toolkit::Timer& heartbeat_timer_;
  OnlineRound round_;
  SendFn send_;
  net::ClockSync sync_;
  std::optional<net::RoomState> state_;
  bool watching_ = false;
  uint8_t riders_asked_ = 1;
  bool ready_sent_ = false;
  // The relay's round runs until every machine has told its end; readiness waits for that.
  bool relay_round_on_ = false;
  bool round_over_sent_ = false;
  std::optional<net::RoundOver> last_round_over_;
  bool ready_wanted_ = false;
  std::optional<net::RoomSettings> settings_sent_;
  // A round start whose countdown has not begun: when, on this machine's clock.
  std::optional<net::RoundStart> pending_start_;
  // The inputs and seat notices of that round heard meanwhile (a latecomer's catch-up), in order.
  std::vector<net::Message> before_countdown_;
  uint64_t countdown_at_ms_ = 0;
  std::optional<net::Heartbeat> last_beat_;
  uint64_t last_beat_at_us_ = 0;
};
