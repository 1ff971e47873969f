// The online impairment table: two machines in one room through the relay's hub, over a network
// simulated on virtual time (delay, jitter, stalls), each riding rounds with keyboard riders
// turning from seeded scripts and computer riders. For each network it prints, as a markdown
// table: whether both machines ended every round with the same arena and scores, equal to the
// merged log's replay; the steps added to this machine's own turns (0 is as offline); the depth
// of the rollbacks; the CPU time of the rollback work per frame (the thread's CPU time around the
// going back and the riding forward); and the bytes each machine sent and received per second.
//
//   online_table [--rounds N] [--quick] [--row N]   (--row: that row alone, 1 for the first)
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/round_hash.h"
#include "tools/online_table/online_sim.h"

namespace {

struct Setup {
  const char* name;
  std::vector<int> riders;  // per machine; 0 watches
  uint8_t computers;
  uint8_t ai_level;
  int rounds;  // at most: level-1 riders ride for minutes
};

struct Row {
  std::string network, setup;
  int rounds = 0, same = 0;
  std::vector<uint64_t> added, depths, frame_work;
  int lost = 0;
  uint64_t max_added = 0;
  double bytes_per_s = 0;
  uint64_t waits = 0;
};

Row Measure(const online_sim::Network& net, const char* net_name, const Setup& setup, int rounds,
            uint64_t seed) {
  online_sim::Sim sim(net, net::RoomSettings{5, setup.ai_level, setup.computers}, seed);
  for (int riders : setup.riders) sim.AddMachine(riders);
  sim.Script({200, 30});
  Row row;
  row.network = net_name;
  row.setup = setup.name;
  std::vector<uint64_t> bytes_before;
  for (auto& m : sim.machines()) bytes_before.push_back(m->bytes_sent + m->bytes_received);
  uint64_t riding_ms = 0;
  for (int r = 0; r < rounds; ++r) {
    sim.EveryoneReady();
    const uint64_t before = sim.now_us();
    if (!sim.RunRound(10 * 60 * 1000)) break;
    riding_ms += (sim.now_us() - before) / 1000;
    ++row.rounds;
    const RoundLog merged = online_sim::MergedLog(sim.machines());
    const online_sim::Replayed replayed = online_sim::Replay(merged);
    bool same = replayed.hash != 0;
    for (auto& m : sim.machines()) {
      const std::vector<uint32_t> pixels(m->program.form1.arena.Pixels().begin(),
                                         m->program.form1.arena.Pixels().end());
      same = same && pixels == replayed.pixels;
      for (int p = 1; p <= 4; ++p)
        same = same && m->program.round.PlayerOf(p).Score == replayed.scores[p - 1];
      const online_sim::TurnTiming timing = online_sim::OwnTurns(*m);
      for (int64_t a : timing.added) row.added.push_back(static_cast<uint64_t>(a < 0 ? 0 : a));
      row.lost += timing.lost;
      m->presses.clear();
    }
    if (same) ++row.same;
  }
  for (size_t i = 0; i < sim.machines().size(); ++i) {
    online_sim::Machine& m = *sim.machines()[i];
    const OnlineRound::Stats& stats = m.program.online_room.round().stats();
    for (uint32_t d : stats.rollback_depths) row.depths.push_back(d);
    for (const auto& [frame, us] : m.frame_work_us) row.frame_work.push_back(us);
    row.waits += stats.waits;
    const double seconds = static_cast<double>(riding_ms) / 1000.0;
    const double rate = static_cast<double>(m.bytes_sent + m.bytes_received - bytes_before[i]) /
                        (seconds > 0 ? seconds : 1);
    row.bytes_per_s = std::max(row.bytes_per_s, rate);
  }
  for (uint64_t a : row.added) row.max_added = std::max(row.max_added, a);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  bool quick = false;
  int only_row = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--row") == 0 && i + 1 < argc) only_row = std::atoi(argv[++i]);
  }
  struct NamedNet {
    const char* name;
    online_sim::Network net;
  };
  const std::vector<NamedNet> nets = {
      {"0 ms", {0, 10, 0.01, 300}},
      {"50 ms", {50, 10, 0.01, 300}},
      {"150 ms", {150, 10, 0.01, 300}},
  };
  const std::vector<Setup> setups = {
      {"2 + 2 at the keys", {2, 2}, 0, 1, 1000},
      {"1 + 1 at the keys, 2 level-1 computers", {1, 1}, 2, 1, 1},
      {"1 at the keys, 3 level-1 computers, a spectator", {1, 0}, 3, 1, 1},
  };
  std::printf("| one way | riders | rounds same everywhere and as the merged log | steps added to own turns (max) | own turns lost | waits | rollback depth p50 / p99 | rollback work per frame p99 | bytes/s per machine (max) |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  uint64_t seed = 11;
  int row_number = 0;
  for (const NamedNet& n : nets) {
    for (const Setup& s : setups) {
      ++row_number;
      if (quick && &s != &setups.front()) continue;
      // Each row keeps its own seed, alone or not.
      if (only_row != 0 && only_row != row_number) {
        ++seed;
        continue;
      }
      const Row row = Measure(n.net, n.name, s, std::min(rounds, s.rounds), seed++);
      std::printf("| %s, 10 ms jitter, 1%% stalled 300 ms | %s | %d of %d | %llu | %d | %llu | %llu / %llu | %.2f ms | %.0f |\n",
                  row.network.c_str(), row.setup.c_str(), row.same, row.rounds,
                  static_cast<unsigned long long>(row.max_added), row.lost,
                  static_cast<unsigned long long>(row.waits),
                  static_cast<unsigned long long>(online_sim::Percentile(row.depths, 0.5)),
                  static_cast<unsigned long long>(online_sim::Percentile(row.depths, 0.99)),
                  static_cast<double>(online_sim::Percentile(row.frame_work, 0.99)) / 1000.0,
                  row.bytes_per_s);
      std::fflush(stdout);
    }
  }
  return 0;
}
