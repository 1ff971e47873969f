/*
 * Runs several game programs, one per Machine, against an in-process relay hub on a simulated
 * clock that moves 1 ms per Run step. Sim is handed to the hub, so the hub's Send and Close calls
 * land in a machine's down Pipe, and each program's outgoing messages go into that machine's up
 * Pipe; both pipes hold frames until their network delay has passed. Each Run step delivers due up
 * frames to the hub, ticks it, delivers due down frames, presses scripted keys and runs every
 * program for one millisecond. After a round, MergedLog, Replay and OwnTurns compare the machines
 * with a headless replay and measure their own turns. The first machine added opens the room, and
 * later ones join through its code.
 */
#include "tools/online_table/online_sim.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "game/round_hash.h"
#include "game/round_playback.h"
#include "input/steering.h"

namespace online_sim {

namespace {

// What a WebSocket adds to each binary message: the header, and a machine's mask.
constexpr uint64_t kUpOverhead = 6;
// Server frames carry no mask, so only the 2-byte header is counted; the 6 above is that header
// plus the 4-byte mask a client must send.
constexpr uint64_t kDownOverhead = 2;
// Rollback work is summed per 16 ms bucket of a machine's clock: the milliseconds 32 to 47 all go
// to bucket 2.
constexpr uint64_t kFrameMs = 16;

// If mkdtemp fails, the system temp folder itself is used. Only files ending exactly in ".WAV" are
// copied, and skip_existing keeps any file already there.
std::filesystem::path MakeFolder(const std::filesystem::path& sounds) {
  // mkdtemp rewrites the XXXXXX inside this buffer, so the folder's path is read back from pattern
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-online.XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data()) != nullptr
                                     ? std::filesystem::path(pattern)
                                     : std::filesystem::temp_directory_path();
  if (!sounds.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(sounds))
      if (entry.path().extension() == ".WAV")
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::skip_existing);
  }
  return folder;
}

}  // namespace

// Jitter is only ever added, in [0, jitter] by modulo. The stall draw is compared in millionths: a
// stall_share of 0.01 stalls draws below 10000, about 1 frame in 100. With a 50 ms delay and 10 ms
// jitter, a frame is due 50000 to 60000 µs after now.
void Pipe::Push(std::vector<uint8_t> frame, uint64_t now_us, const Network& net,
                std::mt19937_64& random) {
  uint64_t delay_us = net.delay_ms * 1000;
  if (net.jitter_ms != 0) delay_us += random() % (net.jitter_ms * 1000 + 1);
  if (net.stall_share > 0 &&
      static_cast<double>(random() % 1'000'000) < net.stall_share * 1'000'000)
    delay_us += net.stall_ms * 1000;
  // In order: nothing overtakes what was sent before it.
  const uint64_t due = std::max(now_us + delay_us, last_due_us_);
  // A frame that stalled until 360000 µs holds back one sent 1 ms later and due at 61000; both
  // then come out at 360000, as on one TCP stream.
  last_due_us_ = due;
  queue_.push_back({due, std::move(frame)});
}

// The due times never decrease, so stopping at the first later frame misses none. Frames come out
// in the order they were pushed.
std::vector<std::vector<uint8_t>> Pipe::Due(uint64_t now_us) {
  std::vector<std::vector<uint8_t>> due;
  while (!queue_.empty() && queue_.front().due_us <= now_us) {
    due.push_back(std::move(queue_.front().bytes));
    queue_.pop_front();
  }
  return due;
}

// The comma expression sets the backend's clock to the offset before program is built on backend,
// so the program starts on that clock. This needs backend to be declared before program.
Machine::Machine(int n, const std::filesystem::path& folder, uint64_t clock_offset_ms)
    : number(n),
      backend(folder.string()),
      program((backend.clock().SetMs(clock_offset_ms), backend)),
      offset_ms(clock_offset_ms) {}

// One generator, seeded once, feeds the hub, both pipes of every machine and the scripts, so the
// draws each one gets depend on the order of the calls.
Sim::Sim(Network network, net::RoomSettings settings, uint64_t seed, std::filesystem::path sounds)
    : network_(network),
      settings_(settings),
      random_(seed),
      folder_(MakeFolder(sounds)),
      sounds_(sounds),
      hub_(relay::HubOptions{}, *this, [this] { return random_(); },
           [this](const std::string& line) { relay_log_.push_back(line); }) {}

// The machines, whose backends were given subfolders, are destroyed before the folder is removed.
// Errors on removal are ignored.
Sim::~Sim() {
  machines_.clear();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// An unknown id gives null, and the callers then drop the frame.
Machine* Sim::ById(relay::ConnectionId id) {
  for (auto& m : machines_)
    if (m->id == id) return m.get();
  return nullptr;
}

// Bytes are counted when the hub sends, before delivery. Frames to a closed or unknown machine are
// neither counted nor queued.
void Sim::Send(relay::ConnectionId to, std::span<const uint8_t> frame) {
  Machine* m = ById(to);
  if (m == nullptr || m->closed) return;
  m->bytes_received += frame.size() + kDownOverhead;
  m->down.Push({frame.begin(), frame.end()}, now_us_, network_, random_);
}

// The Close queues behind earlier frames, and the machine only counts as closed once Run delivers
// it. It is not added to bytes_received.
void Sim::Close(relay::ConnectionId who, net::CloseReason reason, const std::string& text) {
  Machine* m = ById(who);
  if (m == nullptr || m->closed) return;
  m->down.Push(net::Encode(net::Close{reason, text}), now_us_, network_, random_);
}

Machine& Sim::AddMachine(int riders) {
  const int n = static_cast<int>(machines_.size());
  // Each machine's clock far from the others' and from the relay's.
  const uint64_t offset_ms = 5'000'000ull * static_cast<uint64_t>(n + 1) + 777ull * n;
  // Machine 0 gets a 5,000,000 ms offset and machine 1 gets 10,000,777 ms.
  machines_.push_back(std::make_unique<Machine>(n, folder_ / std::to_string(n), offset_ms));
  std::filesystem::create_directories(folder_ / std::to_string(n));
  // Only regular files, the copied sounds, go into the machine's subfolder; the other machines'
  // subfolders are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(folder_))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), folder_ / std::to_string(n) / entry.path().filename(),
                                 std::filesystem::copy_options::skip_existing);
  Machine& m = *machines_.back();
  // One slot per player 1 to 4, indexed by m.number. A next_press_ of 0 means no press is
  // scheduled yet.
  held_.emplace_back(4);
  next_press_.emplace_back(4, 0);
  Program& program = m.program;
  // The rollback work is this thread's CPU time: the table's figures do not swell when other
  // work shares the machine.
  program.online_room.round().work_clock_us = [] {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000 + static_cast<uint64_t>(t.tv_nsec) / 1000;
  };
  program.Start();
  program.settings.SpeedInterval = settings_.speed_interval_ms;
  program.settings.AiLevel = settings_.ai_level;
  program.settings.ComputerRiders = settings_.computer_riders;
  // The start menu once the startup sound is over.
  program.RunFor(3000);
  // The offset is measured again after RunFor, because RunFor moved this machine's clock while
  // now_us_ stayed where it was.
  m.offset_ms = m.backend.NowMs() - now_us_ / 1000;
  m.id = next_id_++;
  OnlineRoom::Entry entry;
  entry.riders = static_cast<uint8_t>(riders);
  if (riders == 0) entry.kind = OnlineRoom::Entry::Kind::kWatch;
  std::string path = "/room";
  if (n > 0) {
    const auto& state = machines_.front()->program.online_room.State();
    // If the first machine has no room state, this one enters with the default entry on plain
    // "/room".
    if (state) {
      if (riders != 0) entry.kind = OnlineRoom::Entry::Kind::kJoin;
      entry.code = state->code;
      path += "/" + std::string(state->code.begin(), state->code.end());
    }
  }
  hub_.Open(m.id, "10.0.0." + std::to_string(n + 1), path, now_us_);
  // m is captured by reference. This holds because each Machine lives behind a unique_ptr and
  // keeps its address as machines_ grows.
  program.online_room.Enter(entry, [this, &m](const net::Message& message) {
    std::vector<uint8_t> frame = net::Encode(message);
    m.bytes_sent += frame.size() + kUpOverhead;
    m.up.Push(std::move(frame), now_us_, network_, random_);
  });
  // In when the room's state has come.
  for (int i = 0; i < 5000 && !program.online_room.State() && program.online_room.InRoom(); ++i)
    Run(1);
  return m;
}

// Up frames still in the pipe are skipped by Run from now on, and down frames are dropped once
// they come due.
void Sim::Drop(Machine& m) {
  m.closed = true;
  hub_.Closed(m.id, now_us_);
  m.program.online_room.LinkClosed("the connection was lost");
}

void Sim::EveryoneReady() {
  for (auto& m : machines_)
    if (!m->closed) m->backend.KeyPress(' ');
}

// Held keys are released when their hold time ends for every seat, even when not riding, so no key
// stays down between rounds.
void Sim::Press(Machine& m, uint64_t now_ms) {
  Program& program = m.program;
  const OnlineRound& round = program.online_room.round();
  const bool riding = round.Active() && program.form1.Runner.Enabled();
  for (int p = 1; p <= 4; ++p) {
    std::optional<Held>& held = held_[m.number][p - 1];
    if (held && now_ms >= held->until_ms) {
      m.backend.SetKey(held->code, false);
      held.reset();
    }
    if (!riding || round.seats()[p - 1].kind != OnlineRound::SeatKind::kHere) continue;
    uint64_t& next = next_press_[m.number][p - 1];
    // The first press comes period/2 plus [0, period) later: with a period of 200 ms, 100 to 299
    // ms after riding starts.
    if (next == 0) next = now_ms + script_->period_ms / 2 + random_() % script_->period_ms;
    if (held || now_ms < next) continue;
    // A turn across the way the rider goes, so that scripts seldom ride back into themselves.
    const uint8_t direction = program.round.PlayerOf(p).Direction;
    const bool across = direction == kRight || direction == kLeft;
    // A horizontal rider turns up or down, and any other turns right or left.
    const int slot = across ? (random_() % 2 ? KeyMod::kSlotUp : KeyMod::kSlotDown)
                            : (random_() % 2 ? KeyMod::kSlotRight : KeyMod::kSlotLeft);
    const uint8_t code = program.settings.KeysOf(round.LocalPlayerOf(p))[slot];
    m.backend.SetKey(code, true);
    held = Held{now_ms + script_->hold_ms, code};
    m.presses.push_back({now_ms, p, slot});
    const uint64_t third = script_->period_ms / 3;
    // The next press comes period - third + [0, 2·third] later: for a period of 200 ms, third is
    // 66, giving 134 to 266 ms.
    next = now_ms + script_->period_ms - third + random_() % (2 * third + 1);
  }
}

// Each millisecond runs in a fixed order: up frames into the hub, the hub's tick, down frames,
// then scripts and programs. With no delay or jitter, a relayed reply can reach a machine in the
// same millisecond.
void Sim::Run(uint64_t ms) {
  for (uint64_t i = 0; i < ms; ++i) {
    now_us_ += 1000;
    for (auto& m : machines_)
      for (auto& frame : m->up.Due(now_us_))
        if (!m->closed) {
          // Each frame read alone, as a relay with little to do reads them: its inputs go on at once.
          hub_.Receive(m->id, frame, now_us_);
          hub_.Flush();
        }
    hub_.Tick(now_us_);
    for (auto& m : machines_) {
      for (auto& frame : m->down.Due(now_us_)) {
        // Once a Close has been delivered, the rest of that machine's due frames are dropped.
        if (m->closed) break;
        net::Decoded decoded = net::Decode(frame);
        // Frames that do not decode are skipped.
        if (!decoded.message) continue;
        const bool close = std::holds_alternative<net::Close>(*decoded.message);
        m->program.online_room.Receive(*decoded.message);
        if (close) {
          m->closed = true;
          m->program.online_room.LinkClosed("");
        }
      }
    }
    for (auto& m : machines_) {
      const uint64_t now_ms = m->backend.NowMs();
      if (script_) Press(*m, now_ms);
      OnlineRound::Stats& stats = m->program.online_room.round().stats();
      // Only the rollback entries this millisecond appended are summed. They are charged to the 16
      // ms bucket of the machine's clock reading taken before the run.
      const size_t before = stats.rollback_us.size();
      m->program.RunFor(1);
      uint64_t work = 0;
      for (size_t k = before; k < stats.rollback_us.size(); ++k) work += stats.rollback_us[k];
      if (work != 0) m->frame_work_us[now_ms / kFrameMs] += work;
    }
  }
}

// A round is over once every open machine has seen its round active and then inactive. If every
// machine is closed, this returns true after the first millisecond. It returns false when max_ms
// runs out.
bool Sim::RunRound(uint64_t max_ms) {
  std::vector<bool> started(machines_.size(), false);
  for (uint64_t t = 0; t < max_ms; ++t) {
    Run(1);
    bool all_over = true;
    for (size_t i = 0; i < machines_.size(); ++i) {
      Machine& m = *machines_[i];
      if (m.closed) continue;
      const bool active = m.program.online_room.round().Active();
      if (active) started[i] = true;
      if (!started[i] || active) all_over = false;
    }
    if (all_over) return true;
  }
  return false;
}

// The header and step count come from the first machine that has a last round. Each machine adds
// only the changes of its own seats, up to that step count. The stable sort orders by step and
// then player, and keeps machine order for ties.
RoundLog MergedLog(const std::vector<std::unique_ptr<Machine>>& machines) {
  RoundLog merged;
  bool head = false;
  for (const auto& m : machines) {
    const std::optional<RoundLog>& log = m->program.round_watch.LastRound();
    if (!log) continue;
    if (!head) {
      merged = *log;
      merged.changes.clear();
      merged.final_hash = 0;
      head = true;
    }
    const OnlineRound::Seats& seats = m->program.online_room.round().seats();
    for (const RoundLog::HeldChange& change : log->changes)
      if (seats[change.player - 1].kind == OnlineRound::SeatKind::kHere &&
          change.step <= merged.steps)
        merged.changes.push_back(change);
  }
  std::stable_sort(merged.changes.begin(), merged.changes.end(), [](const auto& a, const auto& b) {
    return a.step != b.step ? a.step < b.step : a.player < b.player;
  });
  return merged;
}

// Replays headless without audio in its own temp folder. If Start reports a problem, out is
// returned as constructed. The inner block destroys the program and backend before their folder is
// removed.
Replayed Replay(const RoundLog& log) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-replay.XXXXXX").string();
  const std::filesystem::path folder =
      ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                           : std::filesystem::temp_directory_path();
  Replayed out;
  {
    toolkit::headless::HeadlessBackend backend(folder.string(), /*with_audio=*/false);
    Program program(backend);
    program.Start();
    program.form1.ST_Start.SetEnabled(false);
    program.round_cycle.step.quiet = true;
    RoundPlayback playback({program.round, program.form1, program.round_cycle,
                            program.computer_riders});
    if (playback.Start(log).empty()) {
      playback.PlayToEnd();
      out.hash = RoundHash(program.round, program.form1.arena);
      out.pixels.assign(program.form1.arena.Pixels().begin(), program.form1.arena.Pixels().end());
      for (int p = 1; p <= 4; ++p) out.scores[p - 1] = program.round.PlayerOf(p).Score;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return out;
}

// Example: a countdown ending at 10000 ms, a 50 ms interval and a press at 10120 give due = 120/50
// + 1 = 3. A press at 10100 also gives step 3, since step 2 has already run. Each player's cursor
// finds the first of that player's changes at or after due that holds the slot's bit, and moves
// past it so that no change counts twice. A miss counts as lost and restores the cursor.
TurnTiming OwnTurns(Machine& m) {
  TurnTiming timing;
  const std::optional<RoundLog>& log = m.program.round_watch.LastRound();
  if (!log) return timing;
  const OnlineRound& round = m.program.online_room.round();
  const uint64_t end = round.CountdownEndMs();
  const uint64_t interval = static_cast<uint64_t>(log->speed_interval_ms);
  const uint32_t last = std::min(log->steps, round.SettledAt());
  std::array<size_t, 4> cursor{};
  for (const Machine::Press& press : m.presses) {
    if (press.at_ms <= end) continue;
    // The first step due after the key went down: one due at that very moment has run already.
    const uint32_t due = static_cast<uint32_t>((press.at_ms - end) / interval + 1);
    if (due > last) continue;
    const uint8_t bit = DIModule::SlotBit(press.slot);
    size_t& at = cursor[press.player - 1];
    const size_t from = at;
    while (at < log->changes.size() &&
           (log->changes[at].player != press.player || log->changes[at].step < due ||
            (log->changes[at].held & bit) == 0))
      ++at;
    if (at == log->changes.size()) {
      ++timing.lost;
      at = from;
      continue;
    }
    timing.added.push_back(static_cast<int64_t>(log->changes[at].step) - due);
    ++at;
  }
  return timing;
}

// Takes index floor(p·n), clamped to n - 1: with 10 values, p = 0.5 gives index 5 and 0.99 gives
// 9. Empty input gives 0. The copy is sorted, not the caller's vector.
uint64_t Percentile(std::vector<uint64_t> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

}  // namespace online_sim
