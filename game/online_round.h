#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "game/round_history.h"
#include "game/round_log.h"
#include "game/round_parts.h"
#include "input/steering.h"
#include "net/protocol.h"
#include "toolkit/clock.h"
#include "toolkit/sound_channel.h"

// A round ridden online, by rollback. This machine's riders steer from its keys and pads exactly
// as offline, on the same step; the other machines' riders are guessed to hold what they last
// held. Every input, own or received, goes into the round's log before the step it belongs to,
// so the log is always the round as this machine knows it. An input that comes late and differs
// from the guess takes the round back to the step before it (RoundHistory) and rides it forward
// again at once, silently: the screen then shows only the corrected round, and a crash sound of a
// crash that did not happen is cut off.
//
// Steps follow the relay's clock: step n is due at the countdown's end plus n intervals. A
// machine never runs more than a window of steps past the last step for which it has every
// other machine's input; it waits instead. A machine says how far it is by its inputs: an
// input for step s tells that the machine's riders' inputs up to step s - 1 are all sent, and
// when none of its riders changed for a while it repeats one rider's slots to say so.
//
// While the round runs it is stepped here alone: Runner's ticks come here, the crash rings'
// frames go with the steps, and the wait before the prompt returns holds until the round's end
// can no longer change.
class OnlineRound {
 public:
  enum class SeatKind : uint8_t { kNone, kHere, kRemote, kComputer };
  struct SeatPlan {
    SeatKind kind = SeatKind::kNone;
    uint8_t machine = 0;  // a remote seat's machine
  };
  using Seats = std::array<SeatPlan, 4>;

  // What the round needs of this machine: the steering's keys and pads its riders are read
  // from, its clock (ms), and the crash sound's channel, to cut off a crash undone.
  struct Keys {
    const DIModule::Steering& steering;
    const toolkit::Clock& clock;
    toolkit::SoundChannel& derez_channel;
  };
  struct Options {
    // How far past the last step with every input known a machine may run: 120 steps, 600 ms
    // at the fastest pace, over the way to the relay and back at 150 ms each way with its
    // jitter; as far as the relay lets an input run ahead of its clock.
    uint32_t window_steps = 120;
    // After this long without an input of its own riders sent, a machine repeats one.
    uint32_t progress_ms = 50;
    // Late inputs are gathered and the round goes back for them at most once this often, a
    // display's frame: back once to the earliest, rather than once for each.
    uint32_t frame_ms = 16;
  };
  static constexpr uint32_t kNoStep = std::numeric_limits<uint32_t>::max();

  OnlineRound(RoundParts parts, Keys keys, Options options);
  OnlineRound(const OnlineRound&) = delete;
  OnlineRound& operator=(const OnlineRound&) = delete;

  // The game seated for the room: players, brains, names. The relay gives the computer riders
  // the players after the machines'; a computer seat below a machine's seat (which the game's
  // seating cannot ride: computer riders come after the others) would stay empty.
  void Seat(const Seats& seats, uint8_t ai_level);
  const Seats& seats() const { return seats_; }

  // The countdown is about to start: the arena and the riders as before any round, the round
  // stepped from here on. countdown_end_ms: when the countdown ends on this machine's clock;
  // start_step: the steps already played, ridden quietly as soon as it ends.
  void Begin(uint64_t countdown_end_ms, int16_t speed_interval_ms, uint32_t start_step);
  // Back to the game offline: the timers are the round cycle's again.
  void End();
  bool Active() const { return active_; }

  // Another machine's input, or one of this machine's own echoed back (ignored).
  void Remote(const net::Input& input);
  // The seat's machine left: its rider is out from this step on (0: between rounds). False when
  // it changes nothing here (no such rider in the round, or the round's end already final).
  bool SeatLeft(uint8_t seat, uint32_t step);

  // Steps due by now, with any going back that late inputs asked for first.
  void Advance(uint64_t now_ms);
  // Called at the end of every Advance, for what it has to tell to go out at once.
  std::function<void()> after_advance;
  // What the rollback work is timed with (µs); the steady clock unless set (the impairment
  // table sets the thread's CPU time, which a busy machine does not swell).
  std::function<uint64_t()> work_clock_us;
  // What this machine has to tell: its riders' inputs since the last call.
  std::vector<net::Input> TakeOutgoing();
  // The last step for which every other machine's inputs are known (kNoStep with no others).
  uint32_t Confirmed() const;
  // The round has ended and nothing can change that any more.
  bool Final() const { return final_; }
  // Hashes of the confirmed state at each multiple of the hash interval, not yet taken, none
  // ahead of the room's clock. Once the round's end is taken no more come: its final hash
  // stands for the steps ridden out past the clock.
  std::vector<net::StateHash> TakeHashes();
  // The step from which the round rode out as offline, no input changing it (kNoStep: not yet).
  uint32_t SettledAt() const { return settled_at_; }
  // When the countdown ends on this machine's clock: step n is due n intervals later.
  uint64_t CountdownEndMs() const { return countdown_end_ms_; }
  // The round's end once final and its rings run out, once: at once, also when the round rode
  // out far ahead of the room's clock.
  std::optional<net::RoundOver> TakeRoundOver();

  bool Here(int p) const { return seats_[p - 1].kind == SeatKind::kHere; }
  // This machine's own seats ride on its own player 1, 2, ... keys and pads, in player order:
  // a machine seated as player 2 alone steers it with its player 1 keys.
  int LocalPlayerOf(int p) const {
    int local = 1;
    for (int q = 1; q < p; ++q) local += Here(q) ? 1 : 0;
    return local;
  }

  // What the impairment table measures.
  struct Stats {
    std::vector<uint32_t> rollback_depths;  // steps taken back each time
    std::vector<uint64_t> rollback_us;      // time of each going back and riding forward
    std::vector<uint64_t> rollback_at_ms;   // when each was, on this machine's clock
    uint64_t rollbacks = 0;
    uint64_t waits = 0;                     // Advances that held a due step back
  };
  const Stats& stats() const { return stats_; }
  Stats& stats() { return stats_; }

 private:
  bool Remote(int p) const { return seats_[p - 1].kind == SeatKind::kRemote; }
  uint32_t DueStep(uint64_t now_ms) const;
  bool Settled() const;
  // The rider was out before step s began, in the round as played, with nothing yet to take
  // the round back before s: an input of its for s changes nothing.
  bool OutBefore(int p, uint32_t s) const;
  uint64_t WorkNowUs() const;
  void LiveStep();
  void Rollback();
  void AfterStep();
  void CheckEnd();
  // Inserts a change into the log in order of step, then player.
  void InsertChange(const RoundLog::HeldChange& change);
  bool RingsGrowing() const;
  // The crash rings of an ended round, a frame an interval, once its end is final.
  void RunOutRings(uint64_t now_ms);
  void SayProgress(uint64_t now_ms);

  RoundParts parts_;
  Keys keys_;
  Options options_;
  Seats seats_{};
  std::optional<RoundHistory> history_;
  bool active_ = false;
  bool begun_ = false;
  bool final_ = false;
  bool round_over_taken_ = false;
  uint64_t countdown_end_ms_ = 0;
  int interval_ms_ = 12;
  uint32_t start_step_ = 0;
  // The last slots each rider holds in the log, and the inputs received for steps not yet played.
  std::array<uint8_t, 4> log_held_{};
  std::array<std::vector<std::pair<uint32_t, uint8_t>>, 4> pending_{};
  // How far each remote seat's inputs are known, and which seats have left.
  std::array<uint32_t, 4> known_through_{};
  std::array<bool, 4> left_{};
  uint32_t rollback_from_ = kNoStep;
  // The furthest step ridden: where a going back rides to again.
  uint32_t reached_ = 0;
  // When the round last went back (this machine's clock), and whether it has this round.
  uint64_t last_rollback_ms_ = 0;
  bool rolled_back_ = false;
  // The step each rider went out at, in the round as it now stands (kNoStep: riding).
  std::array<uint32_t, 4> out_at_{};
  uint32_t settled_at_ = kNoStep;
  std::vector<net::Input> outgoing_;
  std::array<uint32_t, 4> last_sent_step_{};
  uint64_t last_sent_ms_ = 0;
  uint64_t now_ms_ = 0;
  uint64_t last_ring_ms_ = 0;
  std::function<void()> offline_step_round_;
  std::map<uint32_t, uint64_t> hashes_;
  uint32_t hashes_sent_through_ = 0;
  // The player whose crash was last heard, to cut its sound off if the crash is undone.
  int last_heard_crash_ = 0;
  std::array<bool, 4> alive_before_step_{};
  Stats stats_;
};
