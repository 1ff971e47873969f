/*
 * Runs the in-game relay. Start tries kPortsTried ports in a row from kDefaultRelayPort on every
 * address, keeps the first server that starts and runs it on its own thread. Stop shuts that
 * server and clears the port. MachineAddress reports this machine's first up, non-loopback IPv4
 * address.
 */
#include "apps/desktop/desktop_relay.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <iostream>

#include "model/server_address.h"
#include "relay/server.h"

DesktopRelay::DesktopRelay() = default;

DesktopRelay::~DesktopRelay() { Stop(); }

std::optional<uint16_t> DesktopRelay::Start(std::string* error) {
  // Already running: a repeated Start returns the same port and opens no second server.
  if (server_ != nullptr) return port_;
  std::string last_error;
  for (int i = 0; i < kPortsTried; ++i) {
    relay::ServerOptions options;
    options.address = "0.0.0.0";
    options.port = static_cast<uint16_t>(kDefaultRelayPort + i);
    options.log = [](const std::string& line) { std::cerr << "vandrel: relay: " << line << "\n"; };
    auto server = std::make_unique<relay::RelayServer>(std::move(options));
    const relay::RelayServer::Started started = server->Start();
    if (!started.error.empty()) {
      last_error = started.error;
      // A server that failed to start is dropped at the end of this pass; only the last failure's
      // words reach the error.
      continue;
    }
    server->RunOnThread();
    server_ = std::move(server);
    port_ = started.port;
    return port_;
  }
  if (error != nullptr) {
    *error = "no free port from " + std::to_string(kDefaultRelayPort) + " to " +
             std::to_string(kDefaultRelayPort + kPortsTried - 1) + " (" + last_error + ")";
  }
  return std::nullopt;
}

void DesktopRelay::Stop() {
  if (server_ == nullptr) return;
  server_->Stop();
  server_.reset();
  port_ = 0;
}

std::string DesktopRelay::MachineAddress() const {
  ifaddrs* list = nullptr;
  // When the interface list cannot be read, the result is an empty string.
  if (getifaddrs(&list) != 0) return "";
  std::string found;
  // Stops at the first match, so with several interfaces the order getifaddrs gives decides which
  // one is reported.
  for (ifaddrs* at = list; at != nullptr && found.empty(); at = at->ifa_next) {
    if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET) continue;
    if ((at->ifa_flags & IFF_UP) == 0 || (at->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) found = text;
  }
  freeifaddrs(list);
  return found;
}
