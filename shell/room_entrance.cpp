/*
 * Takes this machine into one relay room at a time. Host, HostAt, Join and Watch each pick a
 * server (the target's, the settings', default_server, or a relay started on this machine) and
 * pass it to Enter, which opens the connection with a listener. The phase goes from Outside to
 * Connecting once Open succeeds, and to InRoom on a RoomState. Fail, Leave and a closed link bring
 * it back to Outside and clear the code. When set, session hears the room's traffic before the
 * entrance acts on it, and on_change tells the display after each change; a relay started here
 * stops whenever its connection ends.
 */
#include "shell/room_entrance.h"

#include <utility>
#include <variant>

namespace shell {

namespace {

// This machine reaches its own relay on the loopback address, whatever others use.
constexpr const char* kLoopback = "127.0.0.1";

// Creating asks for "/room"; joining and watching ask for "/room/" followed by the code.
std::string PathOf(const RoomRequest& request) {
  if (request.kind == RoomRequest::Kind::kCreate) return "/room";
  return "/room/" + net::ToString(request.code);
}

}  // namespace

// The entry sent when no session handles it: a Hello naming the role, then CreateRoom with the
// riders, or JoinRoom, where a watcher brings zero riders.
void SendEntry(const RoomRequest& request, const OnlineConnection::SendFn& send) {
  const bool watching = request.kind == RoomRequest::Kind::kWatch;
  send(net::Hello{net::kProtocolVersion, watching ? net::Role::kSpectator : net::Role::kPlayer});
  if (request.kind == RoomRequest::Kind::kCreate)
    send(net::CreateRoom{request.riders});
  else
    send(net::JoinRoom{request.code, watching ? uint8_t{0} : request.riders});
}

RoomEntrance::RoomEntrance(OnlineConnection& connection, const GameSettings& settings)
    : connection_(connection), settings_(settings) {}

void RoomEntrance::Changed() {
  if (on_change) on_change();
}

// Only the state is reset; any open connection is closed by whoever calls this.
void RoomEntrance::Fail(std::string why) {
  phase_ = Phase::kOutside;
  code_.reset();
  status_ = std::move(why);
  Changed();
}

std::optional<ServerAddress> RoomEntrance::Server() const {
  // A non-empty address in the settings wins and is parsed on each call; if it does not parse, the
  // result is nothing, with no fallback to default_server.
  if (!settings_.ServerAddress.empty()) return ParseServerAddress(settings_.ServerAddress);
  return default_server;
}

void RoomEntrance::Host(uint8_t riders) {
  const RoomRequest request{RoomRequest::Kind::kCreate, {}, riders};
  if (const std::optional<ServerAddress> server = Server())
    return Enter(*server, request, ToString(*server));
  // A local relay is tried only when no server is set or given.
  if (local_relay == nullptr) return Fail("No server set: start with --server HOST:PORT");
  // The room under way is left before the relay is started.
  if (phase_ != Phase::kOutside) Leave();
  std::string error;
  const std::optional<uint16_t> port = local_relay->Start(&error);
  if (!port) return Fail("Cannot host here: " + error);
  relay_started_ = true;
  const std::string machine = local_relay->MachineAddress();
  Enter(ServerAddress{kLoopback, *port}, request,
        ToString(ServerAddress{machine.empty() ? std::string(kLoopback) : machine, *port}));
}

void RoomEntrance::HostAt(const ServerAddress& address, uint8_t riders) {
  Enter(address, RoomRequest{RoomRequest::Kind::kCreate, {}, riders}, ToString(address));
}

void RoomEntrance::Join(const RoomTarget& target, uint8_t riders) {
  const RoomRequest request{RoomRequest::Kind::kJoin, target.code, riders};
  if (target.server) return Enter(*target.server, request, ToString(*target.server));
  const std::optional<ServerAddress> server = Server();
  // Joining without a server never falls back to a local relay.
  if (!server) return Fail("No server set: type HOST:PORT/CODE");
  Enter(*server, request, ToString(*server));
}

void RoomEntrance::Watch(const RoomTarget& target) {
  std::optional<ServerAddress> server = target.server;
  if (!server) server = Server();
  if (!server) return Fail("No server set: type HOST:PORT/CODE");
  Enter(*server, RoomRequest{RoomRequest::Kind::kWatch, target.code, 0}, ToString(*server));
}

void RoomEntrance::Enter(const ServerAddress& address, const RoomRequest& request,
                         std::string shown_where) {
  // One room at a time: a connection under way is left first (a relay of this game's own is
  // kept when the new room is on it).
  if (connection_.Active()) {
    // Only a session that is in a room is told to leave; one still connecting is just closed.
    if (session.leave && phase_ == Phase::kInRoom) session.leave();
    connection_.Close();
  }
  // A relay of this game's own is kept only when the new room is on the loopback address.
  if (relay_started_ && address.host != kLoopback) StopLocalRelay();
  OnlineConnection::Listener listener;
  // The request is captured by value, because the caller's copy is gone by the time the link
  // opens.
  listener.opened = [this, request](const OnlineConnection::SendFn& send) {
    if (session.enter)
      session.enter(request, send);
    else
      SendEntry(request, send);
  };
  listener.received = [this](const net::Message& message) { Heard(message); };
  listener.closed = [this](const std::string& why) { Closed(why); };
  std::string error;
  // These are set before Open, so a failed Open still leaves the new server and where shown.
  code_.reset();
  made_room_ = request.kind == RoomRequest::Kind::kCreate;
  server_ = address;
  where_ = std::move(shown_where);
  if (!connection_.Open(address, PathOf(request), std::move(listener), &error)) {
    // Stops a relay Host has just started for this room, so a failed Open does not leave it
    // running.
    StopLocalRelay();
    return Fail("Cannot go online: " + error);
  }
  phase_ = Phase::kConnecting;
  status_ = "Connecting to " + where_;
  Changed();
}

void RoomEntrance::Heard(const net::Message& message) {
  // The session first, then whoever shows the entrance: what they show comes over the room's.
  if (session.receive) session.receive(message);
  if (const auto* state = std::get_if<net::RoomState>(&message)) {
    // The status is rewritten only on entering the room or on a change of code, but on_change
    // fires for every RoomState.
    if (phase_ != Phase::kInRoom || code_ != state->code)
      status_ = state->you == net::kSpectator ? "Watching the room" : "In the room";
    phase_ = Phase::kInRoom;
    code_ = state->code;
    Changed();
  }
}

void RoomEntrance::Closed(const std::string& why) {
  StopLocalRelay();
  // StopLocalRelay has already run above, whatever the reason.
  if (why.empty()) {
    // The session left (Esc at the prompt): it knows already.
    phase_ = Phase::kOutside;
    code_.reset();
    status_ = "Left the room";
    Changed();
    return;
  }
  // A closed link with a reason goes to the session first, then to Fail, which shows it.
  if (session.closed) session.closed(why);
  Fail(why);
}

void RoomEntrance::Leave() {
  // Leaving while already outside still closes everything, but changes no status and calls no
  // on_change.
  const bool was_in = phase_ != Phase::kOutside;
  if (session.leave && phase_ == Phase::kInRoom) session.leave();
  connection_.Close();
  StopLocalRelay();
  phase_ = Phase::kOutside;
  code_.reset();
  if (was_in) {
    status_ = "Left the room";
    Changed();
  }
}

void RoomEntrance::StopLocalRelay() {
  if (!relay_started_) return;
  // Cleared before Stop, so a second call does nothing.
  relay_started_ = false;
  if (local_relay != nullptr) local_relay->Stop();
}

}  // namespace shell
