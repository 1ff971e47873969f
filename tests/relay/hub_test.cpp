/*
 * Tests the relay hub through a fake output: each test opens connections, feeds the hub frames,
 * moves a test clock, and then checks the decoded messages and closes each connection received.
 * FakeOutput decodes every outgoing frame and files it under its connection, and records each
 * close together with how many frames came before it. HubTest builds the hub on that output with a
 * clock it holds (now_), a counting random source and a log it collects. Its helpers open, create,
 * join and watch rooms, send frames with or without a flush, and pass time with heartbeats and
 * ticks. HubRoundTest adds two rooms whose rounds are already running.
 */
#include "relay/hub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace relay {
namespace {

using net::CloseReason;

// What the hub sent each connection, decoded, and how it closed them.
class FakeOutput : public HubOutput {
 public:
  // Each frame is decoded on arrival, so a frame the hub encodes wrongly fails the test at the
  // point where it is sent. Only the decoded message is kept, filed under the connection it went
  // to, in send order.
  void Send(ConnectionId to, std::span<const uint8_t> frame) override {
    net::Decoded decoded = net::Decode(frame);
    // ASSERT in a void function returns only from Send, so an unreadable frame is reported and
    // left out of sent.
    ASSERT_TRUE(decoded.message) << "the hub sent a frame it cannot read: " << decoded.error;
    sent[to].push_back(*decoded.message);
  }
  // A second close of one connection is a failure; the later reason and text then overwrite the
  // first.
  void Close(ConnectionId who, CloseReason reason, const std::string& text) override {
    EXPECT_FALSE(closed.count(who)) << "connection " << who << " closed twice";
    closed[who] = {reason, text};
    // Tests compare this count with the frames seen to show that nothing reached the connection
    // after its close and that queued frames went out before it.
    sent_before_close[who] = sent[who].size();
  }

  // Of keeps only the messages holding alternative T, in send order. It uses find rather than
  // operator[], so asking about an unknown connection returns empty and leaves the map unchanged.
  template <typename T>
  std::vector<T> Of(ConnectionId id) const {
    std::vector<T> out;
    if (const auto found = sent.find(id); found != sent.end())
      for (const net::Message& m : found->second)
        if (const T* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }
  // With no message of type T, Last records a failure and returns a value-initialized T, so the
  // test can go on and report more.
  template <typename T>
  T Last(ConnectionId id) const {
    const std::vector<T> all = Of<T>(id);
    EXPECT_FALSE(all.empty()) << "connection " << id << " was sent none";
    return all.empty() ? T{} : all.back();
  }
  // The inputs a connection was sent, singly or in batches, in order.
  std::vector<net::Input> Inputs(ConnectionId id) const {
    // Single inputs and the contents of batches are flattened into one list, so a test can check
    // what arrived without caring how it was grouped.
    std::vector<net::Input> out;
    if (const auto found = sent.find(id); found != sent.end())
      for (const net::Message& m : found->second) {
        if (const auto* input = std::get_if<net::Input>(&m)) out.push_back(*input);
        if (const auto* batch = std::get_if<net::InputBatch>(&m))
          out.insert(out.end(), batch->inputs.begin(), batch->inputs.end());
      }
    return out;
  }

  // Tests clear sent and closed to look only at what happens next. Their use of operator[] adds
  // empty entries for connections that got nothing.
  std::map<ConnectionId, std::vector<net::Message>> sent;
  std::map<ConnectionId, std::pair<CloseReason, std::string>> closed;
  // How many frames each closed connection had been sent when its close came.
  std::map<ConnectionId, size_t> sent_before_close;
};

// The hub's clock counts microseconds, so one second is a million.
constexpr uint64_t kSecond = 1'000'000;

// These options make this hub relay 1 of 3. The code checks and the path cases below depend on
// that.
HubOptions TestOptions() {
  HubOptions options;
  options.relay = 1;
  options.relay_count = 3;
  return options;
}

class HubTest : public testing::Test {
 protected:
  // The random source multiplies a fixed constant by a counter that goes up on every draw, so each
  // draw differs and runs repeat exactly. hub_ is declared after out_, log_, draws_ and now_, so
  // all of them exist before the hub is built with them.
  explicit HubTest(HubOptions options = TestOptions())
      : options_(options),
        hub_(options, out_, [this] { return 0x9E3779B97F4A7C15ull * ++draws_; },
             [this](const std::string& line) { log_.push_back(line); }) {}

  // A frame read on its own: the transport flushes after it.
  void Frame(ConnectionId id, const net::Message& m) { Raw(id, net::Encode(m)); }
  // Raw passes bytes through untouched, so malformed frames can be tested. The flush afterwards
  // sends whatever the hub queued while reading the frame.
  void Raw(ConnectionId id, const std::vector<uint8_t>& frame) {
    hub_.Receive(id, frame, now_);
    hub_.Flush();
  }
  // A frame among others read at once: no flush yet.
  void Unflushed(ConnectionId id, const net::Message& m) { hub_.Receive(id, net::Encode(m), now_); }

  // Ids come from a counter that starts at 1 and only goes up, so no id is reused within a test.
  // The hub is expected to accept the path.
  ConnectionId Open(const std::string& path, const std::string& address = "10.0.0.1") {
    const ConnectionId id = next_id_++;
    EXPECT_TRUE(hub_.Open(id, address, path, now_)) << path;
    return id;
  }
  // A machine that creates a room with this many riders.
  ConnectionId Create(uint8_t riders = 1, const std::string& address = "10.0.0.1") {
    // A creation takes three steps: open /room, say hello, then ask for the room. A close at any
    // step fails the test and shows the close text.
    const ConnectionId id = Open("/room", address);
    Frame(id, net::Hello{});
    Frame(id, net::CreateRoom{riders});
    EXPECT_FALSE(out_.closed.count(id)) << out_.closed[id].second;
    return id;
  }
  // The code is read from the latest room state sent to that connection, so a state must have been
  // sent to it.
  net::RoomCode CodeOf(ConnectionId id) const { return out_.Last<net::RoomState>(id).code; }
  // The join goes over the room's own path. The hub refuses a join whose code differs from the
  // path's.
  ConnectionId Join(net::RoomCode code, uint8_t riders = 1,
                    net::Role role = net::Role::kPlayer) {
    const ConnectionId id = Open("/room/" + net::ToString(code));
    Frame(id, net::Hello{.role = role});
    Frame(id, net::JoinRoom{code, riders});
    return id;
  }
  // A spectator joins with zero riders; any riders get it refused.
  ConnectionId Watch(net::RoomCode code) { return Join(code, 0, net::Role::kSpectator); }

  // Time passes in half seconds; the connections named keep sending heartbeats.
  void Pass(uint64_t us, const std::vector<ConnectionId>& alive = {}) {
    // Time passes in chunks of at most half a second. For example, 1.2 s ticks at +0.5, +1.0 and
    // +1.2 s. Before each tick, every listed connection that is still open sends a heartbeat
    // stamped with the new time, so the tick does not count it as silent.
    for (uint64_t passed = 0; passed < us;) {
      const uint64_t chunk = std::min<uint64_t>(kSecond / 2, us - passed);
      now_ += chunk;
      passed += chunk;
      for (ConnectionId id : alive)
        if (!out_.closed.count(id)) Frame(id, net::Heartbeat{.sent_us = now_});
      // The tick comes after the heartbeats, so silence is judged only once the live connections
      // have spoken.
      hub_.Tick(now_);
    }
  }
  // Every machine named says ready; the last one's ready starts the round.
  net::RoundStart Ready(const std::vector<ConnectionId>& machines) {
    // Only the last ready completes the set. The round start is then read from the first machine
    // and fails through Last if none came.
    for (ConnectionId id : machines) Frame(id, net::Ready{true});
    return out_.Last<net::RoundStart>(machines.front());
  }
  // The room's step at the current time, as the round's clock runs.
  uint32_t StepNow(const net::RoundStart& start, uint32_t interval_ms = 12) const {
    // Steps begin after the countdown that follows start_time_us. At the default 12 ms, one second
    // past that point is 1,000,000 / 12,000 = 83 steps. Any time up to that point is step 0.
    const uint64_t first = start.start_time_us + net::kCountdownUs;
    return now_ <= first ? 0 : static_cast<uint32_t>((now_ - first) / (interval_ms * 1000));
  }
  // Whether a connection is closed is read from the fake output's record, not asked of the hub.
  bool Closed(ConnectionId id) const { return out_.closed.count(id) > 0; }

  HubOptions options_;
  FakeOutput out_;
  std::vector<std::string> log_;
  uint64_t draws_ = 0;
  // Every helper hands now_ to the hub, and only Pass and the tests themselves move it forward.
  uint64_t now_ = 100 * kSecond;
  ConnectionId next_id_ = 1;
  Hub hub_;
};

// Creating a room logs one line naming its code. Every joiner is then sent a state that shows its
// own machine index (host 0, guest 1, spectator kSpectator) and the same seat list.
TEST_F(HubTest, CreateAndJoinTellEveryoneTheRoomAndOnlyTheHostSetsIt) {
  const ConnectionId host = Create(1);
  const net::RoomCode code = CodeOf(host);
  // With 3 relays, the code must map back to this hub's relay, 1.
  EXPECT_EQ(net::RelayOfCode(code, 3), 1) << "the code names this relay";
  EXPECT_EQ(hub_.room_count(), 1u);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("room " + net::ToString(code) + " opened"), std::string::npos) << log_[0];

  // The guest brings two riders and so takes two seats after the host's one, three seats in all.
  const ConnectionId guest = Join(code, 2);
  const ConnectionId watcher = Watch(code);
  const net::RoomState seen_by_guest = out_.Last<net::RoomState>(guest);
  EXPECT_EQ(seen_by_guest.you, 1);
  EXPECT_EQ(seen_by_guest.seats, (std::vector<net::Seat>{{1, 0, true, false},
                                                         {2, 1, true, false},
                                                         {3, 1, true, false}}));
  EXPECT_EQ(out_.Last<net::RoomState>(host).you, 0);
  EXPECT_EQ(out_.Last<net::RoomState>(host).seats, seen_by_guest.seats);
  EXPECT_EQ(out_.Last<net::RoomState>(watcher).you, net::kSpectator);

  // After the host's settings, every connection sees them, and the test expects a fourth seat
  // filled by a computer rider.
  Frame(host, net::Settings{{8, 2, 1}});
  for (ConnectionId id : {host, guest, watcher}) {
    EXPECT_EQ(out_.Last<net::RoomState>(id).settings, (net::RoomSettings{8, 2, 1}));
    EXPECT_EQ(out_.Last<net::RoomState>(id).seats.size(), 4u) << "a computer rider fills seat 4";
  }
  // Settings from a non-host close only that connection, with kNotAllowed; the host and the
  // watcher stay open.
  Frame(guest, net::Settings{{9, 2, 1}});
  EXPECT_EQ(out_.closed[guest],
            std::make_pair(CloseReason::kNotAllowed, std::string("only the host sets the room's settings")));
  EXPECT_FALSE(Closed(host));
  EXPECT_FALSE(Closed(watcher));
  // The guest's leaving frees its seats for the others to see.
  EXPECT_EQ(out_.Last<net::RoomState>(host).seats,
            (std::vector<net::Seat>{{1, 0, true, false}, {2, net::kComputerSeat, true, true}}));
}

// Each case opens a connection, sends a hello, sends a second message if the hello did not already
// close it, and checks the close reason and exact text. The host's room must keep all its seats.
TEST_F(HubTest, WaysIntoARoomThatAreRefused) {
  const ConnectionId host = Create(4);
  const net::RoomCode code = CodeOf(host);
  // other differs from code only in its last letter: A becomes B, and anything else becomes A. The
  // "no such room" case shows that no room holds it.
  const net::RoomCode other = {code[0], code[1], code[2], code[3] == 'A' ? 'B' : 'A'};
  struct Case {
    const char* name;
    std::string path;
    net::Message hello;
    net::Message second;
    CloseReason reason;
    std::string text;
  };
  // Every join case goes over the path of the real room, except the "no such room" case.
  const std::string path = "/room/" + net::ToString(code);
  const Case cases[] = {
      {"code unlike the path's", path, net::Hello{}, net::JoinRoom{other, 1},
       CloseReason::kNotAllowed,
       "a join of room " + net::ToString(other) + " on the path of room " + net::ToString(code)},
      {"no such room", "/room/" + net::ToString(other), net::Hello{}, net::JoinRoom{other, 1},
       CloseReason::kNoSuchRoom, "no room " + net::ToString(other)},
      {"no seat free", path, net::Hello{}, net::JoinRoom{code, 1}, CloseReason::kRoomFull,
       "the room is full"},
      {"a player with no riders", path, net::Hello{}, net::JoinRoom{code, 0},
       CloseReason::kNotAllowed, "a player brings 1 to 4 riders"},
      {"a spectator with riders", path, net::Hello{.role = net::Role::kSpectator},
       net::JoinRoom{code, 1}, CloseReason::kNotAllowed, "a spectator brings no riders"},
      {"a spectator creating", "/room", net::Hello{.role = net::Role::kSpectator},
       net::CreateRoom{1}, CloseReason::kNotAllowed, "a spectator creates no room"},
      {"a creation on a room's path", path, net::Hello{}, net::CreateRoom{1},
       CloseReason::kNotAllowed, "a room join comes after the hello on /room/CODE, not a room creation"},
      {"no hello first", path, net::JoinRoom{code, 1}, net::JoinRoom{code, 1},
       CloseReason::kNotAllowed, "the hello comes first, not a room join"},
  };
  for (const Case& c : cases) {
    const ConnectionId id = Open(c.path);
    Frame(id, c.hello);
    // The "no hello first" case is already closed by its first join, so it gets no second frame.
    if (!Closed(id)) Frame(id, c.second);
    EXPECT_EQ(out_.closed[id], std::make_pair(c.reason, c.text)) << c.name;
  }
  EXPECT_FALSE(Closed(host));
  const std::vector<net::Seat> seats = out_.Last<net::RoomState>(host).seats;
  // The host brought four riders, so every seat should still belong to machine 0 once the refused
  // joins are done.
  EXPECT_TRUE(std::all_of(seats.begin(), seats.end(), [](const net::Seat& s) { return s.machine == 0; }))
      << "no refused join took a seat";

  struct PathCase {
    std::string path;
    CloseReason reason;
  };
  // Codes of relay 1 of 3 begin with B, E, H, ...; A is relay 0's.
  for (const PathCase& c : {PathCase{"/", CloseReason::kMalformed},
                            PathCase{"/room/", CloseReason::kNoSuchRoom},
                            PathCase{"/room/BBB", CloseReason::kNoSuchRoom},
                            PathCase{"/room/ABCD", CloseReason::kNoSuchRoom},
                            PathCase{"/rooms", CloseReason::kMalformed}}) {
    const ConnectionId id = next_id_++;
    // A path refused at Open is closed at once: a bare "/" or "/rooms" is malformed, while an
    // empty, short or other-relay code is no such room.
    EXPECT_FALSE(hub_.Open(id, "10.0.0.1", c.path, now_)) << c.path;
    EXPECT_EQ(out_.closed[id].first, c.reason) << c.path;
  }
  // Of all the connections opened, only the host's is left; every refused one was dropped.
  EXPECT_EQ(hub_.connection_count(), 1u);
}

// Small limits let each one be reached with only a few connections.
class HubLimitsTest : public HubTest {
 protected:
  static HubOptions Options() {
    HubOptions options = TestOptions();
    options.max_rooms = 3;
    options.max_connections_per_address = 4;
    options.creations_per_address_per_minute = 2;
    return options;
  }
  HubLimitsTest() : HubTest(Options()) {}
};

TEST_F(HubLimitsTest, RoomsAndConnectionsAndCreationsHaveTheirLimits) {
  // Two creations a minute from one address; a third in that minute is refused.
  const ConnectionId a = Create(1, "10.0.0.1");
  Create(1, "10.0.0.1");
  const ConnectionId third = Open("/room", "10.0.0.1");
  Frame(third, net::Hello{});
  Frame(third, net::CreateRoom{1});
  EXPECT_EQ(out_.closed[third].first, CloseReason::kTooMany);
  // Three rooms on the relay at most, whoever asks.
  Create(1, "10.0.0.2");
  // A fresh address still cannot create a fourth room, because the room limit is relay-wide.
  const ConnectionId fourth = Open("/room", "10.0.0.3");
  Frame(fourth, net::Hello{});
  Frame(fourth, net::CreateRoom{1});
  EXPECT_EQ(out_.closed[fourth], std::make_pair(CloseReason::kTooMany,
                                                std::string("the relay has 3 rooms, its most")));
  // Four connections an address: two rooms' hosts and two more.
  const net::RoomCode code = CodeOf(a);
  Join(code);
  const ConnectionId fourth_here = Join(code);
  EXPECT_FALSE(Closed(fourth_here));
  const ConnectionId fifth = next_id_++;
  // The fifth connection from that address is refused at Open itself, before any frame is read.
  EXPECT_FALSE(hub_.Open(fifth, "10.0.0.1", "/room", now_));
  EXPECT_EQ(out_.closed[fifth].first, CloseReason::kTooMany);
  // A connection gone makes room for one more.
  hub_.Closed(fourth_here, now_);
  EXPECT_TRUE(hub_.Open(next_id_++, "10.0.0.1", "/room", now_));
}

// Each case measures the guest's round trip by heartbeat and then checks the round start's lead.
// The rows show 0.25 s for round trips of 0 and 0.1 s, 0.8 s for 0.4 s (twice the trip), and 2 s
// for 5 s.
TEST_F(HubTest, AllReadyStartsTheRoundWithALeadForTheSlowestMachine) {
  struct Case {
    uint64_t round_trip_us;
    uint64_t lead_us;
  };
  for (const Case& c : {Case{0, 250'000}, Case{100'000, 250'000}, Case{400'000, 800'000},
                        Case{5 * kSecond, 2 * kSecond}}) {
    const ConnectionId host = Create(1);
    const ConnectionId guest = Join(CodeOf(host));
    // The guest's heartbeat, the relay's answer, and the guest's echo of it a round trip later.
    Frame(guest, net::Heartbeat{.sent_us = 1});
    // The hub answers a heartbeat at once, echoing the sender's stamp and stamping both its
    // receipt and its send with the same time.
    const net::Heartbeat answer = out_.Last<net::Heartbeat>(guest);
    EXPECT_EQ(answer.echo_sent_us, 1u);
    EXPECT_EQ(answer.sent_us, answer.echo_received_us) << "answered at once";
    // Moving the clock before the echo lets the hub measure exactly this round trip from the time
    // of its own answer.
    now_ += c.round_trip_us;
    Frame(guest, net::Heartbeat{.sent_us = 77, .echo_sent_us = answer.sent_us, .echo_received_us = 77});

    Frame(host, net::Ready{true});
    // The host's ready alone starts nothing, but the guest's room state already shows the host's
    // seat as ready.
    EXPECT_TRUE(out_.Of<net::RoundStart>(host).empty()) << "not until every machine is ready";
    EXPECT_TRUE(out_.Last<net::RoomState>(guest).seats[0].ready);
    Frame(guest, net::Ready{true});
    const net::RoundStart start = out_.Last<net::RoundStart>(host);
    EXPECT_EQ(start, out_.Last<net::RoundStart>(guest));
    EXPECT_EQ(start.round, 1u);
    EXPECT_EQ(start.start_step, 0u);
    // Round 1 starts at step 0, and its start time is now plus the lead computed from the slowest
    // machine's round trip.
    EXPECT_EQ(start.start_time_us, now_ + c.lead_us) << "round trip " << c.round_trip_us;
    // Closing both machines ends the room, so each case begins with no rooms and the loop ends at
    // zero.
    hub_.Closed(host, now_);
    hub_.Closed(guest, now_);
  }
  EXPECT_EQ(hub_.room_count(), 0u);
}

// Two rooms, each of two machines with one rider and a spectator, in a round whose first steps
// have passed.
class HubRoundTest : public HubTest {
 protected:
  struct Room {
    ConnectionId host, guest, watcher;
    net::RoundStart start;
  };
  // Start builds a room with a host and a guest of one rider each plus a spectator, and returns
  // the round start both machines were sent.
  Room Start() {
    Room r;
    r.host = Create(1);
    r.guest = Join(CodeOf(r.host));
    r.watcher = Watch(CodeOf(r.host));
    r.start = Ready({r.host, r.guest});
    return r;
  }
  // Both rooms start, then the countdown and one more second pass with heartbeats from all six
  // connections. Each round is then about 83 steps in.
  void SetUp() override {
    a_ = Start();
    b_ = Start();
    Pass(net::kCountdownUs + kSecond, Everyone());
  }
  // The room's connections are lost.
  void Gone(const Room& r) {
    // The watcher and the guest go before the host.
    for (ConnectionId id : {r.watcher, r.guest, r.host}) hub_.Closed(id, now_);
  }
  std::vector<ConnectionId> Everyone() const {
    return {a_.host, a_.guest, a_.watcher, b_.host, b_.guest, b_.watcher};
  }
  Room a_, b_;
};

TEST_F(HubRoundTest, InputsGoToTheRoomsOtherMachinesAndSpectatorsNotBackNorElsewhere) {
  // The inputs below sit a few steps ahead of the room's step, each for its sender's own seat: 1
  // for the host, 2 for the guest.
  const uint32_t step = StepNow(a_.start);
  ASSERT_GT(step, 50u);
  const net::Input turn{step + 2, 1, 0b0100};
  Frame(a_.host, turn);
  const net::InputBatch two{{{step + 3, 2, 0b0001}, {step + 9, 2, 0b0000}}};
  Frame(a_.guest, two);
  // An input goes to the room's other machine and its spectator, never back to its sender and
  // never to room B.
  EXPECT_EQ(out_.Inputs(a_.guest), std::vector<net::Input>{turn});
  EXPECT_EQ(out_.Inputs(a_.host), two.inputs);
  EXPECT_EQ(out_.Inputs(a_.watcher), (std::vector<net::Input>{turn, two.inputs[0], two.inputs[1]}));
  // The guest's batch arrives at the host as one InputBatch, not split into single inputs.
  EXPECT_EQ(out_.Of<net::InputBatch>(a_.host).size(), 1u) << "a batch goes on as one";
  for (ConnectionId id : {b_.host, b_.guest, b_.watcher}) EXPECT_TRUE(out_.Inputs(id).empty());
  EXPECT_TRUE(out_.closed.empty());
}

// Inputs read without a flush wait in the hub. The flush then sends each connection one batch,
// sorted by step and then by seat, made of the other machines' inputs only.
TEST_F(HubRoundTest, InputsReadTogetherGoToEachConnectionAsOneBatchInStepOrder) {
  const uint32_t s = StepNow(a_.start);
  out_.sent.clear();
  Unflushed(a_.host, net::Input{s + 5, 1, 1});
  Unflushed(a_.guest, net::Input{s + 3, 2, 2});
  Unflushed(a_.host, net::Input{s + 7, 1, 0});
  Unflushed(a_.guest, net::InputBatch{{{s + 4, 2, 4}, {s + 7, 2, 8}}});
  // Nothing goes out before the flush, even though four frames have been read.
  EXPECT_TRUE(out_.sent.empty()) << "inputs wait for the flush";
  hub_.Flush();
  struct Case {
    ConnectionId to;
    std::vector<net::Input> batch;
  };
  // For the watcher, the inputs at s+7 from seat 1 and seat 2 come out in seat order, though seat
  // 2's was read last.
  for (const Case& c :
       {Case{a_.watcher, {{s + 3, 2, 2}, {s + 4, 2, 4}, {s + 5, 1, 1}, {s + 7, 1, 0}, {s + 7, 2, 8}}},
        Case{a_.host, {{s + 3, 2, 2}, {s + 4, 2, 4}, {s + 7, 2, 8}}},
        Case{a_.guest, {{s + 5, 1, 1}, {s + 7, 1, 0}}}}) {
    // Each connection of room A gets exactly one frame from the flush.
    ASSERT_EQ(out_.sent[c.to].size(), 1u) << "one frame for connection " << c.to;
    EXPECT_EQ(out_.Last<net::InputBatch>(c.to).inputs, c.batch) << "connection " << c.to;
  }
  for (ConnectionId id : {b_.host, b_.guest, b_.watcher}) EXPECT_TRUE(out_.sent[id].empty());
  // A lone input goes as it came; a second flush has nothing left to send.
  Unflushed(a_.host, net::Input{s + 9, 1, 4});
  // The lone input goes as a plain Input. The second flush adds nothing, so the guest has exactly
  // two frames: the earlier batch and this input.
  hub_.Flush();
  hub_.Flush();
  EXPECT_EQ(out_.sent[a_.guest].size(), 2u);
  EXPECT_EQ(out_.Last<net::Input>(a_.guest), (net::Input{s + 9, 1, 4}));
  EXPECT_TRUE(out_.closed.empty());
}

// In every case a host input waits for the watcher, then something makes the hub send the watcher
// another message or close it, all before the flush. The watcher must receive the waiting input
// first.
TEST_F(HubRoundTest, AnyOtherWordToAConnectionComesAfterTheInputsWaitingForIt) {
  using Types = std::vector<net::Type>;
  struct Case {
    const char* name;
    std::function<void()> then;  // with the host's input waiting for the watcher
    Types watcher_sees;
    bool watcher_closed;
  };
  const Case cases[] = {
      {"a machine leaves", [&] { hub_.Closed(a_.guest, now_); },
       {net::Type::kInput, net::Type::kSeatLeft, net::Type::kRoomState}, false},
      {"its heartbeat is answered",
       [&] { Unflushed(a_.watcher, net::Heartbeat{.sent_us = 3}); },
       {net::Type::kInput, net::Type::kHeartbeat}, false},
      {"it is closed for a bad message", [&] { Unflushed(a_.watcher, net::Ready{true}); },
       {net::Type::kInput, net::Type::kClose}, true},
      {"the relay shuts down",
       [&] { hub_.CloseAll(CloseReason::kServerGone, "the relay shuts down"); },
       {net::Type::kInput, net::Type::kClose}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room A is rebuilt in each case, so a watcher closed by one case does not carry into the
    // next.
    Gone(a_);
    a_ = Start();
    Pass(net::kCountdownUs + kSecond, {a_.host, a_.guest, a_.watcher});
    out_.sent.clear();
    out_.closed.clear();
    // The input is one step ahead of the room, so it is accepted and queued.
    Unflushed(a_.host, net::Input{StepNow(a_.start) + 1, 1, 2});
    c.then();
    hub_.Flush();
    Types seen;
    for (const net::Message& m : out_.sent[a_.watcher]) seen.push_back(net::TypeOf(m));
    // The close message is the transport's to send: here it shows as the close itself.
    if (Closed(a_.watcher)) {
      // The frames counted before the close equal all the frames seen, which shows that nothing
      // reached the watcher after its close.
      EXPECT_EQ(out_.sent_before_close[a_.watcher], seen.size());
      seen.push_back(net::Type::kClose);
    }
    EXPECT_EQ(seen, c.watcher_sees);
    EXPECT_EQ(Closed(a_.watcher), c.watcher_closed);
  }
}

TEST_F(HubRoundTest, InputsWaitingForAConnectionLostAreNeverSent) {
  out_.sent.clear();
  Unflushed(a_.host, net::Input{StepNow(a_.start) + 1, 1, 2});
  // The watcher is lost between the read and the flush.
  hub_.Closed(a_.watcher, now_);
  hub_.Flush();
  // The queued input is dropped for the lost watcher, but the guest still gets its one input.
  EXPECT_TRUE(out_.sent[a_.watcher].empty());
  EXPECT_EQ(out_.Inputs(a_.guest).size(), 1u);
}

// A queue larger than one batch goes out as a full batch of kMaxBatchInputs followed by a batch of
// the rest.
TEST_F(HubRoundTest, OverAFullBatchWaitingGoesInFullBatches) {
  Gone(a_);
  a_ = Start();
  Pass(net::kCountdownUs + 10 * kSecond, Everyone());
  out_.sent.clear();
  // Ten seconds past the countdown the room is near step 833. The inputs span step−590 to step+9,
  // which keeps them inside the windows the bad-message test shows: 600 steps behind and 120
  // ahead.
  const uint32_t first = StepNow(a_.start) - 590;
  net::InputBatch host, guest;
  for (uint32_t j = 0; j < 600; ++j) {
    host.inputs.push_back({first + j, 1, uint8_t(j % 16)});
    guest.inputs.push_back({first + j, 2, uint8_t(j % 15)});
  }
  Unflushed(a_.host, host);
  Unflushed(a_.guest, guest);
  hub_.Flush();
  ASSERT_TRUE(out_.closed.empty()) << out_.closed.begin()->second.second;
  const auto batches = out_.Of<net::InputBatch>(a_.watcher);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].inputs.size(), net::kMaxBatchInputs);
  // Two machines send 600 inputs each, so 1200 wait for the watcher, and the second batch holds
  // what the first could not.
  EXPECT_EQ(batches[1].inputs.size(), 1200 - net::kMaxBatchInputs);
  EXPECT_EQ(out_.Inputs(a_.watcher).size(), 1200u);
}

TEST_F(HubRoundTest, TheLogHasALinePerRoomAndPerClosingNeverPerMessage) {
  // The setup's room-open lines are cleared, so only what follows is counted.
  log_.clear();
  // Twenty seconds of a busy round: inputs and hashes from both machines, heartbeats from all.
  for (int i = 0; i < 40; ++i) {
    Pass(kSecond / 2, Everyone());
    const uint32_t step = StepNow(a_.start);
    Frame(a_.host, net::Input{step + 1, 1, uint8_t(i % 16)});
    Frame(a_.guest, net::InputBatch{{{step + 1, 2, 1}, {step + 2, 2, 0}}});
  }
  // Forty rounds of inputs, batches and heartbeats add no line to the log.
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_TRUE(out_.closed.empty());
  // A connection closed for a reason: one line; a machine saying goodbye: none.
  Frame(a_.guest, net::Ready{true});
  EXPECT_EQ(log_.size(), 1u);
  // A Close message with kNormal sent by the machine itself ends its connection without a log
  // line.
  Frame(b_.guest, net::Close{CloseReason::kNormal, "bye"});
  EXPECT_EQ(log_.size(), 1u);
  // A room's last machine gone: one line for the room.
  hub_.Closed(a_.host, now_);
  ASSERT_EQ(log_.size(), 2u);
  // CodeOf reads the host's stored room state, which is still there after the host is lost.
  EXPECT_NE(log_[1].find("room " + net::ToString(CodeOf(a_.host)) + " closed"), std::string::npos)
      << log_[1];
}

// Each case sends room B's guest bad frames and checks several things. Only that connection may
// close, with the expected reason and a text that starts as expected. One log line must carry the
// text. Both rooms must still pass inputs afterwards.
TEST_F(HubRoundTest, ABadMessageClosesOnlyItsOwnConnection) {
  using Frames = std::vector<std::vector<uint8_t>>;
  auto bytes = [](const net::Message& m) { return net::Encode(m); };
  struct Case {
    const char* name;
    // The frames the guest sends when its round is at `step`.
    std::function<Frames(uint32_t step)> frames;
    CloseReason reason;
    // Only the start of the close text is compared, so the hub may add detail after it.
    std::function<std::string(uint32_t step)> text;  // the start of the words
  };
  // words makes a text check that ignores the step.
  auto words = [](std::string text) { return [text](uint32_t) { return text; }; };
  const Case cases[] = {
      {"truncated",
       [&](uint32_t step) {
         Frames f{bytes(net::Input{step + 1, 2, 1})};
         // Dropping the last byte cuts the frame short.
         f[0].pop_back();
         return f;
       },
       CloseReason::kMalformed, words("input: ")},
      {"oversized",
       [&](uint32_t step) {
         Frames f{bytes(net::Input{step + 1, 2, 1})};
         // The frame is padded with zeros to one byte over the input type's largest size.
         f[0].resize(net::MaxFrameSize(net::Type::kInput) + 1, 0);
         return f;
       },
       CloseReason::kMalformed, words("input of 8 bytes, over its limit of 7")},
      {"unknown type", [](uint32_t) { return Frames{{99, 0, 0}}; }, CloseReason::kMalformed,
       words("an unknown message type 99")},
      {"empty", [](uint32_t) { return Frames{{}}; }, CloseReason::kMalformed, words("an empty frame")},
      {"wrong version", [](uint32_t) { return Frames{{1, 3, 0, 1}}; }, CloseReason::kVersion,
       words("the peer speaks protocol version 3, this side version 2")},
      {"another's seat", [&](uint32_t step) { return Frames{bytes(net::Input{step + 1, 1, 1})}; },
       CloseReason::kNotAllowed, words("an input for seat 1, which is not this machine's")},
      {"far ahead", [&](uint32_t step) { return Frames{bytes(net::Input{step + 500, 2, 1})}; },
       CloseReason::kNotAllowed,
       [](uint32_t step) {
         return "an input for step " + std::to_string(step + 500) + ", over 120 steps ahead";
       }},
      {"far behind",
       [&](uint32_t step) { return Frames{bytes(net::Input{step - 601, 2, 1})}; },
       CloseReason::kNotAllowed,
       [](uint32_t step) {
         return "an input for step " + std::to_string(step - 601) + ", over 600 steps behind";
       }},
      {"not after its last",
       [&](uint32_t step) {
         // Two inputs for the same step from one seat: the second is refused because it is not
         // after the first.
         return Frames{bytes(net::Input{step, 2, 1}), bytes(net::Input{step, 2, 2})};
       },
       CloseReason::kNotAllowed,
       [](uint32_t step) { return "an input for step " + std::to_string(step) + ", not after"; }},
      {"the relay's to send", [&](uint32_t) { return Frames{bytes(net::RoundStart{})}; },
       CloseReason::kNotAllowed, words("a round start is the relay's to send")},
      {"settings", [&](uint32_t) { return Frames{bytes(net::Settings{})}; },
       CloseReason::kNotAllowed, words("only the host sets")},
      {"a second hello", [&](uint32_t) { return Frames{bytes(net::Hello{})}; },
       CloseReason::kNotAllowed, words("a hello is not for a machine in a room")},
      {"flood",
       [&](uint32_t) {
         // kMessageBurst + 1 heartbeats arrive within one instant of the clock, which trips the
         // flood limit.
         return Frames(net::kMessageBurst + 1, bytes(net::Heartbeat{.sent_us = 5}));
       },
       CloseReason::kFlood, words("over 100 messages a second")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh room B whose round has run for a while (past the window behind).
    Gone(b_);
    b_ = Start();
    // Ten seconds past the countdown puts the room near step 833, so step−601 is still a real step
    // and does not wrap below zero, as the next check guards.
    Pass(net::kCountdownUs + 10 * kSecond, Everyone());
    out_.sent.clear();
    out_.closed.clear();
    log_.clear();
    const uint32_t step = StepNow(b_.start);
    ASSERT_GT(step, 700u);

    // Frames after the close are not sent, matching a transport that reads nothing from a closed
    // connection.
    for (const auto& frame : c.frames(step))
      if (!Closed(b_.guest)) Raw(b_.guest, frame);
    ASSERT_TRUE(Closed(b_.guest));
    EXPECT_EQ(out_.closed[b_.guest].first, c.reason);
    const std::string text = c.text(step);
    EXPECT_EQ(out_.closed[b_.guest].second.substr(0, text.size()), text);
    EXPECT_EQ(out_.closed.size(), 1u) << "only its own connection";
    ASSERT_EQ(log_.size(), 1u) << "logged once";
    // The log line contains the full close text.
    EXPECT_NE(log_[0].find(out_.closed[b_.guest].second), std::string::npos) << log_[0];
    // The room it left goes on, and so does the other room.
    EXPECT_EQ(out_.Last<net::SeatLeft>(b_.host).seat, 2);
    // Room B's host can still send inputs, and the watcher gets them after the guest's seat 2 has
    // been reported left.
    const net::Input turn_b{step + 1, 1, 0b1000};
    Frame(b_.host, turn_b);
    EXPECT_EQ(out_.Inputs(b_.watcher).back(), turn_b);
    // Room A is untouched: its guest's input reaches its host as usual.
    const net::Input turn_a{StepNow(a_.start) + 1, 2, 0b0010};
    Frame(a_.guest, turn_a);
    EXPECT_EQ(out_.Inputs(a_.host), std::vector<net::Input>{turn_a});
    EXPECT_EQ(out_.closed.size(), 1u);
  }
}

// A machine that stops sending heartbeats is closed after 3 s of silence. Its seat is reported
// lost to every other connection at one common step.
TEST_F(HubRoundTest, ASilentMachineIsLostAtOneStepForEveryone) {
  const ConnectionId third = Join(CodeOf(a_.host));
  // A third machine joins mid-round as machine 2 and is sent the round's start.
  ASSERT_EQ(out_.Last<net::RoomState>(third).you, 2);
  EXPECT_EQ(out_.Last<net::RoundStart>(third), a_.start) << "a latecomer reads the round";
  Gone(b_);  // room B is not needed here
  const std::vector<ConnectionId> stay = {a_.host, a_.watcher, third};

  // The guest sends an input well ahead, then nothing. Its seat is lost after that input.
  const uint32_t ahead = StepNow(a_.start) + 100;
  Frame(a_.guest, net::Input{ahead, 2, 0b0100});
  // After 2 s of silence the guest is still open.
  Pass(2 * kSecond, stay);
  EXPECT_FALSE(Closed(a_.guest)) << "silent for 2 s only";
  uint64_t dropped_at = 0;
  // Checking every 0.1 s for up to 3 more seconds finds when the close comes. The close text gives
  // 3 s.
  for (int i = 0; i < 30 && !dropped_at; ++i) {
    Pass(kSecond / 10, stay);
    if (Closed(a_.guest)) dropped_at = now_;
  }
  ASSERT_NE(dropped_at, 0u);
  EXPECT_EQ(out_.closed[a_.guest], std::make_pair(CloseReason::kIdle, std::string("silent for 3 s")));
  const net::SeatLeft lost = out_.Last<net::SeatLeft>(a_.host);
  EXPECT_EQ(lost.seat, 2);
  // The seat is lost at the step after the later of its last input and the room's step. With the
  // input 100 steps ahead, that is ahead+1.
  EXPECT_EQ(lost.step, std::max(ahead, StepNow(a_.start)) + 1);
  for (ConnectionId id : {a_.watcher, third}) EXPECT_EQ(out_.Last<net::SeatLeft>(id), lost);
  EXPECT_FALSE(out_.Last<net::RoomState>(a_.host).seats[1].connected);

  // Later, silent long past its last input: lost after the room's step.
  Pass(10 * kSecond, {a_.host, third});
  // The watcher was not kept alive, so it is closed for silence too.
  ASSERT_TRUE(Closed(a_.watcher));
  // A closed spectator adds no second SeatLeft.
  EXPECT_TRUE(out_.Of<net::SeatLeft>(a_.host).size() == 1) << "a spectator has no seat";
  hub_.Closed(third, now_);
  Pass(4 * kSecond, {a_.host});
  // The host alone, still sending heartbeats, stays open after the others have gone.
  EXPECT_FALSE(Closed(a_.host));
}

// Matching hashes tell nobody. In the second case the first difference, at step 200, goes once to
// each connection and is logged. The later difference at step 400 adds nothing.
TEST_F(HubRoundTest, TheFirstHashThatDiffersIsToldToEveryoneOnce) {
  struct Case {
    uint64_t host_hash, guest_hash;
    bool told;
  };
  for (const Case& c : {Case{0xABCD, 0xABCD, false}, Case{0xABCD, 0x1234, true}}) {
    Gone(a_);
    a_ = Start();
    Pass(net::kCountdownUs + 5 * kSecond, Everyone());
    log_.clear();
    Frame(a_.host, net::StateHash{200, c.host_hash});
    Frame(a_.guest, net::StateHash{200, c.guest_hash});
    // The spectator's differing hash does not count.
    Frame(a_.watcher, net::StateHash{200, 0x5555});  // a spectator's hash is not counted
    Frame(a_.host, net::StateHash{400, 1});
    Frame(a_.guest, net::StateHash{400, c.told ? 2u : 1u});
    for (ConnectionId id : {a_.host, a_.guest, a_.watcher}) {
      const auto told = out_.Of<net::OutOfStep>(id);
      if (!c.told) {
        EXPECT_TRUE(told.empty());
        continue;
      }
      ASSERT_EQ(told.size(), 1u) << "the first difference only";
      // The notice names step 200 and carries both the host's and the guest's hashes.
      EXPECT_EQ(told[0], (net::OutOfStep{200, 1, 0xABCD, 0x1234}));
    }
    if (c.told) {
      ASSERT_EQ(log_.size(), 1u);
      // The log shows each hash as 16 lowercase hex digits.
      EXPECT_NE(log_[0].find("000000000000abcd"), std::string::npos) << log_[0];
      EXPECT_NE(log_[0].find("0000000000001234"), std::string::npos) << log_[0];
    }
    EXPECT_TRUE(out_.closed.empty());
  }
  // A hash not after the machine's last, or for a step the room cannot have reached, is refused.
  Frame(a_.host, net::StateHash{400, 1});
  // The host already sent a hash for step 400, so a second one for the same step is refused.
  EXPECT_EQ(out_.closed[a_.host].first, CloseReason::kNotAllowed);
  // far is the next multiple of 200 above the room's step, plus one more. For example, step 416
  // gives (2 + 2) × 200 = 800, which the room cannot have reached.
  const uint32_t far = (StepNow(a_.start) / 200 + 2) * 200;
  Frame(a_.guest, net::StateHash{far, 1});
  EXPECT_EQ(out_.closed[a_.guest].first, CloseReason::kNotAllowed);
}

// Readiness is cleared only once both riding machines have sent round over; the spectator's does
// not count. A different hash or a different final step tells everyone once.
TEST_F(HubRoundTest, RoundOverFromEveryRidingMachineAsksForReadinessAgain) {
  struct Case {
    uint64_t guest_hash;
    uint32_t guest_step;
    bool told;
  };
  for (const Case& c : {Case{7, 300, false}, Case{8, 300, true}, Case{7, 301, true}}) {
    Gone(a_);
    a_ = Start();
    Pass(net::kCountdownUs + 5 * kSecond, Everyone());
    Frame(a_.host, net::RoundOver{300, 7});
    // After only the host's round over, the guest still sees the host's seat as ready.
    EXPECT_TRUE(out_.Last<net::RoomState>(a_.guest).seats[0].ready) << "not over for the guest yet";
    Frame(a_.watcher, net::RoundOver{300, 9});
    Frame(a_.guest, net::RoundOver{c.guest_step, c.guest_hash});
    for (ConnectionId id : {a_.host, a_.guest, a_.watcher}) {
      const net::RoomState state = out_.Last<net::RoomState>(id);
      EXPECT_FALSE(state.seats[0].ready || state.seats[1].ready) << "readiness is asked again";
      EXPECT_EQ(out_.Of<net::OutOfStep>(id).size(), c.told ? 1u : 0u);
    }
    if (c.told) {
      EXPECT_EQ(out_.Last<net::OutOfStep>(a_.host), (net::OutOfStep{300, 1, 7, c.guest_hash}));
    }
    // The next round: inputs of the last one's steps count again, from step 1.
    EXPECT_EQ(Ready({a_.host, a_.guest}).round, 2u);
    // The next round's steps start again, so an input for step 1 from the last round's seat is
    // accepted.
    Pass(net::kCountdownUs + kSecond, Everyone());
    Frame(a_.host, net::Input{1, 1, 1});
    EXPECT_FALSE(Closed(a_.host));
    EXPECT_TRUE(out_.closed.empty());
  }
}

// A round ridden out fast ends far ahead of the room's clock: its end is taken at once, at any
// step the round can reach, and only once from each machine.
TEST_F(HubRoundTest, ARoundOverAheadOfTheClockEndsTheRoundAtOnce) {
  // The cases are just past the ahead window, 5000 steps ahead, and kMaxStep. last is clamped so
  // it never goes past kMaxStep.
  for (const uint32_t ahead : {options_.window.ahead + 1, 5000u, net::kMaxStep}) {
    SCOPED_TRACE(ahead);
    Gone(a_);
    a_ = Start();
    Pass(net::kCountdownUs + kSecond, Everyone());
    const uint32_t last = std::min(net::kMaxStep, StepNow(a_.start) + ahead);
    const net::Scores scores{0, 3, 1, 0};
    Frame(a_.host, net::RoundOver{last, 7, scores});
    Frame(a_.guest, net::RoundOver{last, 7, scores});
    // Round overs far ahead of the clock are accepted at once, without the ahead-window close.
    ASSERT_TRUE(out_.closed.empty()) << out_.closed.begin()->second.second;
    // Everyone hears the room's scores, a spectator coming in later too.
    const ConnectionId late = Watch(CodeOf(a_.host));
    for (ConnectionId id : {a_.host, a_.guest, a_.watcher, late}) {
      const net::RoomState state = out_.Last<net::RoomState>(id);
      EXPECT_FALSE(state.seats[0].ready || state.seats[1].ready) << "readiness is asked again";
      // The scores from the round overs reach every connection, including a spectator that joins
      // afterwards.
      EXPECT_EQ(state.scores, scores);
      EXPECT_TRUE(out_.Of<net::OutOfStep>(id).empty());
    }
    hub_.Closed(late, now_);
    EXPECT_EQ(Ready({a_.host, a_.guest}).round, 2u);
    // The first round over of round 2 is accepted; a second one from the same machine closes it
    // with kNotAllowed.
    Frame(a_.host, net::RoundOver{last, 7});
    Frame(a_.host, net::RoundOver{last, 7});
    EXPECT_EQ(out_.closed[a_.host],
              std::make_pair(CloseReason::kNotAllowed, std::string("a second round over")));
    // The record is cleared so the next case starts from no closes.
    out_.closed.clear();
  }
}

// A spectator joining mid-round is sent the room state, then the round start, then one batch with
// every input so far, sorted by step and then by seat, whatever order they arrived in.
TEST_F(HubRoundTest, ASpectatorOrLatecomerCatchesUpFromTheRoundsLog) {
  // Inputs of both seats, interleaved out of step order as they came.
  const uint32_t step = StepNow(a_.start);
  Frame(a_.host, net::Input{step + 10, 1, 1});
  Frame(a_.guest, net::Input{step + 5, 2, 2});
  Frame(a_.guest, net::InputBatch{{{step + 10, 2, 4}, {step + 12, 2, 0}}});
  Frame(a_.host, net::Input{step + 11, 1, 0});
  // A second passes so the round's clock is past the logged steps when the spectator arrives.
  Pass(kSecond, Everyone());

  const ConnectionId late = Watch(CodeOf(a_.host));
  EXPECT_EQ(out_.Last<net::RoomState>(late).you, net::kSpectator);
  EXPECT_EQ(out_.Last<net::RoundStart>(late), a_.start);
  const std::vector<net::Input> in_order = {{step + 5, 2, 2}, {step + 10, 1, 1}, {step + 10, 2, 4},
                                            {step + 11, 1, 0}, {step + 12, 2, 0}};
  // The two inputs at step+10 come out in seat order, seat 1 before seat 2.
  EXPECT_EQ(out_.Inputs(late), in_order);
  // The round start comes before the log, and the room's state before both.
  const auto& sent = out_.sent[late];
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<net::RoomState>(sent[0]));
  EXPECT_TRUE(std::holds_alternative<net::RoundStart>(sent[1]));
  EXPECT_TRUE(std::holds_alternative<net::InputBatch>(sent[2]));
  // Then it gets the round's inputs as they come.
  const net::Input next{StepNow(a_.start) + 1, 2, 8};
  Frame(a_.guest, next);
  // After the catch-up, live inputs reach the spectator as they arrive.
  EXPECT_EQ(out_.Inputs(late).back(), next);
}

// 2,500 logged inputs reach a latecomer as two full batches and a third holding the rest, sorted
// by step and then by seat.
TEST_F(HubRoundTest, ALongLogIsSentInFullBatches) {
  Gone(a_);
  a_ = Start();
  Pass(net::kCountdownUs + 30 * kSecond, Everyone());
  // 2,500 inputs over both seats, in batches the room lets by.
  const uint32_t first = StepNow(a_.start) - 590;
  std::vector<net::Input> all;
  // Each pass below is 1,500,000 / 12,000 = 125 steps, matching each batch's span. Every batch
  // therefore runs from the room's step−590 to step−466, inside the 600 steps behind.
  for (uint32_t i = 0; i < 10; ++i) {
    net::InputBatch host, guest;
    for (uint32_t j = 0; j < 125; ++j) {
      host.inputs.push_back({first + i * 125 + j, 1, uint8_t(j % 16)});
      guest.inputs.push_back({first + i * 125 + j, 2, uint8_t(j % 15)});
    }
    Frame(a_.host, host);
    Frame(a_.guest, guest);
    Pass(1'500'000, Everyone());  // the room's clock moves on as far as the inputs did
  }
  ASSERT_TRUE(out_.closed.empty()) << out_.closed.begin()->second.second;
  const ConnectionId late = Watch(CodeOf(a_.host));
  const auto batches = out_.Of<net::InputBatch>(late);
  // With 2,500 inputs the test expects exactly three batches, the last holding 2500 − 2 ×
  // kMaxBatchInputs.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].inputs.size(), net::kMaxBatchInputs);
  EXPECT_EQ(batches[2].inputs.size(), 2500 - 2 * net::kMaxBatchInputs);
  const std::vector<net::Input> got = out_.Inputs(late);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](const net::Input& a, const net::Input& b) {
    return a.step != b.step ? a.step < b.step : a.seat < b.seat;
  }));
}

// Room B, a host and a watcher with no round, only sends heartbeats and is closed after 30 idle
// minutes. Room A sends state hashes and stays open until the shutdown.
TEST_F(HubRoundTest, IdleRoomsExpireAndShutdownClosesEveryone) {
  // A round on: hashes keep room A busy while room B only keeps alive.
  Gone(b_);
  // b_ is reset so that its guest and start are empty, because room B gets no guest and no round.
  b_ = {};
  b_.host = Create(1);
  b_.watcher = Watch(CodeOf(b_.host));
  const std::vector<ConnectionId> alive = {a_.host, a_.guest, a_.watcher, b_.host, b_.watcher};
  uint32_t hashed = 0;
  for (int minute = 0; minute < 31; ++minute) {
    Pass(60 * kSecond, alive);
    // For every multiple of 200 the room's step has passed, both machines send a matching hash for
    // it.
    for (; (hashed + 1) * 200 <= StepNow(a_.start); ++hashed) {
      Frame(a_.host, net::StateHash{(hashed + 1) * 200, 1});
      Frame(a_.guest, net::StateHash{(hashed + 1) * 200, 1});
    }
  }
  EXPECT_EQ(out_.closed[b_.host], std::make_pair(CloseReason::kIdle,
                                                 std::string("the room was idle for 30 min")));
  EXPECT_EQ(out_.closed[b_.watcher].first, CloseReason::kIdle);
  EXPECT_EQ(hub_.room_count(), 1u);
  // The idle room's two connections are the only closes.
  EXPECT_EQ(out_.closed.size(), 2u);

  // The shutdown closes each remaining connection with its reason and leaves no rooms or
  // connections.
  hub_.CloseAll(CloseReason::kServerGone, "the relay shuts down");
  for (ConnectionId id : {a_.host, a_.guest, a_.watcher})
    EXPECT_EQ(out_.closed[id].first, CloseReason::kServerGone);
  EXPECT_EQ(hub_.room_count(), 0u);
  EXPECT_EQ(hub_.connection_count(), 0u);
}

}  // namespace
}  // namespace relay
