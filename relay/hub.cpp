/*
 * Runs one relay's rooms. Open admits connections, and Receive decodes, rate-limits and dispatches
 * their frames by stage: hello, then create or join, then in room. Tick advances each room's step
 * clock, drops silent connections and idle rooms, and flushes queued inputs. A machine's inputs
 * are checked by its net::Room, logged for latecomers and queued per receiving connection; any
 * other frame to a connection first flushes that queue, so order holds. Connections point at their
 * RoomInfo and rooms list connection ids; Drop, Forget, Leave and CloseRoom keep both sides
 * matched, and every outgoing frame and close passes through output_.
 */
#include "relay/hub.h"

#include <algorithm>
#include <array>

namespace relay {

namespace {

// The span over which room creations per address are counted, and the largest unit Duration
// prints.
constexpr uint64_t kMinuteUs = 60'000'000;
// How often Tick looks for silent connections and idle rooms: a drop comes at most this late.
constexpr uint64_t kScanEveryUs = 50'000;
// Tries at a free code before a relay with nearly every code taken gives up.
constexpr int kCodeTries = 32;

std::string Number(uint64_t n) { return std::to_string(n); }

// Picks the largest unit that divides exactly: 90,000,000 us is not whole minutes but gives "90
// s", and 1,500,000 us gives "1500 ms".
std::string Duration(uint64_t us) {
  if (us % kMinuteUs == 0) return Number(us / kMinuteUs) + " min";
  if (us % 1'000'000 == 0) return Number(us / 1'000'000) + " s";
  return Number(us / 1000) + " ms";
}

// Always 16 lowercase digits, zero-padded and filled from the last digit back; 255 gives
// 00000000000000ff.
std::string Hex(uint64_t value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 15];
  return out;
}

// A close message carries printable ASCII only, 200 characters at most.
std::string CloseText(const std::string& text) {
  // Cuts to net::kMaxReasonChars first, then turns each byte outside 32..126 into '?'. Where char
  // is signed, bytes above 127 are negative and are caught by c < 32.
  std::string out = text.substr(0, net::kMaxReasonChars);
  for (char& c : out)
    if (c < 32 || c > 126) c = '?';
  return out;
}

}  // namespace

// A name for log lines; "?" covers a value outside the listed enumerators.
const char* ReasonName(net::CloseReason reason) {
  switch (reason) {
    case net::CloseReason::kNormal: return "normal";
    case net::CloseReason::kVersion: return "version";
    case net::CloseReason::kMalformed: return "malformed";
    case net::CloseReason::kNotAllowed: return "not allowed";
    case net::CloseReason::kFlood: return "flood";
    case net::CloseReason::kRoomFull: return "room full";
    case net::CloseReason::kNoSuchRoom: return "no such room";
    case net::CloseReason::kTooMany: return "too many";
    case net::CloseReason::kServerGone: return "server gone";
    case net::CloseReason::kIdle: return "idle";
  }
  return "?";
}

// A connection's progress: kHello until its hello is accepted, kEnter until it creates or joins a
// room, then kInRoom.
enum class Stage { kHello, kEnter, kInRoom };

struct Hub::Connection {
  Connection(ConnectionId id, std::string address, std::optional<net::RoomCode> path_code,
             const HubOptions& options, uint64_t now)
      : id(id),
        address(std::move(address)),
        path_code(path_code),
        bucket(options.messages_per_second, options.message_burst, now),
        last_heard_us(now) {}

  ConnectionId id;
  std::string address;
  // The code of the path "/room/CODE"; none for "/room", which creates one.
  std::optional<net::RoomCode> path_code;
  // Takes one token per decoded message in Receive; an empty bucket drops the connection for
  // flooding.
  net::TokenBucket bucket;
  // Set on every frame received, even one that fails to decode; Scan drops the connection once now
  // minus this reaches silence_us.
  uint64_t last_heard_us;
  Stage stage = Stage::kHello;
  net::Role role = net::Role::kPlayer;
  // Points into rooms_. Leave and CloseRoom clear it before the room goes.
  RoomInfo* room = nullptr;
  uint8_t machine = net::kSpectator;  // its number in the room, or kSpectator
  // From its heartbeats: its last step with every input, its last round trip.
  uint32_t confirmed_step = 0;
  uint64_t round_trip_us = 0;
  // Inputs forwarded to it that wait for the flush.
  std::vector<net::Input> waiting;
};

// The hub's bookkeeping around a net::Room: which connection holds each machine slot, the
// spectators, and the current round's start, input log, hashes and end reports.
struct Hub::RoomInfo {
  RoomInfo(net::RoomCode code, net::InputWindow window, uint64_t now)
      : room(code, window), last_activity_us(now) {}

  // What each machine has said of the round under way.
  struct Rider {
    bool riding = false;
    bool round_over = false;
    // StateHash requires each new hash from this machine to be for a step above this one.
    uint32_t last_hash_step = 0;
  };
  // The first hash had for a step, and how many machines have sent theirs.
  struct HashSeen {
    uint8_t machine;
    uint64_t hash;
    // Each riding machine counts at most once per step, because its hash steps must strictly rise.
    uint8_t count;
  };

  net::Room room;
  std::array<std::optional<ConnectionId>, net::Room::kMachines> machines;
  std::vector<ConnectionId> spectators;
  // Set at creation, by joins and by every non-heartbeat message in the room; Scan closes the room
  // once idle_room_us passes without one.
  uint64_t last_activity_us;

  // Counts from 1, because StartRound increments it before sending.
  uint32_t round = 0;
  net::RoundStart start;
  uint64_t step_us = 0;  // the round's speed interval
  std::array<Rider, net::Room::kMachines> riders{};
  // Every input forwarded this round, in the order it came: a latecomer's catch-up.
  std::vector<net::Input> log;
  // Ordered by step, so StateHash can erase every step below a bound with one lower_bound.
  std::map<uint32_t, HashSeen> hashes;
  // The first round over: the round's last step, its final hash and whose it was.
  std::optional<std::pair<net::RoundOver, uint8_t>> end;
  // Only the first mismatch of a round is logged and broadcast; StartRound resets this.
  bool out_of_step_told = false;

  std::string Code() const { return net::ToString(room.code()); }
};

Hub::Hub(HubOptions options, HubOutput& output, std::function<uint64_t()> random,
         std::function<void(const std::string&)> log)
    : options_(options), output_(output), random_(std::move(random)), log_(std::move(log)) {}

Hub::~Hub() = default;

// Runs before any frame arrives. The total and per-address connection limits are checked first,
// then the path must be /room, or /room/CODE with a code on this relay. A refusal is still closed
// through CloseOut, although nothing has been recorded for the id.
bool Hub::Open(ConnectionId id, const std::string& address, const std::string& path, uint64_t now) {
  auto refuse = [&](net::CloseReason reason, const std::string& text) {
    log_("connection " + Number(id) + " from " + address + " refused: " + ReasonName(reason) + ": " +
         text);
    CloseOut(id, reason, CloseText(text));
    return false;
  };
  if (connections_.count(id)) {
    // The transport's mistake: a close would reach the connection open under that number.
    log_("connection " + Number(id) + " opened twice; the second is ignored");
    return false;
  }
  if (connections_.size() >= options_.max_connections)
    return refuse(net::CloseReason::kTooMany,
                  "the relay has " + Number(connections_.size()) + " connections, its most");
  const auto per_address = connections_per_address_.find(address);
  if (per_address != connections_per_address_.end() &&
      per_address->second >= options_.max_connections_per_address)
    return refuse(net::CloseReason::kTooMany,
                  "this address has " + Number(options_.max_connections_per_address) +
                      " connections, its most");
  std::optional<net::RoomCode> code;
  static constexpr std::string_view kCreate = "/room", kJoin = "/room/";
  if (path.starts_with(kJoin)) {
    code = net::ParseRoomCode(std::string_view(path).substr(kJoin.size()));
    if (!code) return refuse(net::CloseReason::kNoSuchRoom, "a room code is four letters");
    // A code that RelayOfCode assigns to another relay can never be in this hub's rooms_, so it is
    // refused at once.
    if (net::RelayOfCode(*code, options_.relay_count) != options_.relay)
      return refuse(net::CloseReason::kNoSuchRoom,
                    "room " + net::ToString(*code) + " is not on this relay");
  } else if (path != kCreate) {
    return refuse(net::CloseReason::kMalformed, "rooms are at /room and /room/CODE");
  }
  // The per-address count and the connection entry are recorded together; Forget undoes both.
  ++connections_per_address_[address];
  connections_[id] = std::make_unique<Connection>(id, address, code, options_, now);
  return true;
}

// Frames for unknown ids are ignored. Decoding comes before the rate limit, so an undecodable
// frame drops the connection without taking a token.
void Hub::Receive(ConnectionId id, std::span<const uint8_t> frame, uint64_t now) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& c = *found->second;
  c.last_heard_us = now;
  const net::Decoded decoded = net::Decode(frame);
  if (!decoded.message) {
    Drop(c,
         {decoded.other_version ? net::CloseReason::kVersion : net::CloseReason::kMalformed,
          decoded.error},
         now);
    return;
  }
  if (!c.bucket.Take(now)) {
    Drop(c,
         {net::CloseReason::kFlood, "over " + Number(options_.messages_per_second) +
                                        " messages a second"},
         now);
    return;
  }
  // Handle returns a Refusal only when the connection must go. Drop then closes and forgets it,
  // and c must not be used after that.
  if (Result refusal = Handle(c, *decoded.message, now)) Drop(c, *refusal, now);
}

// The transport reports the close, so nothing is sent back; only the bookkeeping is undone.
void Hub::Closed(ConnectionId id, uint64_t now) {
  if (connections_.count(id)) Forget(id, now);
}

// The order matters. Room steps are brought up to now first. Silent connections and idle rooms are
// then dropped, at most once every kScanEveryUs. Last, every input queued since the previous flush
// goes out.
void Hub::Tick(uint64_t now) {
  for (auto& [code, r] : rooms_) UpdateStep(*r, now);
  if (now >= next_scan_us_) Scan(now);
  Flush();
}

void Hub::Scan(uint64_t now) {
  next_scan_us_ = now + kScanEveryUs;

  // Ids are collected first because a drop erases from connections_ and can cascade: a room left
  // empty is closed and its other members forgotten. That is why each id is looked up again.
  std::vector<ConnectionId> silent;
  for (const auto& [id, c] : connections_)
    if (now - c->last_heard_us >= options_.silence_us) silent.push_back(id);
  for (ConnectionId id : silent) {
    const auto found = connections_.find(id);
    if (found != connections_.end())
      Drop(*found->second, {net::CloseReason::kIdle, "silent for " + Duration(options_.silence_us)},
           now);
  }

  // CloseRoom clears each member's room before forgetting it, so closing one room here never
  // closes another on this list.
  std::vector<RoomInfo*> idle;
  for (const auto& [code, r] : rooms_)
    if (now - r->last_activity_us >= options_.idle_room_us) idle.push_back(r.get());
  for (RoomInfo* r : idle)
    CloseRoom(*r, net::CloseReason::kIdle, "the room was idle for " + Duration(options_.idle_room_us),
              now);

  // Drops creation times over a minute old and removes addresses left with none, so the map holds
  // only addresses that created a room within the last minute.
  for (auto it = creations_.begin(); it != creations_.end();) {
    std::erase_if(it->second, [&](uint64_t t) { return now - t >= kMinuteUs; });
    it = it->second.empty() ? creations_.erase(it) : std::next(it);
  }
}

// waiting_ holds each connection once: ForwardInputs adds it when its queue goes from empty to
// non-empty. A connection that has gone since is skipped.
void Hub::Flush() {
  for (ConnectionId id : waiting_)
    if (const auto found = connections_.find(id); found != connections_.end()) FlushTo(*found->second);
  waiting_.clear();
}

// out[k] counts rooms with k occupied machine slots, for k from 0 to kMachines. For example, two
// rooms with one machine and one with three give out[1] = 2 and out[3] = 1.
std::array<size_t, net::Room::kMachines + 1> Hub::RoomsByMachines() const {
  std::array<size_t, net::Room::kMachines + 1> out{};
  for (const auto& [code, r] : rooms_)
    ++out[std::count_if(r->machines.begin(), r->machines.end(),
                        [](const auto& m) { return m.has_value(); })];
  return out;
}

// Closes every connection without Forget or Leave, so no SeatLeft or state goes out; all maps are
// then cleared at once. CloseOut flushes each connection's queued inputs before its close.
void Hub::CloseAll(net::CloseReason reason, const std::string& text) {
  if (!connections_.empty() || !rooms_.empty())
    log_("closing " + Number(connections_.size()) + " connections and " + Number(rooms_.size()) +
         " rooms: " + ReasonName(reason) + ": " + text);
  for (const auto& [id, c] : connections_) CloseOut(id, reason, CloseText(text));
  connections_.clear();
  waiting_.clear();
  rooms_.clear();
  connections_per_address_.clear();
}

// A close is accepted in any stage. Any other message must be one a machine may send, and then the
// stage decides. An empty Result means the connection carries on.
Hub::Result Hub::Handle(Connection& c, const net::Message& m, uint64_t now) {
  const net::Type type = net::TypeOf(m);
  if (type == net::Type::kClose) {
    // The machine says goodbye, whatever its reason: its close is answered with a normal one.
    return Refusal{net::CloseReason::kNormal, "goodbye"};
  }
  if (!net::FromMachine(type))
    return Refusal{net::CloseReason::kNotAllowed,
                   std::string("a ") + net::NameOf(type) + " is the relay's to send"};
  switch (c.stage) {
    case Stage::kHello: {
      const auto* hello = std::get_if<net::Hello>(&m);
      if (!hello)
        return Refusal{net::CloseReason::kNotAllowed,
                       std::string("the hello comes first, not a ") + net::NameOf(type)};
      // A spectator must arrive on a room's path; only a player on /room may create a room.
      if (hello->role == net::Role::kSpectator && !c.path_code)
        return Refusal{net::CloseReason::kNotAllowed, "a spectator creates no room"};
      c.role = hello->role;
      c.stage = Stage::kEnter;
      return {};
    }
    case Stage::kEnter: return Enter(c, m, now);
    case Stage::kInRoom: return InRoom(c, m, now);
  }
  return {};
}

// Heartbeats are allowed before entering a room, so round trips are measured early. A /room
// connection may only create, and a /room/CODE connection may only join.
Hub::Result Hub::Enter(Connection& c, const net::Message& m, uint64_t now) {
  if (const auto* beat = std::get_if<net::Heartbeat>(&m)) return Heartbeat(c, *beat, now);
  if (!c.path_code) {
    if (const auto* create = std::get_if<net::CreateRoom>(&m)) return Create(c, *create, now);
    return Refusal{net::CloseReason::kNotAllowed,
                   std::string("a room creation comes after the hello on /room, not a ") +
                       net::NameOf(net::TypeOf(m))};
  }
  if (const auto* join = std::get_if<net::JoinRoom>(&m)) return Join(c, *join, now);
  return Refusal{net::CloseReason::kNotAllowed,
                 std::string("a room join comes after the hello on /room/CODE, not a ") +
                     net::NameOf(net::TypeOf(m))};
}

// Checks in order: the room limit, this address's creations in the last minute, a free code within
// kCodeTries draws, and whether net::Room accepts the rider count. The creation is recorded only
// after all of these pass, so a refused create does not count against the address.
Hub::Result Hub::Create(Connection& c, const net::CreateRoom& m, uint64_t now) {
  if (rooms_.size() >= options_.max_rooms)
    return Refusal{net::CloseReason::kTooMany, "the relay has " + Number(rooms_.size()) +
                                                   " rooms, its most"};
  // operator[] makes an entry even when the create is refused; Scan erases it once it is empty.
  std::vector<uint64_t>& created = creations_[c.address];
  std::erase_if(created, [&](uint64_t t) { return now - t >= kMinuteUs; });
  if (created.size() >= options_.creations_per_address_per_minute)
    return Refusal{net::CloseReason::kTooMany,
                   "this address made " + Number(created.size()) + " rooms in the last minute"};
  std::optional<net::RoomCode> code;
  // A drawn code that is already in rooms_ is drawn again, up to kCodeTries times.
  for (int i = 0; i < kCodeTries && !code; ++i) {
    const net::RoomCode drawn = net::MakeRoomCode(options_.relay, options_.relay_count, random_());
    if (!rooms_.count(drawn)) code = drawn;
  }
  if (!code) return Refusal{net::CloseReason::kTooMany, "no free room code"};
  auto info = std::make_unique<RoomInfo>(*code, options_.window, now);
  const net::Room::Joined joined = info->room.Join(m.riders);
  if (!joined.machine) return Refusal{net::CloseReason::kNotAllowed, joined.error};
  created.push_back(now);
  RoomInfo& r = *info;
  // r stays valid after the move because the RoomInfo lives on the heap behind the unique_ptr.
  rooms_[*code] = std::move(info);
  r.machines[*joined.machine] = c.id;
  c.room = &r;
  c.machine = *joined.machine;
  c.stage = Stage::kInRoom;
  ++rooms_opened_;
  log_("room " + r.Code() + " opened by " + c.address + " (" + Number(rooms_.size()) + " rooms)");
  SendState(r);
  return {};
}

// The message's code must match the path's. A spectator must bring 0 riders and a player a nonzero
// count; the room's Join judges the rest.
Hub::Result Hub::Join(Connection& c, const net::JoinRoom& m, uint64_t now) {
  if (m.code != *c.path_code)
    return Refusal{net::CloseReason::kNotAllowed, "a join of room " + net::ToString(m.code) +
                                                      " on the path of room " +
                                                      net::ToString(*c.path_code)};
  const bool spectator = c.role == net::Role::kSpectator;
  if (spectator != (m.riders == 0))
    return Refusal{net::CloseReason::kNotAllowed,
                   spectator ? "a spectator brings no riders" : "a player brings 1 to 4 riders"};
  const auto found = rooms_.find(m.code);
  if (found == rooms_.end())
    return Refusal{net::CloseReason::kNoSuchRoom, "no room " + net::ToString(m.code)};
  RoomInfo& r = *found->second;
  if (spectator) {
    if (r.spectators.size() >= options_.max_spectators_per_room)
      return Refusal{net::CloseReason::kRoomFull,
                     "the room has " + Number(r.spectators.size()) + " spectators, its most"};
    r.spectators.push_back(c.id);
  } else {
    const net::Room::Joined joined = r.room.Join(m.riders);
    if (!joined.machine) return Refusal{net::CloseReason::kRoomFull, joined.error};
    r.machines[*joined.machine] = c.id;
    c.machine = *joined.machine;
    // A new machine's rider record is reset to not riding, so a round already under way neither
    // waits for it nor compares its hashes.
    r.riders[c.machine] = {};
  }
  c.room = &r;
  c.stage = Stage::kInRoom;
  r.last_activity_us = now;
  SendState(r);
  // A newcomer during a round gets the round's start and every input so far, so it can replay up
  // to the present.
  if (r.room.InRound()) SendCatchUp(r, c.id);
  return {};
}

Hub::Result Hub::InRoom(Connection& c, const net::Message& m, uint64_t now) {
  RoomInfo& r = *c.room;
  if (const auto* beat = std::get_if<net::Heartbeat>(&m)) return Heartbeat(c, *beat, now);
  r.last_activity_us = now;
  const bool spectator = c.machine == net::kSpectator;
  const net::Type type = net::TypeOf(m);
  // A spectator, or a machine waiting for the next round, may compute the round's hashes too;
  // only the riding machines' count, so the others' are let by unread.
  if (type == net::Type::kStateHash || type == net::Type::kRoundOver) {
    if (spectator || !r.room.InRound() || !r.riders[c.machine].riding) return {};
    UpdateStep(r, now);
    if (const auto* hash = std::get_if<net::StateHash>(&m)) return StateHash(c, r, *hash);
    return RoundOver(c, r, std::get<net::RoundOver>(m));
  }
  // Past the hash check above, a spectator may send only heartbeats.
  if (spectator || type == net::Type::kHello || type == net::Type::kCreateRoom ||
      type == net::Type::kJoinRoom)
    return Refusal{net::CloseReason::kNotAllowed,
                   std::string("a ") + net::NameOf(type) + " is not " +
                       (spectator ? "a spectator's to send" : "for a machine in a room")};
  if (const auto* settings = std::get_if<net::Settings>(&m)) {
    std::string error = r.room.ApplySettings(c.machine, settings->settings);
    if (!error.empty()) return Refusal{net::CloseReason::kNotAllowed, error};
    SendState(r);
    return {};
  }
  if (const auto* ready = std::get_if<net::Ready>(&m)) {
    std::string error = r.room.SetReady(c.machine, ready->ready);
    if (!error.empty()) return Refusal{net::CloseReason::kNotAllowed, error};
    SendState(r);
    // The round starts on the Ready that makes every machine ready, after the state showing that
    // has been sent.
    if (r.room.AllReady()) StartRound(r, now);
    return {};
  }
  // The room's step is brought up to now before the inputs are checked, so the check sees the step
  // as of this message.
  UpdateStep(r, now);
  if (const auto* input = std::get_if<net::Input>(&m)) return Inputs(c, r, {input, 1});
  if (const auto* batch = std::get_if<net::InputBatch>(&m)) return Inputs(c, r, batch->inputs);
  return Refusal{net::CloseReason::kNotAllowed,
                 std::string("a ") + net::NameOf(type) + " is not for a machine in a room"};
}

// Checks the inputs in order and stops at the first refused one. For example, a batch of 5 whose
// third input fails has its first 2 logged and forwarded, and then the sender is dropped.
Hub::Result Hub::Inputs(Connection& c, RoomInfo& r, std::span<const net::Input> inputs) {
  size_t passed = 0;
  std::string error;
  for (; passed < inputs.size(); ++passed) {
    error = r.room.CheckInput(c.machine, inputs[passed]);
    if (!error.empty()) break;
  }
  r.log.insert(r.log.end(), inputs.begin(), inputs.begin() + passed);
  // A batch refused part way still sends on what passed, since the room's checks have counted it.
  ForwardInputs(r, inputs.first(passed), c.id);
  if (error.empty()) return {};
  return Refusal{net::CloseReason::kNotAllowed, error};
}

// The round trip is the time out and back less the time the machine held the message. For example:
// sent at 1,000,000, received by the machine at 5,000 and answered at 5,400 on its own clock,
// heard back at 1,060,000. That is 60,000 minus 400, so 59,600 us.
Hub::Result Hub::Heartbeat(Connection& c, const net::Heartbeat& m, uint64_t now) {
  c.confirmed_step = m.confirmed_step;
  // Its echo of our last heartbeat: the time between, less the time it held it. A machine's
  // times are its own word, so only a sane answer counts, and the start lead caps it anyway.
  if (m.echo_sent_us != 0 && m.echo_sent_us <= now && m.sent_us >= m.echo_received_us) {
    const uint64_t out_and_back = now - m.echo_sent_us;
    const uint64_t held = m.sent_us - m.echo_received_us;
    c.round_trip_us = out_and_back > held ? out_and_back - held : 0;
  }
  // The reply carries the slowest riding machine's confirmed step, or 0 outside a room or round.
  // Its echo fields let the machine measure its own round trip the same way.
  Send(c.id, net::Heartbeat{.confirmed_step = c.room ? SlowestConfirmedStep(*c.room) : 0,
                            .sent_us = now,
                            .echo_sent_us = m.sent_us,
                            .echo_received_us = now});
  return {};
}

// Refuses a step that is not above this machine's last hash, or more than window.ahead past the
// room's step. The first hash stored for a step is the reference; any later different one is
// reported as out of step.
Hub::Result Hub::StateHash(Connection& c, RoomInfo& r, const net::StateHash& m) {
  RoomInfo::Rider& rider = r.riders[c.machine];
  if (m.step <= rider.last_hash_step)
    return Refusal{net::CloseReason::kNotAllowed,
                   "a hash for step " + Number(m.step) + ", not after its last, step " +
                       Number(rider.last_hash_step)};
  const uint32_t room_step = r.room.current_step();
  // Widened to 64 bits so that room_step + ahead cannot wrap.
  if (m.step > uint64_t{room_step} + options_.window.ahead)
    return Refusal{net::CloseReason::kNotAllowed,
                   "a hash for step " + Number(m.step) + ", over " + Number(options_.window.ahead) +
                       " steps ahead of the room's step " + Number(room_step)};
  rider.last_hash_step = m.step;
  auto [seen, first] = r.hashes.try_emplace(m.step, RoomInfo::HashSeen{c.machine, m.hash, 0});
  ++seen->second.count;
  if (!first && seen->second.hash != m.hash)
    TellOutOfStep(r, m.step, seen->second.machine, seen->second.hash, c.machine, m.hash);
  // A step every riding machine has sent is done with; so is one far behind, which a machine
  // that went quiet on hashes would otherwise keep growing.
  int riding = 0;
  // Counts occupied slots whose machine rides this round. With 3 riding, a step's entry is erased
  // once its count reaches 3.
  for (uint8_t m = 0; m < r.machines.size(); ++m) riding += r.machines[m] && r.riders[m].riding;
  if (seen->second.count >= riding) r.hashes.erase(seen);
  // Keeps only steps within twice window.behind of the room's step. For example, at step 100 with
  // behind 20, steps from 60 up are kept.
  const uint64_t keep_from = room_step > 2 * uint64_t{options_.window.behind}
                                 ? room_step - 2 * uint64_t{options_.window.behind}
                                 : 0;
  r.hashes.erase(r.hashes.begin(), r.hashes.lower_bound(static_cast<uint32_t>(keep_from)));
  return {};
}

// Each riding machine may report once. The first report is the reference, and a later one with
// another step or final hash is reported as out of step. The round then ends if every riding
// machine still present has reported.
Hub::Result Hub::RoundOver(Connection& c, RoomInfo& r, const net::RoundOver& m) {
  RoomInfo::Rider& rider = r.riders[c.machine];
  if (rider.round_over) return Refusal{net::CloseReason::kNotAllowed, "a second round over"};
  // At any step: a round whose keyboard riders are all out rides out faster than the clock, and
  // its end is compared across the machines anyway (a false one is only an out-of-step).
  rider.round_over = true;
  if (!r.end) {
    r.end = {m, c.machine};
  } else if (r.end->first.step != m.step || r.end->first.final_hash != m.final_hash) {
    TellOutOfStep(r, r.end->first.step, r.end->second, r.end->first.final_hash, c.machine,
                  m.final_hash);
  }
  EndRoundIfOver(r);
  return {};
}

// Normal closes, a machine's goodbye, are not logged. The id is copied because Forget destroys c.
void Hub::Drop(Connection& c, const Refusal& why, uint64_t now) {
  if (why.reason != net::CloseReason::kNormal)
    log_(Name(c) + " closed: " + ReasonName(why.reason) + ": " + why.text);
  const ConnectionId id = c.id;
  CloseOut(id, why.reason, CloseText(why.text));
  Forget(id, now);
}

// The Connection is moved out before it is erased, so Leave can still read it afterwards. The
// address's count is lowered and removed at zero.
void Hub::Forget(ConnectionId id, uint64_t now) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  std::unique_ptr<Connection> c = std::move(found->second);
  connections_.erase(found);
  const auto per_address = connections_per_address_.find(c->address);
  if (per_address != connections_per_address_.end() && --per_address->second == 0)
    connections_per_address_.erase(per_address);
  if (c->room) Leave(*c, now);
}

// A spectator is just removed. For a machine, its seats are read from the room state before
// Room::Leave, and each is announced with a SeatLeft at the step Leave returns. Then either the
// room closes for lack of machines, or the rest get new state and the round may end now that the
// leaver no longer counts.
void Hub::Leave(Connection& c, uint64_t now) {
  RoomInfo& r = *c.room;
  c.room = nullptr;
  if (c.machine == net::kSpectator) {
    std::erase(r.spectators, c.id);
  } else {
    // Brings the room's step up to now before Room::Leave is told.
    UpdateStep(r, now);
    std::vector<uint8_t> players;
    for (const net::Seat& seat : r.room.StateFor(c.machine).seats)
      if (seat.machine == c.machine) players.push_back(seat.player);
    const uint32_t lost_at = r.room.Leave(c.machine);
    r.machines[c.machine].reset();
    for (uint8_t player : players) {
      const auto frame = net::Encode(net::SeatLeft{.seat = player, .step = lost_at});
      SendAll(r, frame);
    }
  }
  // Spectators alone do not keep a room open.
  const bool machines_left =
      std::any_of(r.machines.begin(), r.machines.end(), [](const auto& m) { return m.has_value(); });
  if (!machines_left) {
    CloseRoom(r, net::CloseReason::kNormal, "the room's players have all left", now);
    return;
  }
  if (c.machine != net::kSpectator) {
    SendState(r);
    EndRoundIfOver(r);
  }
}

// Members are listed before the room is erased. Each one's room pointer is cleared before Forget,
// so Forget does not call Leave on the closed room.
void Hub::CloseRoom(RoomInfo& r, net::CloseReason reason, const std::string& text, uint64_t now) {
  const net::RoomCode code = r.room.code();
  std::vector<ConnectionId> members = r.spectators;
  for (const auto& m : r.machines)
    if (m) members.push_back(*m);
  // The room goes first, so that its connections' leaving does not come back to it.
  auto owned = std::move(rooms_[code]);
  rooms_.erase(code);
  for (ConnectionId id : members) {
    const auto found = connections_.find(id);
    // A member may already have been forgotten; it is skipped.
    if (found == connections_.end()) continue;
    found->second->room = nullptr;
    CloseOut(id, reason, CloseText(text));
    Forget(id, now);
  }
  log_("room " + net::ToString(code) + " closed: " + text + " (" + Number(rooms_.size()) + " rooms)");
}

void Hub::Send(ConnectionId to, const net::Message& m) {
  const auto frame = net::Encode(m);
  Out(to, frame);
}

// Any inputs queued for this connection go first, so a frame sent now never overtakes inputs
// forwarded earlier.
void Hub::Out(ConnectionId to, std::span<const uint8_t> frame) {
  if (const auto found = connections_.find(to); found != connections_.end()) FlushTo(*found->second);
  output_.Send(to, frame);
}

// Queued inputs go out before the close, so inputs already forwarded are not cut off by it.
void Hub::CloseOut(ConnectionId who, net::CloseReason reason, const std::string& text) {
  if (const auto found = connections_.find(who); found != connections_.end()) FlushTo(*found->second);
  output_.Close(who, reason, text);
}

// except skips one connection; with none given, every machine and spectator in the room gets the
// frame.
void Hub::SendAll(const RoomInfo& r, std::span<const uint8_t> frame,
                  std::optional<ConnectionId> except) {
  for (const auto& m : r.machines)
    if (m && m != except) Out(*m, frame);
  for (ConnectionId id : r.spectators)
    if (id != except) Out(id, frame);
}

// Inputs are queued, not sent, so several messages in one tick reach each receiver as few batches
// at Flush. The sender is not sent its own inputs.
void Hub::ForwardInputs(const RoomInfo& r, std::span<const net::Input> inputs, ConnectionId except) {
  if (inputs.empty()) return;
  auto wait = [&](ConnectionId id) {
    if (id == except) return;
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    std::vector<net::Input>& waiting = found->second->waiting;
    if (waiting.empty()) waiting_.push_back(id);
    waiting.insert(waiting.end(), inputs.begin(), inputs.end());
  };
  for (const auto& m : r.machines)
    if (m) wait(*m);
  for (ConnectionId id : r.spectators) wait(id);
}

// Swapping the queue out empties it before sending. A single input goes as a plain Input; more are
// sorted and cut into batches of at most net::kMaxBatchInputs. Were that limit 32, 70 inputs would
// go as 32, 32 and 6.
void Hub::FlushTo(Connection& c) {
  if (c.waiting.empty()) return;
  std::vector<net::Input> inputs;
  inputs.swap(c.waiting);
  if (inputs.size() == 1) {
    output_.Send(c.id, net::Encode(inputs.front()));
    return;
  }
  // Each seat's inputs come in rising steps and no seat is another machine's, so in order of
  // step then seat no seat comes twice in a step: a batch as the protocol spells it.
  std::stable_sort(inputs.begin(), inputs.end(), [](const net::Input& a, const net::Input& b) {
    return a.step != b.step ? a.step < b.step : a.seat < b.seat;
  });
  for (size_t at = 0; at < inputs.size(); at += net::kMaxBatchInputs) {
    const size_t end = std::min(inputs.size(), at + size_t{net::kMaxBatchInputs});
    output_.Send(c.id, net::Encode(net::InputBatch{{inputs.begin() + at, inputs.begin() + end}}));
  }
}

// Each machine gets its own view from StateFor; all spectators share one encoded frame.
void Hub::SendState(const RoomInfo& r) {
  for (uint8_t m = 0; m < r.machines.size(); ++m)
    if (r.machines[m]) Send(*r.machines[m], r.room.StateFor(m));
  if (r.spectators.empty()) return;
  const auto frame = net::Encode(r.room.StateFor(net::kSpectator));
  for (ConnectionId id : r.spectators) Out(id, frame);
}

// A newcomer gets the round's start first, then the log in batch order. Sorting a copy leaves the
// log itself in arrival order.
void Hub::SendCatchUp(const RoomInfo& r, ConnectionId to) {
  Send(to, r.start);
  // A batch runs in order of step, then seat; the log is in order of arrival.
  std::vector<net::Input> inputs = r.log;
  std::stable_sort(inputs.begin(), inputs.end(), [](const net::Input& a, const net::Input& b) {
    return a.step != b.step ? a.step < b.step : a.seat < b.seat;
  });
  for (size_t at = 0; at < inputs.size(); at += net::kMaxBatchInputs) {
    const size_t end = std::min(inputs.size(), at + size_t{net::kMaxBatchInputs});
    Send(to, net::InputBatch{{inputs.begin() + at, inputs.begin() + end}});
  }
}

// The start lead is twice the slowest machine's round trip, clamped to the options' range. Were
// the range 100,000 to 1,000,000 us, a slowest of 40,000 us would give 80,000, raised to 100,000.
void Hub::StartRound(RoomInfo& r, uint64_t now) {
  uint64_t slowest = 0;
  for (const auto& m : r.machines)
    if (m) slowest = std::max(slowest, connections_.at(*m)->round_trip_us);
  const uint64_t lead =
      std::clamp(2 * slowest, options_.min_start_lead_us, options_.max_start_lead_us);
  r.start = net::RoundStart{.round = ++r.round,
                            .seed = static_cast<uint32_t>(random_()),
                            .start_step = 0,
                            .start_time_us = now + lead};
  // The step interval is fixed from the settings at the start; UpdateStep uses it for the whole
  // round.
  r.step_us = uint64_t{r.room.StateFor(net::kSpectator).settings.speed_interval_ms} * 1000;
  r.room.StartRound(r.start.start_step);
  // Only machines present now ride; a machine that joins later waits for the next round.
  for (uint8_t m = 0; m < r.machines.size(); ++m) r.riders[m] = {.riding = r.machines[m].has_value()};
  r.log.clear();
  r.hashes.clear();
  r.end.reset();
  r.out_of_step_told = false;
  const auto frame = net::Encode(r.start);
  SendAll(r, frame);
}

// Returns while any present, riding machine has not reported. A machine that left has an empty
// slot and no longer holds the round open.
void Hub::EndRoundIfOver(RoomInfo& r) {
  if (!r.room.InRound()) return;
  for (uint8_t m = 0; m < r.machines.size(); ++m)
    if (r.machines[m] && r.riders[m].riding && !r.riders[m].round_over) return;
  // The first end told gives the room's scores (one that differs is told as out of step); a
  // round whose machines all left before its end keeps the scores it had.
  r.room.EndRound(r.end ? r.end->first.scores : r.room.scores());
  // Clears the riders, log and hashes so that late hashes or reports are let by until the next
  // StartRound.
  for (auto& rider : r.riders) rider = {};
  r.log.clear();
  r.hashes.clear();
  SendState(r);
}

// The broadcast names the second machine and both hashes; the log line also names the first
// machine.
void Hub::TellOutOfStep(RoomInfo& r, uint32_t step, uint8_t first, uint64_t expected,
                        uint8_t machine, uint64_t got) {
  if (r.out_of_step_told) return;
  r.out_of_step_told = true;
  log_("room " + r.Code() + " out of step at step " + Number(step) + ": machine " + Number(first) +
       " hashed " + Hex(expected) + ", machine " + Number(machine) + " " + Hex(got));
  const auto frame = net::Encode(
      net::OutOfStep{.step = step, .machine = machine, .expected = expected, .got = got});
  SendAll(r, frame);
}

// Derives the step from the clock: steps begin kCountdownUs after start_time_us and advance every
// step_us, capped at kMaxStep. For example, with step_us 10,000, now 35,000 us past the first step
// gives start_step + 3.
void Hub::UpdateStep(RoomInfo& r, uint64_t now) {
  if (!r.room.InRound() || r.step_us == 0) return;
  const uint64_t first_step_at = r.start.start_time_us + net::kCountdownUs;
  const uint64_t steps = now > first_step_at ? (now - first_step_at) / r.step_us : 0;
  r.room.SetCurrentStep(
      static_cast<uint32_t>(std::min<uint64_t>(net::kMaxStep, r.start.start_step + steps)));
}

// The lowest confirmed_step among riding machines still present. It is 0 outside a round or with
// none riding, and never above kMaxStep.
uint32_t Hub::SlowestConfirmedStep(const RoomInfo& r) const {
  if (!r.room.InRound()) return 0;
  std::optional<uint32_t> slowest;
  for (uint8_t m = 0; m < r.machines.size(); ++m) {
    if (!r.machines[m] || !r.riders[m].riding) continue;
    const uint32_t step = connections_.at(*r.machines[m])->confirmed_step;
    slowest = std::min(slowest.value_or(step), step);
  }
  return std::min(slowest.value_or(0), net::kMaxStep);
}

std::string Hub::Name(const Connection& c) const {
  std::string name = "connection " + Number(c.id) + " from " + c.address;
  if (c.room) name += " in room " + c.room->Code();
  return name;
}

}  // namespace relay
