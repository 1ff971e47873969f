// vandrel-relay: the online rooms' relay, and the browser edition's files from the same port.
#include <csignal>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "net/host_port.h"
#include "relay/server.h"

namespace {

// Printed whole on --help; each option it lists is one branch of the parsing loop in main.
constexpr const char* kUsage = R"(Usage: vandrel-relay [OPTION]...
Relays the rooms of Vandrel's online play (WebSocket on /room and /room/CODE) and serves the
browser edition's files, on one port. Logs to stderr; SIGINT or SIGTERM stops it, closing every
connection with "server gone".

  --listen ADDR:PORT      the address and port to listen on (default 0.0.0.0:7405; [::]:7405
                          for IPv6; port 0 picks a free one)
  --site DIR              serve the files of DIR at / (the browser build's site folder)
  --relay K/N             this is relay K of N behind a balancer (default 0/1): its rooms' codes
                          begin with the letters it owns
  --max-rooms N           rooms on this relay at most (default 2000)
  --max-connections N     connections at most (default 10000)
  --max-per-address N     connections from one address at most (default 32)
  --creations-per-minute N  rooms one address may create a minute (default 10)
  --idle-minutes N        a room where nothing but heartbeats came for this long closes
                          (default 30)
  --metrics-listen ADDR:PORT  serve /metrics and /healthz alone there too, over plain HTTP with
                          no PROXY header (for Prometheus; e.g. 127.0.0.1:9405)
  --proxy-protocol        behind a balancer: every connection begins with a PROXY protocol
                          v2 header naming the player's address (HAProxy's send-proxy-v2);
                          a connection without a valid one is refused
  --help                  show this and stop
)";

// Accepts only when the whole text is a decimal number in [low, high]: from_chars rejects empty
// text, a sign and overflow, and the end check rejects trailing characters, so "12x" fails even
// though "12" parsed.
std::optional<uint64_t> Number(std::string_view text, uint64_t low, uint64_t high) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// ADDR:PORT, [IPV6]:PORT.
bool Endpoint(std::string_view value, std::string& address, uint16_t& port) {
  // The outputs are written only on success, so a bad value leaves the defaults in place before
  // main reports it.
  const std::optional<net::HostPort> parsed = net::ParseHostPort(value);
  if (!parsed) return false;
  address = parsed->host;
  port = parsed->port;
  return true;
}

// Exit status 2 marks a usage error, apart from 1 for a server that failed to start.
int Fail(const std::string& message) {
  std::cerr << "vandrel-relay: " << message << "\nTry 'vandrel-relay --help'.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  relay::ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // The one option without a value, so it is matched before the check below that the next
    // argument exists.
    if (option == "--proxy-protocol") {
      options.proxy_protocol = true;
      continue;
    }
    // Any other option takes the next argument as its value; an unknown option given last is
    // reported here rather than in the final branch.
    if (i + 1 >= argc) return Fail("unknown option or missing value: " + std::string(option));
    const std::string_view value = argv[++i];
    // Every failed parse below returns through this, naming the option and the value given.
    auto bad = [&] { return Fail("a bad value for " + std::string(option) + ": " + std::string(value)); };
    if (option == "--listen") {
      if (!Endpoint(value, options.address, options.port)) return bad();
    } else if (option == "--metrics-listen") {
      if (!Endpoint(value, options.metrics_address, options.metrics_port)) return bad();
    } else if (option == "--site") {
      options.site = std::string(value);
    } else if (option == "--relay") {
      // N is parsed first because K's range depends on it: "2/4" gives n = 4 and accepts k = 2 in
      // 0..3, while "4/4" fails since k must stay below n and "0/0" fails since n must be at least
      // 1.
      const size_t slash = value.find('/');
      if (slash == std::string_view::npos) return bad();
      const auto n = Number(value.substr(slash + 1), 1, net::kMaxRelays);
      const auto k = n ? Number(value.substr(0, slash), 0, *n - 1) : std::nullopt;
      if (!k) return bad();
      options.hub.relay = static_cast<int>(*k);
      options.hub.relay_count = static_cast<int>(*n);
    } else if (option == "--max-rooms") {
      const auto n = Number(value, 1, 1'000'000);
      if (!n) return bad();
      options.hub.max_rooms = *n;
    } else if (option == "--max-connections") {
      const auto n = Number(value, 1, 1'000'000);
      if (!n) return bad();
      options.hub.max_connections = *n;
    } else if (option == "--max-per-address") {
      const auto n = Number(value, 1, 1'000'000);
      if (!n) return bad();
      options.hub.max_connections_per_address = *n;
    } else if (option == "--creations-per-minute") {
      const auto n = Number(value, 1, 1'000'000);
      if (!n) return bad();
      options.hub.creations_per_address_per_minute = static_cast<uint32_t>(*n);
    } else if (option == "--idle-minutes") {
      // At most one week; the hub wants microseconds, so 30 minutes becomes 30 × 60'000'000 =
      // 1'800'000'000.
      const auto n = Number(value, 1, 7 * 24 * 60);
      if (!n) return bad();
      options.hub.idle_room_us = *n * 60'000'000;
    } else {
      return Fail("unknown option: " + std::string(option));
    }
  }

  // The signals are waited for on this thread; the server's thread never sees them.
  sigset_t stop_signals;
  // The mask must be set before the server starts any thread, since new threads inherit the
  // creating thread's mask; otherwise a signal could be delivered to a server thread instead of
  // reaching sigwait below.
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  relay::RelayServer server(options);
  const relay::RelayServer::Started started = server.Start();
  // A non-empty error is the only sign of failure; the process then exits with 1 without waiting
  // for a signal.
  if (!started.error.empty()) {
    std::cerr << "vandrel-relay: " << started.error << '\n';
    return 1;
  }
  // An address containing ':' is IPv6 and is bracketed so the port stays readable, e.g. "::" shows
  // as "[::]:7405"; started.port is the bound port, which differs from the option when port 0 was
  // asked for.
  const std::string shown =
      options.address.find(':') != std::string::npos ? "[" + options.address + "]" : options.address;
  std::cerr << "vandrel-relay: listening on " << shown << ':' << started.port
            << (options.site.empty() ? std::string() : ", serving " + options.site)
            << (options.metrics_address.empty()
                    ? std::string()
                    : ", metrics on " + options.metrics_address + ":" +
                          std::to_string(started.metrics_port))
            << '\n';
  // The server runs on its own thread, leaving this one free to block in sigwait until SIGINT or
  // SIGTERM arrives.
  server.RunOnThread();
  int signal = 0;
  sigwait(&stop_signals, &signal);
  std::cerr << "vandrel-relay: " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ", stopping\n";
  // Stop is reached only after one of the two signals, and the program then exits with 0.
  server.Stop();
  std::cerr << "vandrel-relay: stopped\n";
  return 0;
}
