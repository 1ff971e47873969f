#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol.h"
#include "net/rate_limiter.h"
#include "net/room.h"
#include "net/room_code.h"

// The relay's rooms with no socket and no clock: the transport hands the hub each connection's
// opening, frames and loss, with the time; the hub checks every message, keeps the rooms'
// rules and rounds, and answers through HubOutput. The same hub runs in the relay program, in
// the desktop game that hosts a room itself, and in tests driven by a manual clock.
namespace relay {

using ConnectionId = uint64_t;

// What the hub asks of the transport. Neither call may call back into the hub.
class HubOutput {
 public:
  virtual ~HubOutput() = default;
  // Queues one frame for the connection.
  virtual void Send(ConnectionId to, std::span<const uint8_t> frame) = 0;
  // Sends the close message, then the WebSocket close with net::WebSocketCloseCode(reason). The
  // hub has forgotten the connection by then; a later Closed() for it is ignored.
  virtual void Close(ConnectionId who, net::CloseReason reason, const std::string& text) = 0;
};

struct HubOptions {
  // This relay is relay `relay` of `relay_count`: its rooms' codes begin with its own letters.
  int relay = 0;
  int relay_count = 1;
  size_t max_rooms = 2000;
  size_t max_connections = 10000;
  // Players behind one router share an address, so a few rooms' worth.
  size_t max_connections_per_address = 32;
  uint32_t creations_per_address_per_minute = 10;
  size_t max_spectators_per_room = 16;
  // A connection silent this long is dropped (machines send a heartbeat about once a second).
  uint64_t silence_us = 3'000'000;
  // A room where nobody has done more than keep alive for this long, between rounds, expires.
  uint64_t idle_room_us = 30ull * 60 * 1'000'000;
  // The round's start is this far ahead at least, and twice the largest round trip seen in the
  // room, so that the round start reaches every machine before its countdown begins; at most
  // `max_start_lead_us`, whatever a machine's heartbeats claim.
  uint64_t min_start_lead_us = 250'000;
  uint64_t max_start_lead_us = 2'000'000;
  net::InputWindow window;
  uint32_t messages_per_second = net::kMessagesPerSecond;
  uint32_t message_burst = net::kMessageBurst;
};

class Hub {
 public:
  Hub(HubOptions options, HubOutput& output, std::function<uint64_t()> random,
      std::function<void(const std::string&)> log);
  ~Hub();

  // A WebSocket opened on path "/room" (to create) or "/room/CODE" (to join), from `address`.
  // False when it is refused at once; the hub has closed it through HubOutput then.
  bool Open(ConnectionId id, const std::string& address, const std::string& path, uint64_t now_us);
  // One binary frame from the connection.
  void Receive(ConnectionId id, std::span<const uint8_t> frame, uint64_t now_us);
  // The transport lost the connection (or closed it after the hub asked).
  void Closed(ConnectionId id, uint64_t now_us);
  // Call every few ms: the rooms' round clocks, silent connections, idle rooms. Flushes too.
  void Tick(uint64_t now_us);
  // Sends the inputs forwarded since the last flush: each connection's as one input batch (one
  // write where there were several), in order of step then seat. Call it once the frames at hand
  // are handed in (after a read, or after all the reads that were ready): inputs wait until then,
  // and any other message to a connection sends its waiting inputs first, so the order a
  // connection sees is the order they came.
  void Flush();
  // Closes every connection with this reason (the relay shuts down).
  void CloseAll(net::CloseReason reason, const std::string& text);

  size_t room_count() const { return rooms_.size(); }
  size_t connection_count() const { return connections_.size(); }
  // Rooms by how many machines they hold (0 to 4): a balancer that split a room shows here.
  std::array<size_t, net::Room::kMachines + 1> RoomsByMachines() const;
  // Rooms opened since the hub began.
  uint64_t rooms_opened() const { return rooms_opened_; }

 private:
  struct Connection;
  struct RoomInfo;
  // Why a connection is closed: its reason and the words sent and logged.
  struct Refusal {
    net::CloseReason reason;
    std::string text;
  };
  using Result = std::optional<Refusal>;

  // Silent connections, idle rooms, old creations: every kScanEveryUs.
  void Scan(uint64_t now);
  Result Handle(Connection& c, const net::Message& m, uint64_t now);
  Result Enter(Connection& c, const net::Message& m, uint64_t now);
  Result Create(Connection& c, const net::CreateRoom& m, uint64_t now);
  Result Join(Connection& c, const net::JoinRoom& m, uint64_t now);
  Result InRoom(Connection& c, const net::Message& m, uint64_t now);
  Result Inputs(Connection& c, RoomInfo& r, std::span<const net::Input> inputs);
  Result Heartbeat(Connection& c, const net::Heartbeat& m, uint64_t now);
  Result StateHash(Connection& c, RoomInfo& r, const net::StateHash& m);
  Result RoundOver(Connection& c, RoomInfo& r, const net::RoundOver& m);

  // Closes the connection through the output, logs why (unless it is a normal close) and forgets it.
  void Drop(Connection& c, const Refusal& why, uint64_t now);
  // Forgets the connection: its room loses it, and its address one connection.
  void Forget(ConnectionId id, uint64_t now);
  void Leave(Connection& c, uint64_t now);
  void CloseRoom(RoomInfo& r, net::CloseReason reason, const std::string& text, uint64_t now);

  void Send(ConnectionId to, const net::Message& m);
  // One frame to the connection, after the inputs waiting for it.
  void Out(ConnectionId to, std::span<const uint8_t> frame);
  // The close, after the inputs waiting for the connection.
  void CloseOut(ConnectionId who, net::CloseReason reason, const std::string& text);
  // To every machine and spectator of the room but `except`.
  void SendAll(const RoomInfo& r, std::span<const uint8_t> frame, std::optional<ConnectionId> except = {});
  // The inputs wait for the flush, for every machine and spectator of the room but `except`.
  void ForwardInputs(const RoomInfo& r, std::span<const net::Input> inputs, ConnectionId except);
  // Sends what waits for the connection.
  void FlushTo(Connection& c);
  void SendState(const RoomInfo& r);
  void SendCatchUp(const RoomInfo& r, ConnectionId to);
  void StartRound(RoomInfo& r, uint64_t now);
  void EndRoundIfOver(RoomInfo& r);
  void TellOutOfStep(RoomInfo& r, uint32_t step, uint8_t first, uint64_t expected, uint8_t machine,
                     uint64_t got);
  void UpdateStep(RoomInfo& r, uint64_t now);
  uint32_t SlowestConfirmedStep(const RoomInfo& r) const;
  std::string Name(const Connection& c) const;

  HubOptions options_;
  HubOutput& output_;
  std::function<uint64_t()> random_;
  std::function<void(const std::string&)> log_;
  std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
  std::map<net::RoomCode, std::unique_ptr<RoomInfo>> rooms_;
  std::unordered_map<std::string, size_t> connections_per_address_;
  // Each address's room creations of the last minute, oldest first.
  std::unordered_map<std::string, std::vector<uint64_t>> creations_;
  uint64_t next_scan_us_ = 0;
  // Connections with inputs waiting for the flush (some may have gone since).
  std::vector<ConnectionId> waiting_;
  uint64_t rooms_opened_ = 0;
};

// The reason's name as the relay logs and counts it: "not allowed", "server gone", ...
const char* ReasonName(net::CloseReason reason);

}  // namespace relay
