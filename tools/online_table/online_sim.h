#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/round_log.h"
#include "relay/hub.h"
#include "shell/program.h"

// Machines playing one room through the relay's hub, in one process, over a simulated network on
// virtual time: each machine a headless Program on its own manual clock (set apart from the
// others and from the relay's, so that the clocks must be synchronised), each direction of each
// connection a queue that delivers in order after a delay, with jitter and now and then a stall
// (as TCP holds back what follows a lost segment until it is sent again).
namespace online_sim {

struct Network {
  uint64_t delay_ms = 0;        // one way
  uint64_t jitter_ms = 0;       // added to each message, 0 to this
  double stall_share = 0;       // the share of messages held back
  uint64_t stall_ms = 300;      // how long
};

// One way of one connection: in order, each message no earlier than the one before.
class Pipe {
 public:
  void Push(std::vector<uint8_t> frame, uint64_t now_us, const Network& net, std::mt19937_64& random);
  // Frames due by now, in order.
  std::vector<std::vector<uint8_t>> Due(uint64_t now_us);
  bool Empty() const { return queue_.empty(); }

 private:
  struct Frame {
    uint64_t due_us;
    std::vector<uint8_t> bytes;
  };
  std::deque<Frame> queue_;
  uint64_t last_due_us_ = 0;
};

// A machine's keyboard riders turning on their own: each presses a seeded key of its map every
// `period_ms` (give or take a third), holding it `hold_ms`.
struct TurnScript {
  uint64_t period_ms = 200;
  uint64_t hold_ms = 30;
};

class Machine {
 public:
  Machine(int number, const std::filesystem::path& folder, uint64_t clock_offset_ms);

  int number;
  toolkit::headless::HeadlessBackend backend;
  Program program;
  relay::ConnectionId id = 0;
  Pipe up;    // to the relay
  Pipe down;  // from the relay
  bool closed = false;
  uint64_t bytes_sent = 0, bytes_received = 0;
  uint64_t offset_ms;
  // Key presses: machine time (ms), player, slot.
  struct Press {
    uint64_t at_ms;
    int player;
    int slot;
  };
  std::vector<Press> presses;
  // Rollback work (µs of CPU) by frame (16 ms) of this machine's clock.
  std::map<uint64_t, uint64_t> frame_work_us;
};

class Sim : public relay::HubOutput {
 public:
  Sim(Network network, net::RoomSettings settings, uint64_t seed, std::filesystem::path sounds = {});
  ~Sim() override;

  // A machine in the room with `riders` riders at its keyboard; the first creates the room, with
  // its settings. False when it could not get in.
  Machine& AddMachine(int riders);
  // Runs the relay and every machine for ms of virtual time, a millisecond at a time.
  void Run(uint64_t ms);
  // Runs until every machine's prompt is back after a round (or max_ms passed); true if it is.
  bool RunRound(uint64_t max_ms);
  // Presses Space at every machine's prompt.
  void EveryoneReady();
  // The link of this machine is lost, as a cable pulled out.
  void Drop(Machine& machine);

  // Keyboard riders of these machines turn by script from now on.
  void Script(const TurnScript& script) { script_ = script; }

  std::vector<std::unique_ptr<Machine>>& machines() { return machines_; }
  relay::Hub& hub() { return hub_; }
  uint64_t now_us() const { return now_us_; }
  const std::vector<std::string>& relay_log() const { return relay_log_; }

  // relay::HubOutput
  void Send(relay::ConnectionId to, std::span<const uint8_t> frame) override;
  void Close(relay::ConnectionId who, net::CloseReason reason, const std::string& text) override;

 private:
  Machine* ById(relay::ConnectionId id);
  void Press(Machine& m, uint64_t now_ms);

  Network network_;
  net::RoomSettings settings_;
  std::mt19937_64 random_;
  std::filesystem::path folder_;
  std::filesystem::path sounds_;
  std::vector<std::string> relay_log_;
  relay::Hub hub_;
  std::vector<std::unique_ptr<Machine>> machines_;
  uint64_t now_us_ = 1'000'000'000'000;
  relay::ConnectionId next_id_ = 1;
  std::optional<TurnScript> script_;
  struct Held {
    uint64_t until_ms;
    uint8_t code;
  };
  std::vector<std::vector<std::optional<Held>>> held_;
  std::vector<std::vector<uint64_t>> next_press_;
};

// The round as the merged log tells it, ridden on a fresh headless game: the hash it ends with.
struct Replayed {
  uint64_t hash = 0;
  std::vector<uint32_t> pixels;
  std::array<int16_t, 4> scores{};
};
Replayed Replay(const RoundLog& log);
// The log of every machine's own riders' inputs, merged: the round as the relay saw it.
RoundLog MergedLog(const std::vector<std::unique_ptr<Machine>>& machines);

// Steps added to each own turn: the step it landed on less the step due when its key went down.
struct TurnTiming {
  std::vector<int64_t> added;
  int lost = 0;
};
TurnTiming OwnTurns(Machine& machine);

uint64_t Percentile(std::vector<uint64_t> values, double p);

}  // namespace online_sim
