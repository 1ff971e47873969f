// The room session between rounds and around them: machines and spectators in one room through
// the relay's hub, in one process, each a headless Program on its own manual clock.
#include "game/online_room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/steering.h"
#include "toolkit/baked_text.h"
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

// A spectator that comes in during a round hears the round's start and its inputs so far before
// the relay has answered its first heartbeat: it keeps itself alive all the same, rides the round
// to the same end, and stays between rounds.
TEST(OnlineRoomTest, ASpectatorComingInMidRoundStays) {
  Sim sim({20, 0, 0, 300}, net::RoomSettings{5, 1, 1}, 12);
  Machine& host = sim.AddMachine(1);
  sim.Script({150, 30});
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
  for (int i = 0; i < 300'000 && watcher.program.online_room.round().Active(); ++i) sim.Run(1);
  // The round's inputs so far came with its start, before the relay's clock was known: kept.
  ASSERT_TRUE(watcher.program.round_watch.LastRound());
  EXPECT_EQ(watcher.program.round_watch.LastRound()->final_hash,
            host.program.round_watch.LastRound()->final_hash);
  sim.Run(10'000);
  EXPECT_FALSE(watcher.closed);
  EXPECT_TRUE(watcher.program.online_room.InRoom());
  EXPECT_EQ(sim.hub().connection_count(), 2u);
  for (const std::string& line : sim.relay_log())
    EXPECT_EQ(line.find("closed:"), std::string::npos) << line;
}

// Spectators show the room's scores as the riding machines do after every round, whenever they
// came in: from the start, between two rounds, or in the middle of one.
TEST(OnlineRoomTest, SpectatorsShowTheRoomsScoresAfterEveryRound) {
  Sim sim({30, 5, 0, 300}, net::RoomSettings{5, 5, 1}, 14);
  Machine& host = sim.AddMachine(1);
  sim.AddMachine(1);
  sim.AddMachine(0);
  sim.Script({150, 30});
  auto scores_of = [](Machine& m) {
    std::vector<std::string> shown;
    for (int p = 1; p <= 4; ++p) {
      const std::string label = m.program.form1.ScoreLabel(p).Text();
      EXPECT_EQ(label, std::to_string(m.program.round.PlayerOf(p).Score)) << "player " << p;
      shown.push_back(label);
    }
    return shown;
  };
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    sim.EveryoneReady();
    if (round == 2) sim.AddMachine(0);  // between rounds
    if (round == 3) {
      for (int i = 0; i < 20'000 && !host.program.form1.Runner.Enabled(); ++i) sim.Run(1);
      sim.Run(300);
      sim.AddMachine(0);  // mid-round
    }
    ASSERT_TRUE(sim.RunRound(300'000));
    // The relay's state after the round has reached everyone.
    sim.Run(2000);
    const std::vector<std::string> riding = scores_of(host);
    for (auto& m : sim.machines()) {
      SCOPED_TRACE("machine " + std::to_string(m->number));
      ASSERT_FALSE(m->closed);
      EXPECT_EQ(scores_of(*m), riding);
    }
  }
  int won = 0;
  for (int p = 1; p <= 4; ++p) won += host.program.round.PlayerOf(p).Score;
  EXPECT_EQ(won, 3) << "a round won each time";
}

// The host leaves between rounds: the guest's rider moves down to player 1, and the new host's
// computer riders ride every player after it, numbered as the board shows them.
TEST(OnlineRoomTest, ComputerRidersRideEverySeatLeftAfterAMachineLeaves) {
  Sim sim({20, 0, 0, 300}, net::RoomSettings{5, 5, 2}, 15);
  Machine& host = sim.AddMachine(1);
  Machine& guest = sim.AddMachine(1);
  sim.EveryoneReady();
  ASSERT_TRUE(sim.RunRound(300'000));
  sim.Drop(host);
  sim.Run(500);
  const RoomBoard& board = guest.program.room_board;
  EXPECT_EQ(board.SeatText(1), "Player 1: here, not ready");
  EXPECT_EQ(board.SeatText(2), "Player 2: computer");
  EXPECT_EQ(board.SeatText(3), "Player 3: computer");
  sim.EveryoneReady();
  for (int i = 0; i < 20'000 && !guest.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  ASSERT_TRUE(guest.program.form1.Runner.Enabled());
  const OnlineRound& round = guest.program.online_room.round();
  using Kind = OnlineRound::SeatKind;
  const Kind kinds[] = {Kind::kHere, Kind::kComputer, Kind::kComputer, Kind::kNone};
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE("player " + std::to_string(p));
    EXPECT_EQ(round.seats()[p - 1].kind, kinds[p - 1]);
    EXPECT_EQ(guest.program.round.PlayerOf(p).Alive, p <= 3) << "rides from the start";
  }
  EXPECT_EQ(guest.program.form1.NameLabel(2).Text(), "CPU 2:");
  EXPECT_EQ(guest.program.form1.NameLabel(3).Text(), "CPU 3:");
  ASSERT_TRUE(sim.RunRound(300'000));
}

// A machine bringing two riders steers them with its player 1 and player 2 keys; one asking for
// two when only one seat is free gets that one, and its prompt says so in words that fit.
TEST(OnlineRoomTest, AMachineBringingTwoRidersSteersThemWithItsPlayer1And2Keys) {
  Sim sim({20, 0, 0, 300}, net::RoomSettings{10, 5, 0}, 16);
  Machine& host = sim.AddMachine(1);
  Machine& pair = sim.AddMachine(2);
  Machine& late = sim.AddMachine(2);
  auto players_of = [](Machine& m) {
    std::vector<int> players;
    for (int p = 1; p <= 4; ++p)
      if (m.program.online_room.round().Here(p)) players.push_back(p);
    return players;
  };
  EXPECT_EQ(players_of(pair), (std::vector<int>{2, 3}));
  EXPECT_EQ(players_of(late), (std::vector<int>{4}));
  const toolkit::Label& words = late.program.form3.Label1;
  EXPECT_EQ(words.Text(), "Only 1 of 2 seated: Space when ready");
  EXPECT_LE(toolkit::BakedTextRasterizer().Render(toolkit::Font::Prompt, words.Text()).width,
            words.Bounds().w)
      << "the words fit the prompt";

  sim.EveryoneReady();
  for (int i = 0; i < 20'000 && !host.program.form1.Runner.Enabled(); ++i) sim.Run(1);
  sim.Run(200);
  // Which rider the machine's player 1 and player 2 keys turn, as the host hears it.
  struct Press {
    int keys;  // the machine's own player numbers
    int slot;
    int rider;
  };
  for (const Press& press : {Press{1, KeyMod::kSlotUp, 2}, Press{2, KeyMod::kSlotDown, 3}}) {
    SCOPED_TRACE("player " + std::to_string(press.keys) + " keys");
    const size_t before = host.program.round_cycle.step.tape().log().changes.size();
    const uint8_t key = pair.program.settings.KeysOf(press.keys)[press.slot];
    pair.backend.SetKey(key, true);
    sim.Run(60);
    pair.backend.SetKey(key, false);
    sim.Run(200);
    const auto& changes = host.program.round_cycle.step.tape().log().changes;
    std::vector<int> held_by;
    for (size_t i = before; i < changes.size(); ++i)
      if (changes[i].held & DIModule::SlotBit(press.slot)) held_by.push_back(changes[i].player);
    EXPECT_EQ(held_by, std::vector<int>{press.rider});
  }
  ASSERT_TRUE(sim.RunRound(300'000));
}

}  // namespace
