// Rounds ridden online: machines in one room through the relay's hub, over a simulated network on
// virtual time (no sleeping), each a headless Program on its own clock.
#include "game/online_round.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/replay_file.h"
#include "game/round_hash.h"
#include "tools/online_table/online_sim.h"

namespace {

using online_sim::Machine;
using online_sim::Network;
using online_sim::Sim;

std::vector<uint32_t> Pixels(Machine& m) {
  return {m.program.form1.arena.Pixels().begin(), m.program.form1.arena.Pixels().end()};
}

// Every machine ends the round with the same arena and scores, and the merged log's replay ends
// the same.
void ExpectSameEverywhere(Sim& sim) {
  const RoundLog merged = online_sim::MergedLog(sim.machines());
  ASSERT_EQ(CheckLog(merged), "");
  const online_sim::Replayed replayed = online_sim::Replay(merged);
  ASSERT_NE(replayed.hash, 0u);
  for (auto& m : sim.machines()) {
    if (m->closed) continue;
    SCOPED_TRACE("machine " + std::to_string(m->number));
    EXPECT_TRUE(Pixels(*m) == replayed.pixels) << "the arena differs from the merged log's replay";
    for (int p = 1; p <= 4; ++p)
      EXPECT_EQ(m->program.round.PlayerOf(p).Score, replayed.scores[p - 1]) << "player " << p;
    ASSERT_TRUE(m->program.round_watch.LastRound());
    EXPECT_EQ(m->program.round_watch.LastRound()->final_hash, replayed.hash);
  }
}

TEST(OnlineRoundTest, RoundsEndTheSameOnEveryMachineWhateverTheNetwork) {
  struct Case {
    const char* name;
    Network net;
    std::vector<int> riders;
    uint8_t computers;
  };
  // The weakest computer riders: they crash soon, and the room's next round waits for the
  // relay's clock to reach the end of a round they ride out.
  const Case cases[] = {
      {"loopback, two and two riders", {0, 0, 0, 300}, {2, 2}, 0},
      {"50 ms, jitter, stalls, two computer riders", {50, 10, 0.01, 300}, {1, 1}, 2},
      {"150 ms, jitter, stalls, three machines", {150, 10, 0.02, 300}, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim sim(c.net, net::RoomSettings{5, 5, c.computers}, 5);
    for (int r : c.riders) sim.AddMachine(r);
    sim.Script({150, 30});
    uint64_t rollbacks = 0;
    for (int round = 0; round < 2; ++round) {
      sim.EveryoneReady();
      ASSERT_TRUE(sim.RunRound(120'000));
      ExpectSameEverywhere(sim);
    }
    for (auto& m : sim.machines()) rollbacks += m->program.online_room.round().stats().rollbacks;
    if (c.net.delay_ms > 0) {
      EXPECT_GT(rollbacks, 0u) << "late inputs took the rounds back";
    }
  }
}

// A round whose keyboard riders are all out rides out fast on every machine, and the relay takes
// its end at once: the next round starts long before the room's clock would have reached the
// last round's end, and nothing on the way is refused.
TEST(OnlineRoundTest, ARoundRiddenOutFastLetsTheNextOneStartAtOnce) {
  Sim sim({50, 10, 0, 300}, net::RoomSettings{5, 2, 2}, 6);
  Machine& a = sim.AddMachine(1);
  sim.AddMachine(1);
  // Nobody steers: the keyboard riders meet a wall early, the computer riders ride on.
  sim.EveryoneReady();
  ASSERT_TRUE(sim.RunRound(300'000));
  ExpectSameEverywhere(sim);
  const OnlineRound& round = a.program.online_room.round();
  const uint32_t last_step = a.program.round_watch.LastRound()->steps;
  ASSERT_NE(round.SettledAt(), OnlineRound::kNoStep) << "the round rode out fast";
  ASSERT_GT(last_step, round.SettledAt() + 2000) << "a long ride out, to tell the ends apart";
  const uint64_t first_end_ms = round.CountdownEndMs();

  sim.EveryoneReady();
  for (int i = 0; i < 60'000 && !(round.Active() && round.CountdownEndMs() != first_end_ms); ++i)
    sim.Run(1);
  ASSERT_TRUE(round.Active()) << "the next round started";
  // Where the last round's clock stood when the next countdown began.
  const uint64_t next_countdown_ms = round.CountdownEndMs() - net::kCountdownUs / 1000;
  const uint64_t clock_step = (next_countdown_ms - first_end_ms) / 5;
  EXPECT_LT(clock_step + OnlineRound::Options{}.window_steps, last_step)
      << "the relay waited for its clock";
  for (const std::string& line : sim.relay_log())
    EXPECT_EQ(line.find("closed:"), std::string::npos) << line;
}

// A machine's own turns land on the step they would offline: the first step due after its key
// went down. The window is wide enough here that nothing waits.
TEST(OnlineRoundTest, OwnTurnsLandOnTheStepTheyWouldOffline) {
  Sim sim({50, 0, 0, 300}, net::RoomSettings{10, 1, 0}, 9);
  sim.AddMachine(1);
  sim.AddMachine(1);
  sim.Script({120, 30});
  sim.EveryoneReady();
  ASSERT_TRUE(sim.RunRound(120'000));
  for (auto& m : sim.machines()) {
    const online_sim::TurnTiming timing = online_sim::OwnTurns(*m);
    ASSERT_FALSE(timing.added.empty());
    EXPECT_EQ(timing.lost, 0);
    for (int64_t added : timing.added) EXPECT_EQ(added, 0);
  }
}

// A late input takes the round back, and the screen then shows exactly the round as it would
// have been had the input come in time.
TEST(OnlineRoundTest, ALateInputGivesTheScreenOfTheRoundOnTime) {
  online_sim::Replayed on_time, late;
  for (const uint64_t delay : {0, 120}) {
    Sim sim({delay, 0, 0, 300}, net::RoomSettings{5, 1, 0}, 21);
    Machine& a = sim.AddMachine(1);
    sim.AddMachine(1);
    sim.EveryoneReady();
    // Into the round, then machine 1's rider turns up: machine 0 hears of it late.
    for (int i = 0; i < 10'000 && !a.program.form1.Runner.Enabled(); ++i) sim.Run(1);
    sim.Run(100);
    Machine& b = *sim.machines()[1];
    const uint8_t up = b.program.settings.KeysOf(1)[KeyMod::kSlotUp];  // its one seat: its player 1 keys
    b.backend.SetKey(up, true);
    sim.Run(30);
    b.backend.SetKey(up, false);
    ASSERT_TRUE(sim.RunRound(120'000));
    if (delay > 0) {
      EXPECT_GT(a.program.online_room.round().stats().rollbacks, 0u);
    }
    online_sim::Replayed& seen = delay == 0 ? on_time : late;
    seen.pixels = Pixels(a);
    seen.hash = RoundHash(a.program.round, a.program.form1.arena);
  }
  EXPECT_EQ(late.hash, on_time.hash);
  EXPECT_TRUE(late.pixels == on_time.pixels);
}

// A machine that hears nothing from the other runs no more than the window past the last step it
// has every input for, then waits; its rider's turns wait with it.
TEST(OnlineRoundTest, TheWindowMakesTheFasterMachineWait) {
  Sim sim({0, 0, 0, 300}, net::RoomSettings{5, 1, 0}, 3);
  Machine& a = sim.AddMachine(1);
  Machine& b = sim.AddMachine(1);
  sim.EveryoneReady();
  for (int i = 0; i < 10'000 && !a.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(50);
  // Everything machine 1 sends is held back for two seconds.
  sim.Run(0);
  b.up = online_sim::Pipe();
  online_sim::Network stall{2000, 0, 0, 0};
  std::mt19937_64 random(1);
  const uint32_t confirmed = a.program.online_room.round().Confirmed();
  // Machine 1 sends on, but nothing reaches the relay for a second.
  for (int i = 0; i < 1000; ++i) {
    auto held = b.up.Due(~0ull);
    for (auto& f : held) b.up.Push(std::move(f), sim.now_us(), stall, random);
    sim.Run(1);
  }
  const OnlineRound& round = a.program.online_room.round();
  EXPECT_LE(a.program.round.Steps, round.Confirmed() + OnlineRound::Options{}.window_steps);
  EXPECT_GE(round.Confirmed(), confirmed);
  EXPECT_GT(round.stats().waits, 0u);
  EXPECT_LT(a.program.round.Steps, 100u + confirmed + 60u) << "it did not run on";
}

// A machine lost mid-round: its rider is out at the step the relay names, on every machine, and
// the replay of the merged log (which names that step) ends the same.
TEST(OnlineRoundTest, ASeatLeftIsLostAtTheSameStepEverywhere) {
  Sim sim({50, 10, 0, 300}, net::RoomSettings{5, 1, 0}, 8);
  sim.AddMachine(1);
  sim.AddMachine(1);
  Machine& c = sim.AddMachine(1);
  sim.EveryoneReady();
  Machine& a = *sim.machines()[0];
  for (int i = 0; i < 10'000 && !a.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(200);
  sim.Drop(c);
  ASSERT_TRUE(sim.RunRound(120'000));
  std::vector<RoundLog::Leave> leaves;
  for (int m = 0; m < 2; ++m) {
    const std::optional<RoundLog>& log = sim.machines()[m]->program.round_watch.LastRound();
    ASSERT_TRUE(log);
    if (log->steps < 200) continue;  // the round was over before the machine left
    ASSERT_EQ(log->leaves.size(), 1u);
    EXPECT_EQ(log->leaves[0].player, 3);
    if (m == 0) leaves = log->leaves;
    EXPECT_EQ(log->leaves, leaves);
    EXPECT_NE(sim.machines()[m]->program.online_note.label().Text().find("Player 3 left"),
              std::string::npos);
  }
  const RoundLog merged = online_sim::MergedLog(sim.machines());
  const std::vector<uint8_t> file = replay_file::Encode(merged);
  const replay_file::Decoded decoded = replay_file::Decode(file);
  ASSERT_TRUE(decoded.log) << decoded.error;
  EXPECT_EQ(decoded.log->leaves, merged.leaves);
  ExpectSameEverywhere(sim);
}

// An input of a rider already out changes nothing: it is kept in the log, and nobody goes back
// for it; the round still ends the same everywhere.
TEST(OnlineRoundTest, InputsOfARiderAlreadyOutTakeNothingBack) {
  Sim sim({60, 0, 0, 300}, net::RoomSettings{10, 1, 0}, 12);
  Machine& a = sim.AddMachine(1);
  sim.AddMachine(1);
  Machine& c = sim.AddMachine(1);
  sim.EveryoneReady();
  for (int i = 0; i < 10'000 && !a.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(100);
  // Rider 3 turns back into its own trail: out at once.
  const auto press = [&](int slot) {
    const uint8_t key = c.program.settings.KeysOf(1)[slot];  // its one seat: its player 1 keys
    c.backend.SetKey(key, true);
    sim.Run(30);
    c.backend.SetKey(key, false);
    sim.Run(70);
  };
  const uint8_t direction = c.program.round.PlayerOf(3).Direction;
  const int back = direction == kRight ? KeyMod::kSlotLeft
                   : direction == kLeft ? KeyMod::kSlotRight
                   : direction == kUp   ? KeyMod::kSlotDown
                                        : KeyMod::kSlotUp;
  press(back);
  sim.Run(300);
  ASSERT_FALSE(a.program.round.PlayerOf(3).Alive);
  ASSERT_TRUE(a.program.form1.Runner.Enabled()) << "the round goes on for the others";
  const uint64_t rollbacks = a.program.online_room.round().stats().rollbacks;
  const size_t changes = a.program.round_cycle.step.tape().log().changes.size();
  for (int slot : {KeyMod::kSlotUp, KeyMod::kSlotLeft, KeyMod::kSlotDown, KeyMod::kSlotRight})
    press(slot);
  sim.Run(300);
  EXPECT_EQ(a.program.online_room.round().stats().rollbacks, rollbacks);
  EXPECT_GT(a.program.round_cycle.step.tape().log().changes.size(), changes) << "kept in the log";
  ASSERT_TRUE(sim.RunRound(120'000));
  ExpectSameEverywhere(sim);
}

// Machines whose rounds differ are told so, with the step, on the panel.
TEST(OnlineRoundTest, AMismatchedHashIsTold) {
  Sim sim({0, 0, 0, 300}, net::RoomSettings{5, 1, 2}, 4);
  Machine& a = sim.AddMachine(1);
  Machine& b = sim.AddMachine(1);
  // Machine 1's computer riders ride another level from the round's start: its round goes
  // otherwise.
  sim.EveryoneReady();
  for (int i = 0; i < 10'000 && !b.program.online_room.round().Active(); ++i) sim.Run(1);
  b.program.computer_riders.SeatLevel(5);
  ASSERT_TRUE(sim.RunRound(120'000));
  bool told = false;
  for (Machine* m : {&a, &b}) {
    const std::string said = m->program.online_note.label().Text();
    told = told || said.find("out of step at step") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

// The relay gone: the panel says so and the start menu is back, and it works.
TEST(OnlineRoundTest, TheRelayGoneLeavesTheGameAtTheStartMenu) {
  Sim sim({0, 0, 0, 300}, net::RoomSettings{5, 1, 0}, 2);
  Machine& a = sim.AddMachine(1);
  sim.AddMachine(1);
  sim.EveryoneReady();
  for (int i = 0; i < 10'000 && !a.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(300);
  a.program.online_room.LinkClosed("connection reset");
  sim.Run(10);
  EXPECT_FALSE(a.program.online_room.InRoom());
  EXPECT_TRUE(a.program.form2.window.Visible());
  EXPECT_FALSE(a.program.form1.Runner.Enabled());
  EXPECT_NE(a.program.online_note.label().Text().find("The relay is gone"), std::string::npos);
  // A game offline from the start menu runs as ever.
  a.program.game_chooser.Choose(1);
  a.program.form3.window.Show();
  a.program.form2.window.Hide();
  a.backend.KeyPress(' ');
  a.program.RunFor(5000 + 100);
  EXPECT_TRUE(a.program.form1.Runner.Enabled());
  EXPECT_GT(a.program.round.Steps, 0u);
}

}  // namespace

namespace {

// The impairment table's core, short: four riders turning five times a second over 150 ms each
// way with jitter and stalls. Loose bounds: the figures themselves are the table's.
TEST(OnlineRoundTest, TheImpairmentTablesCoreStaysWithinLooseBounds) {
  Sim sim({150, 10, 0.01, 300}, net::RoomSettings{5, 1, 0}, 17);
  sim.AddMachine(2);
  sim.AddMachine(2);
  sim.Script({200, 30});
  const uint64_t start_us = sim.now_us();
  std::vector<uint64_t> bytes_before;
  for (auto& m : sim.machines()) bytes_before.push_back(m->bytes_sent + m->bytes_received);
  for (int round = 0; round < 2; ++round) {
    sim.EveryoneReady();
    ASSERT_TRUE(sim.RunRound(120'000));
    ExpectSameEverywhere(sim);
  }
  const double seconds = static_cast<double>(sim.now_us() - start_us) / 1e6;
  for (size_t i = 0; i < sim.machines().size(); ++i) {
    Machine& m = *sim.machines()[i];
    const double rate = static_cast<double>(m.bytes_sent + m.bytes_received - bytes_before[i]) / seconds;
    EXPECT_LT(rate, 4000.0) << "bytes a second, machine " << i;
    const OnlineRound::Stats& stats = m.program.online_room.round().stats();
    for (uint32_t depth : stats.rollback_depths)
      EXPECT_LE(depth, OnlineRound::Options{}.window_steps + RoundHistory::Spacing{}.recent_every);
    // Late inputs are gathered: the round goes back at most once a frame.
    EXPECT_GT(stats.rollbacks, 0u);
    for (size_t k = 1; k < stats.rollback_at_ms.size(); ++k)
      EXPECT_GE(stats.rollback_at_ms[k] - stats.rollback_at_ms[k - 1], OnlineRound::Options{}.frame_ms)
          << "rollbacks " << k - 1 << " and " << k << ", machine " << i;
  }
}

}  // namespace
