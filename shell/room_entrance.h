#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/online_connection.h"
#include "game/online_room.h"
#include "model/settings.h"
#include "net/protocol.h"
#include "shell/local_relay.h"
#include "shell/online_target.h"

// How this machine goes into a room: which relay (the server set, one named, or the one this
// game runs itself), the connection to it, and what it asks for once it is open (a new room, or
// a room to join or watch). It tells the room session everything the relay says, and whoever
// shows it (the network panel, the side panel) whenever its state changes.
namespace shell {

// What a machine asks the relay for, once connected: the room session's own entry.
using RoomRequest = OnlineRoom::Entry;

// The room session's ears: the connection opened (its request and the send function), each
// message from the relay, the connection's end in words, and this machine leaving.
struct RoomSession {
  std::function<void(const RoomRequest&, const OnlineConnection::SendFn&)> enter;
  std::function<void(const net::Message&)> receive;
  std::function<void(const std::string& why)> closed;
  std::function<void()> leave;
};

// The hello and the request as the relay first hears them, for a session that leaves the
// entrance to them.
void SendEntry(const RoomRequest& request, const OnlineConnection::SendFn& send);

class RoomEntrance {
 public:
  enum class Phase { kOutside, kConnecting, kInRoom };

  RoomEntrance(OnlineConnection& connection, const GameSettings& settings);

  // A new room on the server set, or else on a relay started in this game.
  void Host(uint8_t riders);
  // A new room on the server at address (the command line's --host).
  void HostAt(const ServerAddress& address, uint8_t riders);
  // Into an existing room, with riders, or to watch it.
  void Join(const RoomTarget& target, uint8_t riders);
  void Watch(const RoomTarget& target);
  // Out of the room, or of a connection under way; the relay this game started stops.
  void Leave();

  Phase phase() const { return phase_; }
  // The room's code, once the relay has said it.
  const std::optional<net::RoomCode>& code() const { return code_; }
  // Where the room is, as others reach it: the server's address, or this machine's own.
  const std::string& where() const { return where_; }
  // What happened last, in words ("Connecting to ...", why a connection ended); empty for none.
  const std::string& status() const { return status_; }
  // In a room this machine asked the relay to make.
  bool Hosting() const { return phase_ == Phase::kInRoom && made_room_; }
  // The room is on the default server (the relay that served the page, where its links lead).
  bool OnDefaultServer() const { return phase_ != Phase::kOutside && default_server == server_; }
  // Says why a room was not gone into without trying (a page's link with a bad code), as a
  // failed connection would: outside, with the words as the status.
  void Refuse(std::string why) { Fail(std::move(why)); }

  // The room session; until one is given the entrance sends the hello and the request itself.
  RoomSession session;
  // The relay this game can run (the desktop's); none: hosting needs a server.
  LocalRelay* local_relay = nullptr;
  // The server used while none is set (the browser's: the relay that served the page).
  std::optional<ServerAddress> default_server;
  // The server set, else the default one, if any.
  std::optional<ServerAddress> Server() const;
  // Run whenever phase, code, where or status changed.
  std::function<void()> on_change;

 private:
  void Enter(const ServerAddress& address, const RoomRequest& request, std::string shown_where);
  void Heard(const net::Message& message);
  // The connection ended: why, or empty when the session itself said goodbye.
  void Closed(const std::string& why);
  void StopLocalRelay();
  void Changed();
  void Fail(std::string why);

  OnlineConnection& connection_;
  const GameSettings& settings_;
  Phase phase_ = Phase::kOutside;
  std::optional<net::RoomCode> code_;
  std::string where_;
  std::optional<ServerAddress> server_;  // as this machine reaches it
  std::string status_;
  bool relay_started_ = false;  // this game's relay runs for the room
  bool made_room_ = false;      // the request was a new room
};

}  // namespace shell
