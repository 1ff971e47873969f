// The room session between rounds and around them: machines and spectators in one room through
// the relay's hub, in one process, each a headless Program on its own manual clock.
#include "game/online_room.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/online_table/online_sim.h"

namespace {

using online_sim::Machine;
using online_sim::Sim;

// Every connection keeps itself alive on its own, whatever the rounds do: before the first, between
// two, a machine and a spectator alike.
TEST(OnlineRoomTest, EveryConnectionStaysWhileNoRoundRuns) {
  Sim sim({20, 0, 0, 300}, net::RoomSettings{5, 5, 1}, 11);
  Machine& host = sim.AddMachine(1);
  Machine& watcher = sim.AddMachine(0);
  ASSERT_TRUE(watcher.program.online_room.Watching());
  auto all_there = [&] {
    return !host.closed && !watcher.closed && host.program.online_room.InRoom() &&
           watcher.program.online_room.InRoom() && sim.hub().connection_count() == 2;
  };
  sim.Run(10'000);
  EXPECT_TRUE(all_there()) << "before any round";
  sim.EveryoneReady();
  ASSERT_TRUE(sim.RunRound(300'000));
  sim.Run(10'000);
  EXPECT_TRUE(all_there()) << "between rounds";
  for (const std::string& line : sim.relay_log())
    EXPECT_EQ(line.find("closed:"), std::string::npos) << line;
}

// A spectator that comes in during a round hears the round's start before the relay has answered
// its first heartbeat: it keeps itself alive all the same, rides the round to its end, and
// stays between rounds.
TEST(OnlineRoomTest, ASpectatorComingInMidRoundStays) {
  Sim sim({20, 0, 0, 300}, net::RoomSettings{5, 1, 1}, 12);
  Machine& host = sim.AddMachine(1);
  sim.EveryoneReady();
  for (int i = 0; i < 20'000 && !host.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(200);
  ASSERT_TRUE(host.program.form1.Runner.Enabled()) << "the round is under way";
  Machine& watcher = sim.AddMachine(0);
  bool watched = false;
  for (int i = 0; i < 300'000 && host.program.online_room.round().Active(); ++i) {
    sim.Run(1);
    watched = watched || watcher.program.online_room.round().Active();
  }
  EXPECT_TRUE(watched) << "the spectator rode the round";
  sim.Run(10'000);
  EXPECT_FALSE(watcher.closed);
  EXPECT_TRUE(watcher.program.online_room.InRoom());
  EXPECT_EQ(sim.hub().connection_count(), 2u);
  for (const std::string& line : sim.relay_log())
    EXPECT_EQ(line.find("closed:"), std::string::npos) << line;
}

}  // namespace
