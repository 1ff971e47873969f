#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/room_code.h"

// The online protocol's messages, one per WebSocket binary message (docs/protocol.md): a type
// byte, then the message's fields, little-endian, varints where sizes vary. One implementation
// encodes and decodes them for the relay, the desktop game and the browser.
namespace net {

// The hello carries it; a peer of another version is refused, in words naming both.
inline constexpr uint16_t kProtocolVersion = 2;

// The ranges of the game's settings, as the host's panels allow them.
inline constexpr uint8_t kMinSpeedIntervalMs = 5;
inline constexpr uint8_t kMaxSpeedIntervalMs = 20;
inline constexpr uint8_t kMinAiLevel = 1;
inline constexpr uint8_t kMaxAiLevel = 5;
inline constexpr uint8_t kMaxComputerRiders = 3;
// Four seats, players 1 to 4, each with its colour.
inline constexpr uint8_t kSeatCount = 4;
// The most steps of a round, as a round's log keeps them: over 23 hours at the fastest pace.
inline constexpr uint32_t kMaxStep = 1u << 24;
// Machines compare their confirmed state every this many steps.
inline constexpr uint32_t kHashInterval = 200;
// A round's start time is when each machine begins the prompt's countdown: five ticks of a
// second, then the round's clock, whose first step comes one speed interval later. So the room's
// step at relay time t is start_step + max(0, (t - start_time_us - kCountdownUs) / interval).
inline constexpr uint64_t kCountdownUs = 5'000'000;
// The most inputs in one batch, and the most characters of a close reason.
inline constexpr uint32_t kMaxBatchInputs = 1024;
inline constexpr uint32_t kMaxReasonChars = 200;
// What the room state names in place of a machine: a computer rider's seat, a spectator.
inline constexpr uint8_t kComputerSeat = 0xFF;
inline constexpr uint8_t kSpectator = 0xFF;
// The four held slots of a rider: bits 0 to 3, as the round's log keeps them.
inline constexpr uint8_t kHeldMask = 0x0F;

enum class Type : uint8_t {
  kHello = 1,
  kCreateRoom = 2,
  kJoinRoom = 3,
  kRoomState = 4,
  kSettings = 5,
  kReady = 6,
  kRoundStart = 7,
  kInput = 8,
  kInputBatch = 9,
  kHeartbeat = 10,
  kStateHash = 11,
  kSeatLeft = 12,
  kOutOfStep = 13,
  kClose = 14,
  kRoundOver = 15,
};
inline constexpr uint8_t kFirstType = 1;
inline constexpr uint8_t kLastType = 15;

enum class Role : uint8_t { kPlayer = 1, kSpectator = 2 };

// Why a connection is closed; each has a WebSocket close code (docs/protocol.md).
enum class CloseReason : uint8_t {
  kNormal = 1,
  kVersion = 2,     // another protocol version
  kMalformed = 3,   // a message refused by the decoder
  kNotAllowed = 4,  // well formed, but not this sender's to send (another's seat, a step out of the window)
  kFlood = 5,       // over the rate limit
  kRoomFull = 6,
  kNoSuchRoom = 7,
  kTooMany = 8,     // rooms or connections over the relay's limits
  kServerGone = 9,  // the relay shuts down
  kIdle = 10,       // silent for too long
};
inline constexpr uint8_t kLastCloseReason = 10;

// Machine to relay, first: who speaks and what it is.
struct Hello {
  uint16_t version = kProtocolVersion;
  Role role = Role::kPlayer;
  friend bool operator==(const Hello&, const Hello&) = default;
};
// Machine to relay: a new room, with this machine as its host bringing `riders` riders.
struct CreateRoom {
  uint8_t riders = 1;  // 1 to 4
  friend bool operator==(const CreateRoom&, const CreateRoom&) = default;
};
// Machine to relay: into the room of this code; a spectator brings no riders.
struct JoinRoom {
  RoomCode code{'A', 'A', 'A', 'A'};
  uint8_t riders = 1;  // 0 to 4
  friend bool operator==(const JoinRoom&, const JoinRoom&) = default;
};
struct RoomSettings {
  uint8_t speed_interval_ms = 12;
  uint8_t ai_level = 3;
  uint8_t computer_riders = 0;
  friend bool operator==(const RoomSettings&, const RoomSettings&) = default;
};
// Rounds won, players 1 to 4: 0 to kMaxScore each, as the side panel counts them.
inline constexpr uint16_t kMaxScore = 32767;
using Scores = std::array<uint16_t, kSeatCount>;
struct Seat {
  uint8_t player = 1;   // 1 to 4: the seat's colour and keys
  uint8_t machine = 0;  // 0 to 3 in join order, or kComputerSeat
  bool connected = true;
  bool ready = false;  // the machine's Space at the prompt
  friend bool operator==(const Seat&, const Seat&) = default;
};
// Relay to machine, whenever the room changes: its code, the receiver's own machine number, the
// host's settings and the seats in player order. A seat is here when its machine is `you`.
struct RoomState {
  RoomCode code{'A', 'A', 'A', 'A'};
  uint8_t you = 0;  // 0 to 3, or kSpectator
  RoomSettings settings;
  std::vector<Seat> seats;  // 0 to 4, players strictly rising
  // The rounds each player has won in the room, as of its last round's end: what a spectator or
  // a latecomer counts on from.
  Scores scores{};
  friend bool operator==(const RoomState&, const RoomState&) = default;
};
// Host to relay: the room's settings.
struct Settings {
  RoomSettings settings;
  friend bool operator==(const Settings&, const Settings&) = default;
};
// Machine to relay: its riders are ready, or not.
struct Ready {
  bool ready = true;
  friend bool operator==(const Ready&, const Ready&) = default;
};
// Relay to machine: every machine is ready; the round starts from `start_step` at `start_time_us`
// on the relay's clock (each machine converts with its clock offset).
struct RoundStart {
  uint32_t round = 1;
  uint32_t seed = 0;
  uint32_t start_step = 0;  // 0 to kMaxStep: the steps already played (a returning machine's)
  uint64_t start_time_us = 0;
  friend bool operator==(const RoundStart&, const RoundStart&) = default;
};
// Both ways: from `step` on, the rider of `seat` holds `held`.
struct Input {
  uint32_t step = 1;  // 1 to kMaxStep
  uint8_t seat = 1;   // 1 to 4
  uint8_t held = 0;   // kHeldMask bits
  friend bool operator==(const Input&, const Input&) = default;
};
// Both ways: several inputs, in order of step then seat, no two for one seat in one step.
struct InputBatch {
  std::vector<Input> inputs;  // 1 to kMaxBatchInputs
  friend bool operator==(const InputBatch&, const InputBatch&) = default;
};
// Both ways, about once a second: keeps the connection alive and the clocks in step. The sender
// stamps its send time and echoes the last heartbeat it had (its send time and when it came), so
// the other side reads the round trip and the clocks' offset as NTP does. Times in µs.
struct Heartbeat {
  uint32_t confirmed_step = 0;  // 0 to kMaxStep: the sender's last step with every input known
  uint64_t sent_us = 0;
  uint64_t echo_sent_us = 0;
  uint64_t echo_received_us = 0;
  friend bool operator==(const Heartbeat&, const Heartbeat&) = default;
};
// Machine to relay: the hash of its confirmed state at a step, a multiple of kHashInterval.
struct StateHash {
  uint32_t step = kHashInterval;
  uint64_t hash = 0;
  friend bool operator==(const StateHash&, const StateHash&) = default;
};
// Relay to machine: the seat's machine left or went silent; its rider is lost at `step`, the
// same on every machine (0: between rounds).
struct SeatLeft {
  uint8_t seat = 1;
  uint32_t step = 0;
  friend bool operator==(const SeatLeft&, const SeatLeft&) = default;
};
// Relay to machine: at `step` (a hash's step, or a round's last) a machine's hash differed from
// the first one the relay had.
struct OutOfStep {
  uint32_t step = kHashInterval;
  uint8_t machine = 0;  // 0 to 3: the machine whose hash differed
  uint64_t expected = 0;
  uint64_t got = 0;
  friend bool operator==(const OutOfStep&, const OutOfStep&) = default;
};
// Both ways, last: why the connection ends, in words (printable ASCII).
struct Close {
  CloseReason reason = CloseReason::kNormal;
  std::string text;
  friend bool operator==(const Close&, const Close&) = default;
};

// Machine to relay: the round ended after `step` steps, its crash rings run out, with this final
// hash (the replay file's) and the scores after it. The relay asks for readiness again once
// every machine has said so, and keeps the scores as the room's.
struct RoundOver {
  uint32_t step = 1;
  uint64_t final_hash = 0;
  Scores scores{};
  friend bool operator==(const RoundOver&, const RoundOver&) = default;
};

// In the order of Type's values, so that index() + 1 is the type byte.
using Message = std::variant<Hello, CreateRoom, JoinRoom, RoomState, Settings, Ready, RoundStart,
                             Input, InputBatch, Heartbeat, StateHash, SeatLeft, OutOfStep, Close, RoundOver>;

Type TypeOf(const Message& message);
// The type's name in reasons and logs.
const char* NameOf(Type type);
// The largest frame of each type, type byte included; larger ones are refused unread.
size_t MaxFrameSize(Type type);
// Whether a machine may send messages of this type; the others only the relay sends.
bool FromMachine(Type type);
// The largest frame of any type: the relay's WebSocket read limit.
size_t MaxFrameSize();
// The WebSocket close code a connection closed for this reason is sent (4000 and up are ours).
uint16_t WebSocketCloseCode(CloseReason reason);

// The message's frame. A message with a field out of its range makes a frame Decode refuses.
std::vector<uint8_t> Encode(const Message& message);

struct Decoded {
  std::optional<Message> message;
  std::string error;  // why the frame is refused, when message is empty
  // Set when the refusal is a hello of another protocol version.
  bool other_version = false;
};
// One frame read strictly: a known type, within its size limit, every field in range, every
// count checked against the bytes left before anything is allocated, no byte left over.
Decoded Decode(std::span<const uint8_t> frame);

}  // namespace net
