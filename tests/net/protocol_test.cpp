/*
 * Tests the wire protocol's Encode and Decode: every Message alternative comes back unchanged,
 * each frame starts with its type byte and stays within MaxFrameSize, the largest messages meet
 * those limits exactly, and malformed or other-version frames are refused with an error naming the
 * cause. RoundTrips and FullBatch supply good messages, while With, Plus and Cut make broken
 * frames from good encodings by overwriting, appending or dropping bytes. Further tests tie the
 * settings ranges to the game's constants in model/settings.h, check which types a machine may
 * send, and check that close reasons map to distinct WebSocket codes.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/settings.h"

namespace net {
namespace {

using Bytes = std::vector<uint8_t>;

// Steps are i times kMaxStep / kMaxBatchInputs, so they strictly increase; seats cycle through 1
// to 4 by 1 + i % 4 and held values through 0 to 15, all within the ranges the malformed cases
// show Decode accepts.
InputBatch FullBatch() {
  // The largest batch: as many inputs as allowed, their steps as far apart as they can all be,
  // every gap a three-byte varint, the last at the last step.
  InputBatch batch;
  // Counting from 1 keeps the first input off step 0, which Decode refuses for an input.
  for (uint32_t i = 1; i <= kMaxBatchInputs; ++i)
    batch.inputs.push_back(Input{.step = i * (kMaxStep / kMaxBatchInputs),
                                 .seat = static_cast<uint8_t>(1 + i % 4),
                                 .held = static_cast<uint8_t>(i % 16)});
  return batch;
}

// A named message for the round-trip test; the name labels any failure through SCOPED_TRACE.
struct RoundTrip {
  const char* name;
  Message message;
};

// The cases live in a function-local static built on the first call, so FullBatch runs once; they
// pair each type's edge values (zero, UINT32_MAX, UINT64_MAX, kMaxStep, kMaxScore, kComputerSeat,
// the longest reason) with ordinary ones.
const std::vector<RoundTrip>& RoundTrips() {
  static const std::vector<RoundTrip> cases = {
      {"hello of a player", Hello{kProtocolVersion, Role::kPlayer}},
      {"hello of a spectator", Hello{kProtocolVersion, Role::kSpectator}},
      {"room creation", CreateRoom{4}},
      {"room join", JoinRoom{{'Q', 'Z', 'A', 'H'}, 2}},
      {"spectator's join", JoinRoom{{'B', 'C', 'D', 'E'}, 0}},
      {"empty room state", RoomState{{'A', 'B', 'C', 'D'}, kSpectator, {5, 1, 3}, {}}},
      {"full room state",
       RoomState{{'Z', 'Y', 'X', 'W'}, 3, {20, 5, 1},
                 {{1, 0, true, true}, {2, 3, false, false}, {3, 3, true, false},
                  {4, kComputerSeat, true, true}},
                 {kMaxScore, 0, 1, 300}}},
      {"settings", Settings{{12, 3, 2}}},
      {"ready", Ready{true}},
      {"not ready", Ready{false}},
      {"round start", RoundStart{UINT32_MAX, 0xDEADBEEF, kMaxStep, UINT64_MAX}},
      {"first round", RoundStart{1, 0, 0, 0}},
      {"input", Input{kMaxStep, 4, 0x0F}},
      {"first input", Input{1, 1, 0}},
      {"one-input batch", InputBatch{{{7, 2, 5}}}},
      {"batch with two seats in a step", InputBatch{{{7, 1, 1}, {7, 3, 2}, {9000, 1, 0}}}},
      {"largest batch", FullBatch()},
      {"heartbeat", Heartbeat{kMaxStep, UINT64_MAX, 1, 0x0123456789ABCDEF}},
      {"state hash", StateHash{kMaxStep - kMaxStep % kHashInterval, 0xCBF29CE484222325}},
      {"seat left between rounds", SeatLeft{4, 0}},
      {"seat left mid-round", SeatLeft{1, kMaxStep}},
      {"out of step", OutOfStep{200, 3, 1, UINT64_MAX}},
      {"out of step at a round's end", OutOfStep{kMaxStep, 0, 7, 8}},
      {"round over", RoundOver{kMaxStep, 0xCBF29CE484222325, {0, kMaxScore, 2, 258}}},
      {"close without words", Close{CloseReason::kNormal, ""}},
      {"close with the longest reason",
       Close{CloseReason::kIdle, std::string(kMaxReasonChars, '~')}},
  };
  return cases;
}

TEST(ProtocolTest, EveryMessageComesBackAsSentWithinItsLimit) {
  std::set<size_t> types_seen;
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    const Bytes frame = Encode(c.message);
    ASSERT_FALSE(frame.empty());
    // Decode picks the message type from this first byte, as the unknown-type cases below show for
    // bytes 0 and 16.
    EXPECT_EQ(frame[0], static_cast<uint8_t>(TypeOf(c.message)));
    // Checked on every case, not just the largest, so a limit below any encoding of a type is
    // caught here.
    EXPECT_LE(frame.size(), MaxFrameSize(TypeOf(c.message)));
    const Decoded decoded = Decode(frame);
    // On failure the streamed error shows why Decode refused a frame that Encode produced.
    ASSERT_TRUE(decoded.message) << decoded.error;
    EXPECT_EQ(*decoded.message, c.message);
    types_seen.insert(c.message.index());
  }
  // index() is distinct for each variant alternative, so a smaller set means some Message
  // alternative has no entry in RoundTrips.
  EXPECT_EQ(types_seen.size(), std::variant_size_v<Message>) << "a type without a round trip";
}

TEST(ProtocolTest, TheLargestMessagesFillTheirLimitsExactly) {
  // The stated limits are the largest frames, not guesses: a limit set too low refuses a good
  // message, one too high lets the relay buffer more than it needs.
  EXPECT_EQ(Encode(FullBatch()).size(), MaxFrameSize(Type::kInputBatch));
  EXPECT_EQ(Encode(Close{CloseReason::kIdle, std::string(kMaxReasonChars, 'x')}).size(),
            MaxFrameSize(Type::kClose));
  EXPECT_EQ(Encode(RoundStart{UINT32_MAX, 1, kMaxStep, 1}).size(), MaxFrameSize(Type::kRoundStart));
  EXPECT_EQ(Encode(Input{kMaxStep, 1, 0}).size(), MaxFrameSize(Type::kInput));
  // The overall limit equals the batch limit, so an input batch is the largest frame of any type.
  EXPECT_EQ(MaxFrameSize(), MaxFrameSize(Type::kInputBatch));
}

// Each pair ties a net-side constant to the game's own, so the protocol's range checks cannot
// drift from what the game accepts; ::kMinAiLevel and the like name the global ones where the
// names clash.
TEST(ProtocolTest, TheSettingsRangesAreTheGames) {
  EXPECT_EQ(kMinSpeedIntervalMs, kMinSpeedInterval);
  EXPECT_EQ(kMaxSpeedIntervalMs, kMaxSpeedInterval);
  EXPECT_EQ(net::kMinAiLevel, ::kMinAiLevel);
  EXPECT_EQ(net::kMaxAiLevel, ::kMaxAiLevel);
  EXPECT_EQ(net::kMaxComputerRiders, ::kMaxComputerRiders);
}

// Overwrites one byte of a copy; at() throws std::out_of_range if the index is past the end, so a
// case built on a frame that is too short fails loudly instead of writing out of bounds.
Bytes With(Bytes frame, size_t at, uint8_t value) {
  frame.at(at) = value;
  return frame;
}
// Appends bytes to a copy, for the trailing-byte and oversize cases.
Bytes Plus(Bytes frame, std::initializer_list<uint8_t> more) {
  frame.insert(frame.end(), more);
  return frame;
}
// Drops the last drop bytes of a copy; drop must be at most the frame's size, since the unsigned
// subtraction would otherwise wrap.
Bytes Cut(Bytes frame, size_t drop) {
  frame.resize(frame.size() - drop);
  return frame;
}

// A frame that Decode must refuse, with a piece of text its error must contain.
struct Malformed {
  const char* name;
  Bytes frame;
  const char* reason;  // a part of the error
};

TEST(ProtocolTest, MalformedFramesAreRefusedWithTheReason) {
  // These good encodings are the bases the cases below alter, so each offset given to With indexes
  // into one of them.
  const Bytes hello = Encode(Hello{});
  const Bytes input = Encode(Input{300, 2, 3});
  const Bytes state = Encode(RoomState{{'A', 'B', 'C', 'D'}, 0, {12, 3, 0}, {{1, 0, true, false}}});
  const Bytes batch = Encode(InputBatch{{{7, 1, 1}, {9, 2, 2}}});
  const Bytes huge_batch = {static_cast<uint8_t>(Type::kInputBatch), 0xFF, 0xFF, 0x03};  // 65535 inputs
  const std::vector<Malformed> cases = {
      {"empty", {}, "an empty frame"},
      {"unknown type 0", {0}, "unknown message type 0"},
      {"unknown type 16", {16, 1}, "unknown message type 16"},
      {"oversized hello", Plus(hello, {0}), "over its limit of 4"},
      {"oversized batch", Bytes(MaxFrameSize() + 1, 9), "over its limit"},
      {"hello cut short", Cut(hello, 1), "ends early, in the role"},
      {"input cut short", Cut(input, 1), "ends early, in the held slots"},
      {"input with a byte left over", Plus(input, {0}), "1 bytes left over"},
      {"room state with a byte left over", Plus(state, {0}), "left over"},
      {"batch counting past its limit", huge_batch, "outside 1 to 1024"},
      {"batch counting more than its bytes hold", {9, 0x10, 1, 1, 1}, "ends early, in the inputs"},
      {"batch of none", {9, 0}, "the input count is 0"},
      {"batch out of order", Encode(InputBatch{{{9, 1, 1}, {7, 1, 1}}}), "an input's step gap"},
      {"batch with a seat twice in a step", Encode(InputBatch{{{9, 2, 1}, {9, 2, 3}}}),
       "not in order"},
      {"batch with a seat 0", With(batch, 3, 0), "an input's seat is 0"},
      {"hello's unknown role", With(hello, 3, 3), "the role is 3"},
      {"input at step 0", Encode(Input{0, 1, 1}), "the input's step is 0"},
      {"input past the last step", Encode(Input{kMaxStep + 1, 1, 1}), "the input's step"},
      {"input for seat 5", Encode(Input{5, 5, 1}), "the input's seat is 5"},
      {"input holding a fifth slot", Encode(Input{5, 1, 0x10}), "the held slots is 16"},
      {"varint spelt long", {8, 0x85, 0x00, 1, 1}, "spelt too long"},
      {"varint past 32 bits", {8, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, "too large"},
      {"room code in small letters", With(state, 1, 'a'), "not one of its letters"},
      {"room code with an O", Encode(JoinRoom{{'O', 'A', 'A', 'A'}, 1}), "not one of its letters"},
      {"speed too slow", Encode(Settings{{21, 3, 0}}), "the speed is 21"},
      {"A.I. level 0", Encode(Settings{{12, 0, 0}}), "the A.I. level is 0"},
      {"four computer riders", Encode(Settings{{12, 3, 4}}), "the computer riders is 4"},
      {"five riders", Encode(CreateRoom{5}), "the riders is 5"},
      {"ready of 2", {6, 2}, "the ready flag is 2"},
      {"round 0", Encode(RoundStart{0, 1, 0, 0}), "the round is 0"},
      {"receiver machine 4", With(state, 5, 4), "the receiver's machine is 4"},
      {"five seats", {4, 'A', 'B', 'C', 'D', 0, 12, 3, 0, 5}, "the seat count is 5"},
      {"seats out of player order",
       Encode(RoomState{{'A', 'B', 'C', 'D'}, 0, {12, 3, 0}, {{2, 0}, {1, 0}}}),
       "a seat's player is 1"},
      {"seat's machine 7", Encode(RoomState{{'A', 'B', 'C', 'D'}, 0, {12, 3, 0}, {{1, 7}}}),
       "a seat's machine is 7"},
      {"seat's unknown flag", With(state, 12, 4), "a seat's flags is 4"},
      {"hash off the interval", Encode(StateHash{300, 1}), "not a multiple of 200"},
      {"hash at step 0", Encode(StateHash{0, 1}), "the hash's step is 0"},
      {"out of step from machine 4", Encode(OutOfStep{200, 4, 1, 2}), "the machine is 4"},
      {"out of step at step 0", Encode(OutOfStep{0, 1, 1, 2}), "the step is 0"},
      {"round over before its first step", Encode(RoundOver{0, 1}), "the round's last step is 0"},
      {"round over with a score past its most", With(Encode(RoundOver{5, 1, {0, 0, 0, 0}}), 15, 0x80),
       "a score is 32768"},
      {"room state with a score past its most", With(state, state.size() - 1, 0xFF),
       "a score is 65280"},
      {"room state cut short in the scores", Cut(state, 1), "ends early, in a score"},
      {"seat left from seat 0", Encode(SeatLeft{0, 10}), "the seat is 0"},
      {"close reason 0", {14, 0, 0}, "the close reason is 0"},
      {"close reason unknown", {14, 11, 0}, "the close reason is 11"},
      {"close text too long", Encode(Close{CloseReason::kNormal, std::string(201, 'a')}),
       "over its limit"},
      {"close length past its bytes", {14, 1, 5, 'a', 'b'}, "ends early, in the reason's text"},
      {"close text with a control byte", Encode(Close{CloseReason::kNormal, "a\nb"}),
       "not printable"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is decoded on its own, so one refusal cannot affect the next case.
    const Decoded decoded = Decode(c.frame);
    EXPECT_FALSE(decoded.message);
    // Matching a substring lets the error carry more detail, such as the value met and its allowed
    // range, without breaking the case.
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
    // other_version is meant only for a hello of another version, tested next; no malformed frame
    // may set it.
    EXPECT_FALSE(decoded.other_version);
  }
}

TEST(ProtocolTest, AHelloOfAnotherVersionNamesBothVersions) {
  // Whatever follows its version, even more than this version's hello holds.
  for (const Bytes& frame : {Bytes{1, 1, 0, 1}, Bytes{1, 0xFF, 0xFF}, Bytes{1, 0, 0, 9, 9, 9, 9}}) {
    const Decoded decoded = Decode(frame);
    EXPECT_FALSE(decoded.message);
    EXPECT_TRUE(decoded.other_version);
    // Reads the sender's version from bytes 1 and 2, low byte first; for example {1, 0xFF, 0xFF}
    // gives 65535 and {1, 1, 0, 1} gives 1.
    const std::string theirs = std::to_string(frame[1] | frame[2] << 8);
    EXPECT_NE(decoded.error.find("protocol version " + theirs), std::string::npos) << decoded.error;
    EXPECT_NE(decoded.error.find("this side version 2"), std::string::npos) << decoded.error;
  }
}

TEST(ProtocolTest, OnlyTheRelayTellsOfRoomsRoundsAndSeats) {
  const std::set<Type> relay_only = {Type::kRoomState, Type::kRoundStart, Type::kSeatLeft,
                                     Type::kOutOfStep};
  // Starting at 0 and running one past kLastType checks that types outside kFirstType to kLastType
  // are refused as well.
  for (uint8_t t = 0; t <= kLastType + 1; ++t) {
    const auto type = static_cast<Type>(t);
    const bool known = t >= kFirstType && t <= kLastType;
    // NameOf is called for unknown types too, so it must accept any byte value.
    EXPECT_EQ(FromMachine(type), known && !relay_only.contains(type)) << NameOf(type);
  }
}

TEST(ProtocolTest, EachCloseReasonHasItsOwnWebSocketCode) {
  std::set<uint16_t> codes;
  // Reasons run from 1 to kLastCloseReason; 0 is not a reason, and Decode refuses it.
  for (uint8_t r = 1; r <= kLastCloseReason; ++r) {
    const uint16_t code = WebSocketCloseCode(static_cast<CloseReason>(r));
    // Codes a peer may send: the standard ones an endpoint uses, or the private range.
    EXPECT_TRUE(code == 1000 || code == 1001 || code == 1002 || code == 1008 ||
                (code >= 4000 && code <= 4999))
        << code;
    codes.insert(code);
  }
  // The set holds one code per reason only if no two reasons share a code.
  EXPECT_EQ(codes.size(), kLastCloseReason);
}

}  // namespace
}  // namespace net
