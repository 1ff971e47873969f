#include "net/room.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace net {
namespace {

constexpr RoomCode kCode = {'Q', 'Z', 'A', 'H'};

// A room with machines bringing these riders, joined in this order.
Room RoomOf(std::vector<uint8_t> riders, InputWindow window = {}) {
  Room room(kCode, window);
  for (uint8_t r : riders) EXPECT_TRUE(room.Join(r).machine) << "riders " << int(r);
  return room;
}

std::vector<Seat> SeatsOf(const Room& room) { return room.StateFor(0).seats; }

TEST(RoomTest, SeatsGoToMachinesInJoinOrderAndComputersFillTheRest) {
  Room room = RoomOf({2, 1});
  ASSERT_TRUE(room.ApplySettings(0, {12, 3, 3}).empty());
  EXPECT_EQ(SeatsOf(room), (std::vector<Seat>{{1, 0, true, false},
                                              {2, 0, true, false},
                                              {3, 1, true, false},
                                              {4, kComputerSeat, true, true}}));
  // The third machine finds one seat; the computer rider makes way.
  const Room::Joined third = room.Join(1);
  ASSERT_EQ(third.machine, 2);
  EXPECT_EQ(SeatsOf(room).back(), (Seat{4, 2, true, false}));
  EXPECT_EQ(room.Join(1).error, "the room is full");
}

TEST(RoomTest, JoinsThatDoNotFitAreRefused) {
  struct Case {
    std::vector<uint8_t> before;
    uint8_t riders;
    const char* error;
  };
  const Case cases[] = {
      {{}, 0, "a machine brings 1 to 4 riders, not 0"},
      {{}, 5, "a machine brings 1 to 4 riders, not 5"},
      {{4}, 1, "the room is full"},
      {{1, 1, 1, 1}, 1, "the room is full"},
  };
  for (const Case& c : cases) {
    Room room = RoomOf(c.before);
    const Room::Joined joined = room.Join(c.riders);
    EXPECT_FALSE(joined.machine);
    EXPECT_EQ(joined.error, c.error);
  }
}

// A machine asking for more seats than are free gets what is free, on the lowest free players.
TEST(RoomTest, AMachineGetsTheSeatsItAsksForOrWhatIsFree) {
  struct Case {
    std::vector<uint8_t> before;
    uint8_t riders;
    uint8_t given;
    std::vector<uint8_t> players;  // the new machine's
  };
  const Case cases[] = {
      {{}, 4, 4, {1, 2, 3, 4}},
      {{1}, 2, 2, {2, 3}},
      {{3}, 2, 1, {4}},
      {{1, 1}, 4, 2, {3, 4}},
      {{2, 1}, 3, 1, {4}},
  };
  for (const Case& c : cases) {
    Room room = RoomOf(c.before);
    const Room::Joined joined = room.Join(c.riders);
    ASSERT_TRUE(joined.machine) << joined.error;
    EXPECT_EQ(joined.riders, c.given);
    std::vector<uint8_t> players;
    for (const Seat& seat : SeatsOf(room))
      if (seat.machine == *joined.machine) players.push_back(seat.player);
    EXPECT_EQ(players, c.players);
  }
}

// The seats of machines that left move down to the lowest players between rounds (during a round
// they stay as they rode), so the host's computer riders take the players after the machines':
// never a computer seat below a machine's.
TEST(RoomTest, SeatsLeftByAMachineMoveDownAndComputersFillAfterTheMachines) {
  using Seats = std::vector<Seat>;
  constexpr uint8_t kCpu = kComputerSeat;
  struct Case {
    const char* name;
    std::vector<uint8_t> riders;
    uint8_t leaves;
    bool in_round;
    Seats before_end, after_end;
  };
  const Case cases[] = {
      {"the first of two leaves between rounds", {1, 1}, 0, false,
       {{1, 1, true, false}, {2, kCpu, true, true}, {3, kCpu, true, true}},
       {{1, 1, true, false}, {2, kCpu, true, true}, {3, kCpu, true, true}}},
      {"the middle one of three, with two riders, between rounds", {1, 2, 1}, 1, false,
       {{1, 0, true, false}, {2, 2, true, false}, {3, kCpu, true, true}, {4, kCpu, true, true}},
       {{1, 0, true, false}, {2, 2, true, false}, {3, kCpu, true, true}, {4, kCpu, true, true}}},
      {"the first of two leaves mid-round", {1, 1}, 0, true,
       {{1, 0, false, false}, {2, 1, true, true}, {3, kCpu, true, true}, {4, kCpu, true, true}},
       {{1, 1, true, false}, {2, kCpu, true, true}, {3, kCpu, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room room = RoomOf(c.riders);
    ASSERT_TRUE(room.ApplySettings(0, {12, 3, 2}).empty());
    if (c.in_round) {
      for (uint8_t m = 0; m < c.riders.size(); ++m) ASSERT_EQ(room.SetReady(m, true), "");
      room.StartRound(0);
    }
    room.Leave(c.leaves);
    const uint8_t watcher = kSpectator;
    EXPECT_EQ(room.StateFor(watcher).seats, c.before_end);
    if (c.in_round) room.EndRound({});
    EXPECT_EQ(room.StateFor(watcher).seats, c.after_end);
  }
}

TEST(RoomTest, TheFirstMachineStillHereHostsAndItsSettingsRule) {
  Room room = RoomOf({1, 1, 1});
  EXPECT_EQ(room.ApplySettings(1, {5, 1, 1}), "only the host sets the room's settings");
  EXPECT_EQ(room.ApplySettings(0, {21, 1, 1}), "a setting out of its range");
  ASSERT_EQ(room.ApplySettings(0, {5, 1, 1}), "");
  room.Leave(0);
  EXPECT_EQ(room.Host(), 1);
  EXPECT_EQ(room.StateFor(2).settings, (RoomSettings{5, 1, 1}));  // the old host's stand
  EXPECT_EQ(room.ApplySettings(1, {20, 5, 0}), "");
  // A machine that joins later takes the lowest free number, and does not take over the host.
  EXPECT_EQ(room.Join(1).machine, 0);
  EXPECT_EQ(room.Host(), 0);
}

TEST(RoomTest, ARoundStartsWhenEveryMachineIsReady) {
  Room room = RoomOf({2, 1});
  EXPECT_FALSE(room.AllReady());
  EXPECT_EQ(room.SetReady(0, true), "");
  EXPECT_FALSE(room.AllReady());
  EXPECT_EQ(room.SetReady(3, true), "machine 3 is not in the room");
  EXPECT_EQ(room.SetReady(1, true), "");
  EXPECT_TRUE(room.AllReady());
  EXPECT_EQ(room.StateFor(1).you, 1);
  EXPECT_EQ(room.StateFor(3).you, kSpectator);
  room.StartRound(0);
  EXPECT_EQ(room.SetReady(0, false), "a round is under way");
  EXPECT_EQ(room.ApplySettings(0, {5, 1, 1}), "the settings are kept while a round is under way");
  room.EndRound({});
  EXPECT_FALSE(room.AllReady()) << "readiness is asked again after each round";
  EXPECT_FALSE(RoomOf({}).AllReady()) << "an empty room never starts";
}

TEST(RoomTest, InputsAreCheckedForTheirSeatAndStep) {
  // Machine 0 rides seats 1 and 2, machine 1 seat 3; the room is at step 1000.
  Room room = RoomOf({2, 1}, InputWindow{.behind = 100, .ahead = 20});
  EXPECT_EQ(room.CheckInput(0, Input{5, 1, 1}), "an input with no round under way");
  room.StartRound(0);
  room.SetCurrentStep(1000);
  struct Case {
    uint8_t machine;
    Input input;
    const char* error;  // empty: let through
  };
  const Case cases[] = {
      {0, {1000, 1, 1}, ""},
      {0, {1000, 2, 4}, ""},
      {1, {990, 3, 8}, ""},
      {1, {1001, 1, 1}, "an input for seat 1, which is not this machine's"},
      {0, {1001, 3, 1}, "an input for seat 3, which is not this machine's"},
      {0, {1001, 4, 1}, "an input for seat 4, which is not this machine's"},
      {0, {1000, 1, 0}, "an input for step 1000, not after the seat's last, step 1000"},
      {0, {999, 2, 0}, "an input for step 999, not after the seat's last, step 1000"},
      {1, {1020, 3, 0}, ""},
      {0, {1021, 1, 0}, "an input for step 1021, over 20 steps ahead of the room's step 1000"},
      {2, {1001, 1, 0}, "an input for seat 1, which is not this machine's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.input.step) + " seat " + std::to_string(c.input.seat));
    EXPECT_EQ(room.CheckInput(c.machine, c.input), c.error);
  }
  // Far behind: the room has moved on past the window.
  room.SetCurrentStep(1200);
  EXPECT_EQ(room.CheckInput(0, Input{1099, 1, 0}),
            "an input for step 1099, over 100 steps behind the room's step 1200");
  EXPECT_EQ(room.CheckInput(0, Input{1100, 1, 0}), "");
}

TEST(RoomTest, AMachineThatLeavesLosesItsRidersAfterItsLastStep) {
  Room room = RoomOf({1, 2});
  room.StartRound(0);
  room.SetCurrentStep(400);
  ASSERT_EQ(room.CheckInput(1, Input{410, 2, 1}), "");
  // Lost after the last step it sent, which is past the room's step.
  EXPECT_EQ(room.Leave(1), 411u);
  EXPECT_EQ(SeatsOf(room)[1], (Seat{2, 1, false, false}));
  EXPECT_EQ(room.CheckInput(1, Input{420, 3, 1}), "an input for seat 3, whose machine has left");
  // Its seats and its number stay taken until the round ends: a machine joining meanwhile gets
  // the one seat left (of the two it asks for) and another number, so no input of its passes
  // for the lost riders.
  const Room::Joined late = room.Join(2);
  ASSERT_EQ(late.machine, 2);
  EXPECT_EQ(late.riders, 1);
  EXPECT_EQ(SeatsOf(room)[3], (Seat{4, 2, true, false}));
  EXPECT_EQ(room.CheckInput(2, Input{420, 2, 1}), "an input for seat 2, which is not this machine's");
  // At the round's end the seats left move down: machine 2 rides player 2 now.
  room.EndRound({});
  EXPECT_EQ(SeatsOf(room)[1], (Seat{2, 2, true, false}));
  ASSERT_EQ(room.Join(2).machine, 1);
  EXPECT_EQ(SeatsOf(room)[2], (Seat{3, 1, true, false}));
  // A machine joining during a round waits for the next.
  Room busy = RoomOf({1});
  busy.StartRound(0);
  ASSERT_EQ(busy.Join(1).machine, 1);
  EXPECT_EQ(busy.CheckInput(1, Input{1, 2, 1}), "an input for seat 2, which rides from the next round");
  // Between rounds, leaving frees the seats at once and names no step; the others move down.
  Room idle = RoomOf({1, 1});
  EXPECT_EQ(idle.Leave(0), 0u);
  EXPECT_EQ(SeatsOf(idle), (std::vector<Seat>{{1, 1, true, false}}));
}

}  // namespace
}  // namespace net
