/*
 * Runs a relay room on this machine, between the connection's send function and the local round.
 * Enter clears the room's flags and scores and asks the relay for a room. Receive routes each
 * message: RoomState feeds seats, scores, host settings and the board and prompt, and RoundStart
 * becomes a start that waits on the clock sync for its countdown moment. Tick, the round's
 * after_advance and the heartbeat timer carry inputs, hashes, RoundOver and heartbeats back out.
 * Leave, LinkClosed and a relay Close all end in Out.
 */
#include "game/online_room.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <type_traits>
#include <utility>
#include <variant>

#include "game/module2.h"
#include "game/round_hash.h"
#include "menus/menu_panel.h"
#include "model/sounds.h"

namespace {

std::string Code(const net::RoomCode& code) { return std::string(code.begin(), code.end()); }

}  // namespace

// The prompt asks PromptKey first through room_keys, and PromptKey takes every key while in a
// room, so Form3's own Space, Esc and R handling runs only after the room is left.
OnlineRoom::OnlineRoom(Parts parts, OnlineRound::Options options)
    : parts_(parts),
      timer_(parts.board.window.AddTimer(kRoomTickMs)),
      heartbeat_timer_(parts.board.window.AddTimer(kHeartbeatMs)),
      round_(parts.round, parts.keys, options) {
  timer_.on_tick = [this] { Tick(); };
  heartbeat_timer_.on_tick = [this] { SendHeartbeat(); };
  round_.after_advance = [this] { Flush(); };
  parts_.prompt.room_keys = [this](int key) { return PromptKey(key); };
  // The board never has the keys for long, but whatever reaches it is the prompt's.
  parts_.board.window.on_key_press = [this](int key) { parts_.prompt.KeyPress(key); };
  parts_.board.window.on_pad_button = [this](toolkit::PadButton b) {
    parts_.prompt.PadButtonPress(b);
  };
}

void OnlineRoom::Enter(const Entry& entry, SendFn send) {
  // An earlier room is left quietly (no note, as why is empty) before every per-room flag below is
  // cleared.
  if (InRoom()) Out("");
  send_ = std::move(send);
  watching_ = entry.kind == Entry::Kind::kWatch;
  riders_asked_ = entry.riders;
  ready_sent_ = false;
  relay_round_on_ = false;
  round_over_sent_ = false;
  ready_wanted_ = false;
  settings_sent_.reset();
  pending_start_.reset();
  before_countdown_.clear();
  state_.reset();
  sync_ = {};
  last_beat_.reset();
  // A room counts its own rounds won, the same on every machine.
  for (int p = 1; p <= 4; ++p) {
    parts_.round.round.PlayerOf(p).Score = 0;
    parts_.round.form1.ScoreLabel(p).SetText("0");
  }
  // Hello goes before the room request, and a spectator joins by code asking for 0 riders.
  Send(net::Hello{net::kProtocolVersion, watching_ ? net::Role::kSpectator : net::Role::kPlayer});
  switch (entry.kind) {
    case Entry::Kind::kCreate:
      Send(net::CreateRoom{entry.riders});
      break;
    case Entry::Kind::kJoin:
      Send(net::JoinRoom{entry.code, entry.riders});
      break;
    case Entry::Kind::kWatch:
      Send(net::JoinRoom{entry.code, 0});
      break;
  }
  SendHeartbeat();
  heartbeat_timer_.SetEnabled(true);
  timer_.SetInterval(kRoomTickMs);
  timer_.SetEnabled(true);
}

void OnlineRoom::Send(const net::Message& message) {
  // send_ is null once Out has run, so anything sent after leaving is dropped.
  if (send_) send_(message);
}

void OnlineRoom::Receive(const net::Message& message) {
  if (!InRoom()) return;
  // While a RoundStart waits for its countdown, inputs and seat leavings are held back and
  // replayed by StartCountdown after round_.Begin, so they land in the round that Begin sets up.
  if (pending_start_ && (std::holds_alternative<net::Input>(message) ||
                         std::holds_alternative<net::InputBatch>(message) ||
                         std::holds_alternative<net::SeatLeft>(message))) {
    before_countdown_.push_back(message);
    return;
  }
  std::visit(
      [this](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, net::RoomState>) {
          OnRoomState(m);
        } else if constexpr (std::is_same_v<T, net::RoundStart>) {
          OnRoundStart(m);
        } else if constexpr (std::is_same_v<T, net::Input>) {
          round_.Remote(m);
        } else if constexpr (std::is_same_v<T, net::InputBatch>) {
          for (const net::Input& input : m.inputs) round_.Remote(input);
        } else if constexpr (std::is_same_v<T, net::Heartbeat>) {
          // Each beat heard feeds the clock sync and is kept to be echoed in the next beat;
          // because it may make the sync known, a waiting start is retried here.
          sync_.Add(m, NowUs());
          last_beat_ = m;
          last_beat_at_us_ = NowUs();
          WaitForCountdown();
        } else if constexpr (std::is_same_v<T, net::SeatLeft>) {
          // For whoever compares the machines' rounds: the step each lost the rider at.
          if (round_.SeatLeft(m.seat, m.step))
            std::cerr << "vandrel: player " << int(m.seat) << " left at step " << m.step << "\n";
          parts_.note.Show("Player " + std::to_string(m.seat) + " left the room" +
                           (m.step != 0 ? " at step " + std::to_string(m.step) : ""));
        } else if constexpr (std::is_same_v<T, net::OutOfStep>) {
          std::cerr << "vandrel: out of step at step " << m.step << ": machine "
                    << int(m.machine) << " has " << HashText(m.got) << ", expected "
                    << HashText(m.expected) << "\n";
          parts_.note.Show("out of step at step " + std::to_string(m.step));
        } else if constexpr (std::is_same_v<T, net::Close>) {
          Out(m.text.empty() ? "The relay closed the room" : "The relay: " + m.text);
        }
      },
      message);
}

void OnlineRoom::OnRoomState(const net::RoomState& state) {
  state_ = state;
  // The relay ends its round once every machine told its end, and asks for readiness again.
  const bool anyone_ready = std::any_of(state.seats.begin(), state.seats.end(), [](const auto& s) {
    return s.machine != net::kComputerSeat && s.ready;
  });
  // The relay's round is over here once this machine sent its RoundOver (a spectator sends none)
  // and no human seat is still ready; a Space pressed meanwhile only set ready_wanted_, and its
  // Ready goes out now.
  if (relay_round_on_ && (round_over_sent_ || watching_) && !anyone_ready) {
    relay_round_on_ = false;
    if (ready_wanted_) {
      ready_wanted_ = false;
      Send(net::Ready{true});
    }
  }
  // The room's scores as of its last round's end: a spectator or a latecomer counts on from
  // them. A round still ridden here counts its own end (the same, when all is in step).
  if (!relay_round_on_ && !round_.Active()) {
    for (int p = 1; p <= 4; ++p) {
      const auto score = static_cast<int16_t>(state.scores[p - 1]);
      parts_.round.round.PlayerOf(p).Score = score;
      parts_.round.form1.ScoreLabel(p).SetText(std::to_string(score));
    }
  }
  // The host's settings rule the room: the host tells the relay its own.
  std::optional<uint8_t> host;
  // The host is the lowest machine number among connected human seats: with machines 2 and 5
  // connected, it is 2; with none, host stays empty and matches no machine.
  for (const net::Seat& seat : state.seats)
    if (seat.machine != net::kComputerSeat && seat.connected)
      host = std::min<uint8_t>(host.value_or(seat.machine), seat.machine);
  const GameSettings& mine = parts_.settings;
  const net::RoomSettings wanted{static_cast<uint8_t>(mine.SpeedInterval), mine.AiLevel,
                                 mine.ComputerRiders};
  // settings_sent_ keeps the same settings from going out again on each RoomState until the
  // relay's state shows them, and nothing is sent while a round runs here.
  if (host == state.you && state.settings != wanted && settings_sent_ != wanted &&
      !round_.Active()) {
    settings_sent_ = wanted;
    Send(net::Settings{wanted});
  }
  if (!round_.Active()) ShowRoom();
}

void OnlineRoom::ShowRoom() {
  if (!state_) return;
  OnlineRound::Seats seats{};
  for (const net::Seat& seat : state_->seats) {
    // seat.player counts from 1, so it must be 1 to 4 to index the plan.
    OnlineRound::SeatPlan& plan = seats[seat.player - 1];
    plan.machine = seat.machine;
    if (seat.machine == net::kComputerSeat) {
      plan.kind = OnlineRound::SeatKind::kComputer;
    } else {
      plan.kind = seat.machine == state_->you ? OnlineRound::SeatKind::kHere
                                              : OnlineRound::SeatKind::kRemote;
    }
  }
  round_.Seat(seats, state_->settings.ai_level);
  parts_.board.Show(*state_);
  parts_.board.window.Move(RoomBoard::kLeft, RoomBoard::kTop);
  Form3& prompt = parts_.prompt;
  if (!prompt.GS_Timer.Enabled()) {
    prompt.Label1.SetText(PromptText());
  }
  // The prompt shown last has the keys.
  if (!prompt.window.Visible() && !parts_.round.form1.Runner.Enabled())
    menus::ShowInsteadOf(prompt.window, parts_.start_menu);
}

// Called only by ShowRoom, after its check that state_ is set, because the count below reads it.
std::string OnlineRoom::PromptText() const {
  if (watching_) return "Watching: the round starts soon";
  if (ready_sent_) return "Waiting for the others";
  // With riders_asked_ 2 and one seat held by this machine, the text reads "Only 1 of 2 seated:
  // Space when ready".
  const auto seated = std::count_if(state_->seats.begin(), state_->seats.end(),
                                    [&](const net::Seat& s) { return s.machine == state_->you; });
  // Fewer seats were free than this machine brings riders: the first ride.
  if (seated < riders_asked_)
    return "Only " + std::to_string(seated) + " of " + std::to_string(riders_asked_) +
           " seated: Space when ready";
  return "Room " + Code(state_->code) + ": Space when ready";
}

// Returning true for every key in a room keeps Form3 from restarting the countdown or leaving on
// its own.
bool OnlineRoom::PromptKey(int key) {
  if (!InRoom()) return false;
  if (key == Form3::kEsc) {
    Leave();
  } else if (key == Form3::kSpace && !watching_ && !ready_sent_ && state_) {
    ready_sent_ = true;
    if (relay_round_on_) {
      ready_wanted_ = true;
    } else {
      Send(net::Ready{true});
    }
    parts_.prompt.Label1.SetText("Waiting for the others");
  }
  // Nothing else of the prompt's works in a room: a round starts when the relay says.
  return true;
}

void OnlineRoom::OnRoundStart(const net::RoundStart& start) {
  // A newer start replaces one still waiting, and the messages held for the old one are dropped.
  pending_start_ = start;
  before_countdown_.clear();
  relay_round_on_ = true;
  round_over_sent_ = false;
  ready_wanted_ = false;
  WaitForCountdown();
}

void OnlineRoom::WaitForCountdown() {
  if (!pending_start_) return;
  // Without a clock sync the start cannot be placed in local time, so the room tick tries again.
  if (!sync_.Known()) {
    timer_.SetInterval(kRoomTickMs);
    return;
  }
  countdown_at_ms_ = sync_.ToLocal(pending_start_->start_time_us) / 1000;
  const uint64_t now = NowMs();
  if (countdown_at_ms_ <= now) {
    StartCountdown();
  } else {
    // The room's timer ticks first at that very moment.
    timer_.SetInterval(static_cast<int>(std::min<uint64_t>(countdown_at_ms_ - now, 60'000)));
  }
}

void OnlineRoom::StartCountdown() {
  if (!pending_start_ || !state_) return;
  const net::RoundStart start = *pending_start_;
  // Cleared before the replay below, or Receive would hold the replayed messages back again.
  pending_start_.reset();
  timer_.SetInterval(kRoomTickMs);
  ShowRoom();
  // The local moment the countdown ends: its start plus net::kCountdownUs, in milliseconds.
  const uint64_t countdown_end = countdown_at_ms_ + net::kCountdownUs / 1000;
  round_.Begin(countdown_end, state_->settings.speed_interval_ms, start.start_step);
  for (const net::Message& early : std::exchange(before_countdown_, {})) Receive(early);
  parts_.board.Hide();
  if (!parts_.prompt.window.Visible()) menus::ShowInsteadOf(parts_.prompt.window, parts_.start_menu);
  parts_.prompt.StartCountdown();
  ready_sent_ = false;
}

void OnlineRoom::AfterRound() {
  if (!round_.Active()) return;
  round_.End();
  ShowRoom();
}

void OnlineRoom::Tick() {
  if (!InRoom()) {
    timer_.SetEnabled(false);
    return;
  }
  const uint64_t now = NowMs();
  WaitForCountdown();
  // Runner steps the round while it runs; after its end the going back and the rings are here.
  if (round_.Active() && !parts_.round.form1.Runner.Enabled()) round_.Advance(now);
  Flush();
}

void OnlineRoom::Flush() {
  if (!InRoom()) return;
  std::vector<net::Input> inputs = round_.TakeOutgoing();
  // Inputs go out in chunks of at most net::kMaxBatchInputs: kMaxBatchInputs + 1 of them make one
  // InputBatch, then one plain Input.
  for (size_t at = 0; at < inputs.size(); at += net::kMaxBatchInputs) {
    const size_t n = std::min<size_t>(net::kMaxBatchInputs, inputs.size() - at);
    if (n == 1) {
      Send(inputs[at]);
    } else {
      Send(net::InputBatch{{inputs.begin() + static_cast<std::ptrdiff_t>(at),
                            inputs.begin() + static_cast<std::ptrdiff_t>(at + n)}});
    }
  }
  if (!watching_) {
    for (const net::StateHash& hash : round_.TakeHashes()) Send(hash);
    if (std::optional<net::RoundOver> over = round_.TakeRoundOver()) {
      Send(*over);
      // OnRoomState waits for this before it counts the relay's round as over.
      round_over_sent_ = true;
      last_round_over_ = over;
      char hash[17];
      std::snprintf(hash, sizeof hash, "%016" PRIx64, over->final_hash);
      std::cerr << "vandrel: round over at step " << over->step << ", final hash " << hash << "\n";
    }
  }
}

void OnlineRoom::SendHeartbeat() {
  net::Heartbeat beat;
  const uint32_t confirmed = round_.Confirmed();
  beat.confirmed_step = std::min(confirmed, parts_.round.round.Steps);
  beat.sent_us = NowUs();
  if (last_beat_) {
    beat.echo_sent_us = last_beat_->sent_us;
    beat.echo_received_us = last_beat_at_us_;
  }
  Send(beat);
}

void OnlineRoom::Leave() {
  if (!InRoom()) return;
  // Sent before Out, which clears send_ and would drop it.
  Send(net::Close{net::CloseReason::kNormal, "left the room"});
  Out("");
}

void OnlineRoom::LinkClosed(const std::string& why) {
  if (!InRoom()) return;
  Out(why.empty() ? "The relay is gone" : "The relay is gone: " + why);
}

// Everything the room held is dropped; a running round has its timers and loop stopped before
// round_.End, and then the prompt, arena and board return to their state outside a room.
void OnlineRoom::Out(const std::string& why) {
  send_ = nullptr;
  timer_.SetEnabled(false);
  heartbeat_timer_.SetEnabled(false);
  pending_start_.reset();
  before_countdown_.clear();
  state_.reset();
  Form1& form1 = parts_.round.form1;
  if (round_.Active()) {
    // The round stops where it stands, as the abort spot stops one.
    form1.Runner.SetEnabled(false);
    parts_.round.cycle.step.StopLoop();
    for (int p = 1; p <= 4; ++p) form1.CrashTimer(p).SetEnabled(false);
    form1.Warten.SetEnabled(false);
    round_.End();
  }
  Form3& prompt = parts_.prompt;
  prompt.GS_Timer.SetEnabled(false);
  prompt.Load();
  Module2::ResetArena(form1);
  parts_.board.Hide();
  // The start menu shows before the prompt hides, so the arena is not left without a panel.
  parts_.start_menu.Show();
  if (prompt.window.Visible()) prompt.window.Hide();
  if (!why.empty()) {
    std::cerr << "vandrel: " << why << "\n";
    parts_.note.Show(why);
  }
}
