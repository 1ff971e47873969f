/*
 * Turns each message into a frame and back. Encode writes the type byte, taken from the variant's
 * index, and then the fields through the Put overload for that alternative. Decode first checks
 * the type byte, a hello's version and that type's size limit from kTypes. ReadAs then picks the
 * Get overload that matches the type byte. Each Get reads its fields in the order its Put writes
 * them and checks every field against its range, so a change to one must be made in the other. The
 * same table answers NameOf, MaxFrameSize and FromMachine, indexed by the type byte minus one.
 */
#include "net/protocol.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "net/wire.h"

namespace net {

namespace {

using wire::Reader;
using wire::Writer;

// The longest varints of the fields: a step (at most 2^24) takes four bytes, any 32-bit number
// five, a batch's count or a reason's length two.
constexpr size_t kStepBytes = 4;
// A 32-bit value takes ceil(32 / 7) = 5 varint bytes.
constexpr size_t kU32Bytes = 5;
// Both 1024 inputs and 200 characters fit in two varint bytes, which hold up to 16383.
constexpr size_t kShortCountBytes = 2;
// An input in a batch: its step's gap, its seat, what it holds. The gaps add up to at most
// kMaxStep = 1024 × 2^14, so a full batch's gaps take three bytes each at most (a four-byte gap
// is 2^21 or more, leaving the others less than three bytes each).
constexpr size_t kLeastBatchInputBytes = 3;
// At most three gap bytes, then one seat byte and one held byte; the least is one gap byte plus
// those two.
constexpr size_t kMostBatchInputBytes = 3 + 2;
// The three-byte bound above rests on this ratio, so changing kMaxStep or kMaxBatchInputs stops
// the build until the bound is checked again.
static_assert(kMaxStep / kMaxBatchInputs == 1u << 14);
// A seat in the room state is three single bytes: player, machine and flags.
constexpr size_t kSeatBytes = 3;
constexpr size_t kScoresBytes = kSeatCount * 2;

// Flag bits of a seat's third byte; reading accepts only 0 to 3, so no other bit may be set.
constexpr uint8_t kSeatConnected = 1;
constexpr uint8_t kSeatReady = 2;

// One row per type: its name for error texts, its largest frame including the type byte, and
// whether machines may send it.
struct TypeInfo {
  const char* name;
  size_t max_size;
  bool from_machine;
};
// Rows follow Type's values, so a type's row is at index type − 1. For example, the heartbeat's
// limit is 1 + 4 + 3 × 8 = 29 bytes and the close's is 1 + 1 + 2 + 200 = 204.
constexpr std::array<TypeInfo, kLastType> kTypes = {{
    {"hello", 1 + 2 + 1, true},
    {"room creation", 1 + 1, true},
    {"room join", 1 + kRoomCodeLength + 1, true},
    {"room state", 1 + kRoomCodeLength + 1 + 3 + 1 + kSeatCount * kSeatBytes + kScoresBytes, false},
    {"settings", 1 + 3, true},
    {"ready", 1 + 1, true},
    {"round start", 1 + kU32Bytes + 4 + kStepBytes + 8, false},
    {"input", 1 + kStepBytes + 1 + 1, true},
    {"input batch", 1 + kShortCountBytes + kMaxBatchInputs * kMostBatchInputBytes, true},
    {"heartbeat", 1 + kStepBytes + 3 * 8, true},
    {"state hash", 1 + kStepBytes + 8, true},
    {"seat notice", 1 + 1 + kStepBytes, false},
    {"out-of-step notice", 1 + kStepBytes + 1 + 8 + 8, false},
    {"close", 1 + 1 + kShortCountBytes + kMaxReasonChars, true},
    {"round over", 1 + kStepBytes + 8 + kScoresBytes, true},
}};

// --- Writing -----------------------------------------------------------------------------------

void Put(Writer& out, const Hello& m) {
  // The version must stay the first field, two bytes, low first. Decode reads it from frame bytes
  // 1 and 2 before the size limit, for a hello of any version.
  out.Fixed(m.version, 2);
  out.Byte(static_cast<uint8_t>(m.role));
}
void Put(Writer& out, const CreateRoom& m) { out.Byte(m.riders); }
void Put(Writer& out, const JoinRoom& m) {
  // The code's letters are written with no count; GetCode reads back exactly as many.
  for (char c : m.code) out.Byte(static_cast<uint8_t>(c));
  out.Byte(m.riders);
}
void Put(Writer& out, const RoomSettings& s) {
  out.Byte(s.speed_interval_ms);
  out.Byte(s.ai_level);
  out.Byte(s.computer_riders);
}
// Two fixed bytes per player, in player order, which is what kScoresBytes counts.
void Put(Writer& out, const Scores& scores) {
  for (uint16_t score : scores) out.Fixed(score, 2);
}
void Put(Writer& out, const RoomState& m) {
  for (char c : m.code) out.Byte(static_cast<uint8_t>(c));
  out.Byte(m.you);
  Put(out, m.settings);
  // A varint count, then three bytes per seat; reading refuses a count above kSeatCount.
  out.Varint(m.seats.size());
  for (const Seat& seat : m.seats) {
    out.Byte(seat.player);
    out.Byte(seat.machine);
    out.Byte((seat.connected ? kSeatConnected : 0) | (seat.ready ? kSeatReady : 0));
  }
  Put(out, m.scores);
}
void Put(Writer& out, const Settings& m) { Put(out, m.settings); }
void Put(Writer& out, const Ready& m) { out.Byte(m.ready ? 1 : 0); }
void Put(Writer& out, const RoundStart& m) {
  out.Varint(m.round);
  out.Fixed(m.seed, 4);
  out.Varint(m.start_step);
  out.Fixed(m.start_time_us, 8);
}
void Put(Writer& out, const Input& m) {
  out.Varint(m.step);
  out.Byte(m.seat);
  out.Byte(m.held);
}
// Steps go out as gaps from the previous input, the first from 0. Steps 5, 5 and 9 are written as
// 5, 0 and 4.
void Put(Writer& out, const InputBatch& m) {
  out.Varint(m.inputs.size());
  uint32_t step = 0;
  for (const Input& input : m.inputs) {
    out.Varint(input.step - step);  // a batch out of order wraps here, and is refused when read
    out.Byte(input.seat);
    out.Byte(input.held);
    step = input.step;
  }
}
void Put(Writer& out, const Heartbeat& m) {
  out.Varint(m.confirmed_step);
  out.Fixed(m.sent_us, 8);
  out.Fixed(m.echo_sent_us, 8);
  out.Fixed(m.echo_received_us, 8);
}
void Put(Writer& out, const StateHash& m) {
  out.Varint(m.step);
  out.Fixed(m.hash, 8);
}
void Put(Writer& out, const SeatLeft& m) {
  out.Byte(m.seat);
  out.Varint(m.step);
}
void Put(Writer& out, const OutOfStep& m) {
  out.Varint(m.step);
  out.Byte(m.machine);
  out.Fixed(m.expected, 8);
  out.Fixed(m.got, 8);
}
// The text is sent as written. Decode refuses it if it is over kMaxReasonChars or has an
// unprintable byte.
void Put(Writer& out, const Close& m) {
  out.Byte(static_cast<uint8_t>(m.reason));
  out.Varint(m.text.size());
  for (char c : m.text) out.Byte(static_cast<uint8_t>(c));
}
void Put(Writer& out, const RoundOver& m) {
  out.Varint(m.step);
  out.Fixed(m.final_hash, 8);
  Put(out, m.scores);
}

// --- Reading -----------------------------------------------------------------------------------

bool Get(Reader& in, uint8_t& value, uint8_t low, uint8_t high, const char* what) {
  return in.Byte(value, what) && in.InRange(value, low, high, what);
}
// Every step field is capped at kMaxStep; `low` lets some fields allow 0 and others not.
bool GetStep(Reader& in, uint32_t& step, uint32_t low, const char* what) {
  return in.Varint(step, what) && in.InRange(step, low, kMaxStep, what);
}
bool GetU64(Reader& in, uint64_t& value, const char* what) { return in.Fixed(value, 8, what); }
// Any byte other than 0 or 1 is refused rather than read as true.
bool GetBool(Reader& in, bool& value, const char* what) {
  uint8_t b = 0;
  if (!Get(in, b, 0, 1, what)) return false;
  value = b == 1;
  return true;
}
bool GetCode(Reader& in, RoomCode& code) {
  for (char& c : code) {
    uint8_t b = 0;
    if (!in.Byte(b, "the room code")) return false;
    if (!IsRoomCodeLetter(static_cast<char>(b)))
      return in.Fail("the room code has a byte " + std::to_string(b) + " that is not one of its letters");
    c = static_cast<char>(b);
  }
  return true;
}
// Scores above kMaxScore are refused, so a value with the top bit set never gets through.
bool GetScores(Reader& in, Scores& scores) {
  for (uint16_t& score : scores) {
    uint64_t value = 0;
    if (!in.Fixed(value, 2, "a score") || !in.InRange(value, 0, kMaxScore, "a score")) return false;
    score = static_cast<uint16_t>(value);
  }
  return true;
}
bool GetSettings(Reader& in, RoomSettings& s) {
  return Get(in, s.speed_interval_ms, kMinSpeedIntervalMs, kMaxSpeedIntervalMs, "the speed") &&
         Get(in, s.ai_level, kMinAiLevel, kMaxAiLevel, "the A.I. level") &&
         Get(in, s.computer_riders, 0, kMaxComputerRiders, "the computer riders");
}

// The role must be 1 or 2, the values of Role.
bool Get(Reader& in, Hello& m) {
  uint64_t version = 0;
  uint8_t role = 0;
  if (!in.Fixed(version, 2, "the protocol version")) return false;
  m.version = static_cast<uint16_t>(version);  // Decode has refused any other version
  if (!Get(in, role, 1, 2, "the role")) return false;
  m.role = static_cast<Role>(role);
  return true;
}
bool Get(Reader& in, CreateRoom& m) { return Get(in, m.riders, 1, kSeatCount, "the riders"); }
bool Get(Reader& in, JoinRoom& m) {
  // A joining spectator brings 0 riders, while a creator brings at least 1.
  return GetCode(in, m.code) && Get(in, m.riders, 0, kSeatCount, "the riders");
}
bool Get(Reader& in, RoomState& m) {
  uint32_t count = 0;
  if (!GetCode(in, m.code) || !in.Byte(m.you, "the receiver's machine")) return false;
  // The receiver is either a spectator or one of machines 0 to 3.
  if (m.you != kSpectator && !in.InRange(m.you, 0, kSeatCount - 1, "the receiver's machine"))
    return false;
  if (!GetSettings(in, m.settings) || !in.Varint(count, "the seat count") ||
      !in.InRange(count, 0, kSeatCount, "the seat count"))
    return false;
  // The count is at most 4, so this asks for 12 bytes at most before the vector is sized.
  if (in.Left() < count * kSeatBytes) return in.Fail("the frame ends early, in the seats");
  m.seats.resize(count);
  uint8_t last_player = 0;
  for (Seat& seat : m.seats) {
    uint8_t flags = 0;
    // Each player must be above the one before, starting from 1. Players 1, 3, 4 pass; 2, 2 fails.
    if (!Get(in, seat.player, last_player + 1, kSeatCount, "a seat's player") ||
        !in.Byte(seat.machine, "a seat's machine"))
      return false;
    // Only kComputerSeat or a machine number 0 to 3 is accepted.
    if (seat.machine != kComputerSeat &&
        !in.InRange(seat.machine, 0, kSeatCount - 1, "a seat's machine"))
      return false;
    if (!Get(in, flags, 0, kSeatConnected | kSeatReady, "a seat's flags")) return false;
    seat.connected = (flags & kSeatConnected) != 0;
    seat.ready = (flags & kSeatReady) != 0;
    last_player = seat.player;
  }
  return GetScores(in, m.scores);
}
bool Get(Reader& in, Settings& m) { return GetSettings(in, m.settings); }
bool Get(Reader& in, Ready& m) { return GetBool(in, m.ready, "the ready flag"); }
bool Get(Reader& in, RoundStart& m) {
  uint64_t seed = 0;
  // The round counts from 1. The seed is read as four fixed bytes into a 64-bit value and narrowed
  // below.
  if (!in.Varint(m.round, "the round") || !in.InRange(m.round, 1, UINT32_MAX, "the round") ||
      !in.Fixed(seed, 4, "the seed") || !GetStep(in, m.start_step, 0, "the start step") ||
      !GetU64(in, m.start_time_us, "the start time"))
    return false;
  m.seed = static_cast<uint32_t>(seed);
  return true;
}
bool Get(Reader& in, Input& m) {
  return GetStep(in, m.step, 1, "the input's step") &&
         Get(in, m.seat, 1, kSeatCount, "the input's seat") &&
         Get(in, m.held, 0, kHeldMask, "the held slots");
}
bool Get(Reader& in, InputBatch& m) {
  uint32_t count = 0;
  if (!in.Varint(count, "the input count") ||
      !in.InRange(count, 1, kMaxBatchInputs, "the input count"))
    return false;
  // Each input takes at least three bytes, so a count the frame cannot hold is refused before the
  // vector is sized.
  if (in.Left() < count * kLeastBatchInputBytes)
    return in.Fail("the frame ends early, in the inputs");
  m.inputs.resize(count);
  uint32_t step = 0;
  uint8_t seat = 0;
  for (Input& input : m.inputs) {
    uint32_t gap = 0;
    if (!in.Varint(gap, "an input's step") ||
        !in.InRange(gap, step == 0 ? 1 : 0, kMaxStep - step, "an input's step gap") ||
        !Get(in, input.seat, 1, kSeatCount, "an input's seat") ||
        !Get(in, input.held, 0, kHeldMask, "an input's held slots"))
      return false;
    input.step = step + gap;
    // A zero gap means the same step, so the seat must rise. (5, seat 2) followed by (5, seat 1)
    // is refused, while (6, seat 1) would pass.
    if (gap == 0 && input.seat <= seat)
      return in.Fail("the inputs are not in order of step, then seat");
    step = input.step;
    seat = input.seat;
  }
  return true;
}
bool Get(Reader& in, Heartbeat& m) {
  return GetStep(in, m.confirmed_step, 0, "the confirmed step") &&
         GetU64(in, m.sent_us, "the send time") && GetU64(in, m.echo_sent_us, "the echoed time") &&
         GetU64(in, m.echo_received_us, "the echo's arrival");
}
// The low bound refuses step 0. Steps 400 and 600 pass; 450 fails the multiple check.
bool GetHashStep(Reader& in, uint32_t& step) {
  if (!GetStep(in, step, kHashInterval, "the hash's step")) return false;
  if (step % kHashInterval != 0)
    return in.Fail("the hash's step " + std::to_string(step) + " is not a multiple of " +
                   std::to_string(kHashInterval));
  return true;
}
bool Get(Reader& in, StateHash& m) {
  return GetHashStep(in, m.step) && GetU64(in, m.hash, "the hash");
}
bool Get(Reader& in, SeatLeft& m) {
  // Step 0 is allowed here, meaning the seat was lost between rounds.
  return Get(in, m.seat, 1, kSeatCount, "the seat") && GetStep(in, m.step, 0, "the step");
}
bool Get(Reader& in, OutOfStep& m) {
  // The step need not be a multiple of kHashInterval, since it may be a round's last step.
  return GetStep(in, m.step, 1, "the step") && Get(in, m.machine, 0, kSeatCount - 1, "the machine") &&
         GetU64(in, m.expected, "the expected hash") && GetU64(in, m.got, "the differing hash");
}
bool Get(Reader& in, Close& m) {
  uint8_t reason = 0;
  uint32_t length = 0;
  if (!Get(in, reason, 1, kLastCloseReason, "the close reason") ||
      !in.Varint(length, "the reason's length") ||
      !in.InRange(length, 0, kMaxReasonChars, "the reason's length"))
    return false;
  m.reason = static_cast<CloseReason>(reason);
  // The length is checked against the bytes left before the string is sized.
  if (in.Left() < length) return in.Fail("the frame ends early, in the reason's text");
  m.text.resize(length);
  for (char& c : m.text) {
    uint8_t b = 0;
    in.Byte(b, "the reason's text");
    // Printable ASCII only: the text goes into logs and onto the panel as it is.
    if (b < 0x20 || b > 0x7E)
      return in.Fail("the reason's text has a byte " + std::to_string(b) + " that is not printable");
    c = static_cast<char>(b);
  }
  return true;
}

bool Get(Reader& in, RoundOver& m) {
  return GetStep(in, m.step, 1, "the round's last step") &&
         GetU64(in, m.final_hash, "the final hash") && GetScores(in, m.scores);
}

template <size_t I = 0>
bool ReadAs(Reader& in, uint8_t type, std::optional<Message>& out) {
  if constexpr (I < std::variant_size_v<Message>) {
    if (type != I + 1) return ReadAs<I + 1>(in, type, out);
    std::variant_alternative_t<I, Message> message;
    if (!Get(in, message)) return false;
    out = std::move(message);
    return true;
  } else {
    return false;
  }
}

}  // namespace

// Correct only while the variant's alternatives follow Type's order.
Type TypeOf(const Message& message) { return static_cast<Type>(message.index() + 1); }

const char* NameOf(Type type) {
  const auto t = static_cast<uint8_t>(type);
  // A byte outside the table gives "unknown message"; MaxFrameSize gives 0 and FromMachine gives
  // false.
  return t >= kFirstType && t <= kLastType ? kTypes[t - 1].name : "unknown message";
}

size_t MaxFrameSize(Type type) {
  const auto t = static_cast<uint8_t>(type);
  return t >= kFirstType && t <= kLastType ? kTypes[t - 1].max_size : 0;
}

bool FromMachine(Type type) {
  const auto t = static_cast<uint8_t>(type);
  return t >= kFirstType && t <= kLastType && kTypes[t - 1].from_machine;
}

// Takes the largest row of kTypes, so raising any type's limit raises the relay's read limit with
// it.
size_t MaxFrameSize() {
  size_t most = 0;
  for (const TypeInfo& info : kTypes) most = std::max(most, info.max_size);
  return most;
}

uint16_t WebSocketCloseCode(CloseReason reason) {
  switch (reason) {
    case CloseReason::kNormal: return 1000;
    case CloseReason::kServerGone: return 1001;
    case CloseReason::kMalformed: return 1002;  // protocol error
    case CloseReason::kFlood: return 1008;      // policy violation
    // Reasons with no standard code map to 4000 plus the reason's value. For example, kRoomFull
    // (6) gives 4006 and kVersion (2) gives 4002.
    default: return static_cast<uint16_t>(4000 + static_cast<uint8_t>(reason));
  }
}

// Nothing is range-checked here; an out-of-range field is only caught by Decode at the other end.
std::vector<uint8_t> Encode(const Message& message) {
  Writer out;
  out.Byte(static_cast<uint8_t>(TypeOf(message)));
  std::visit([&](const auto& m) { Put(out, m); }, message);
  return out.Take();
}

Decoded Decode(std::span<const uint8_t> frame) {
  Decoded result;
  if (frame.empty()) {
    result.error = "an empty frame";
    return result;
  }
  const uint8_t type = frame[0];
  if (type < kFirstType || type > kLastType) {
    result.error = "an unknown message type " + std::to_string(type);
    return result;
  }
  // A hello of another version may be laid out otherwise, longer too: only its version is read.
  if (type == static_cast<uint8_t>(Type::kHello) && frame.size() >= 3) {
    // Low byte first, the same order Put writes the version.
    const uint16_t version = static_cast<uint16_t>(frame[1] | frame[2] << 8);
    if (version != kProtocolVersion) {
      result.error = "the peer speaks protocol version " + std::to_string(version) +
                     ", this side version " + std::to_string(kProtocolVersion);
      result.other_version = true;
      return result;
    }
  }
  const size_t limit = kTypes[type - 1].max_size;
  if (frame.size() > limit) {
    result.error = std::string(kTypes[type - 1].name) + " of " +
                   std::to_string(frame.size()) + " bytes, over its limit of " +
                   std::to_string(limit);
    return result;
  }
  // The reader starts at offset 1, past the type byte.
  Reader in(frame, 1);
  std::optional<Message> message;
  if (!ReadAs(in, type, message)) {
    result.error = std::string(kTypes[type - 1].name) + ": " + in.error();
    return result;
  }
  // Trailing bytes are refused even when every field read well.
  if (in.Left() != 0) {
    result.error = std::string(kTypes[type - 1].name) + " with " +
                   std::to_string(in.Left()) + " bytes left over";
    return result;
  }
  result.message = std::move(message);
  return result;
}

}  // namespace net
