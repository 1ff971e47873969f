#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "relay/hub.h"

// The relay on the network: one io_context thread serves the browser edition's files over
// HTTP and the rooms over WebSocket (/room, /room/CODE), the hub driven by each frame read and
// by a steady timer. Embeddable: the relay program runs it, and so can a game hosting a room
// itself. (Several threads would each own a share of the rooms, a room's connections pinned to
// its thread by the code's first letter, as the relays behind a balancer are; one is plenty
// for now.)
namespace relay {

struct ServerOptions {
  std::string address = "0.0.0.0";
  uint16_t port = 7405;  // 0 picks a free one
  // The folder of static files served at "/"; empty serves none.
  std::string site;
  HubOptions hub;
  // How often the hub's clock ticks between reads.
  uint64_t tick_us = 5'000;
  // A connection that has not sent its HTTP request (an upgrade or a file's) within this is dropped.
  uint64_t request_deadline_us = 5'000'000;
  // A connection whose unsent frames pass this many bytes reads too slowly: it is dropped.
  size_t write_queue_bytes = 256 * 1024;
  // The kernel's send buffer of each connection, in bytes; 0 keeps the system's.
  int socket_send_buffer = 0;
  // Behind a balancer: every connection begins with a PROXY protocol v2 header naming the
  // player's address, which the limits per address count; a connection without one is refused.
  bool proxy_protocol = false;
  // Where /metrics and /healthz are served alone, over plain HTTP with no PROXY header, for
  // whoever watches the relay (Prometheus); empty for nowhere. On the main port they are served
  // too, but behind a balancer that port takes only the balancer.
  std::string metrics_address;
  uint16_t metrics_port = 0;  // 0 picks a free one
  // Where the relay's lines go; stderr when empty.
  std::function<void(const std::string&)> log;
};

class RelayServer {
 public:
  explicit RelayServer(ServerOptions options);
  // Stops it if it runs.
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  struct Started {
    uint16_t port = 0;  // the bound port, when error is empty
    uint16_t metrics_port = 0;  // the operations port's, when there is one
    std::string error;
  };
  // Binds the address and port and listens; nothing is served until Run.
  Started Start();
  // Serves on the caller's thread until Stop.
  void Run();
  // Serves on a thread of its own; Stop ends it.
  void RunOnThread();
  // From any thread: closes every room's connections with "server gone", then ends Run. Returns
  // when a thread of its own has ended; from another thread it does not wait for Run.
  void Stop();

  // Its workings, in server.cpp alone (Beast's headers are heavy).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace relay
