// The relay over loopback: a Beast client with a deadline on every wait talks to a RelayServer
// run on its own thread, stopped at the end of each test whatever happens.
#include <utility>  // Boost 1.74's Asio needs it before its own headers

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "relay/server.h"
#include "support/temp_folder.h"

namespace relay {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Generous: a loaded machine is slow, and a wait that ends early fails at once anyway.
constexpr auto kWait = 10s;

// A relay on 127.0.0.1 and a free port, on a thread of its own; its lines kept for the test.
class TestRelay {
 public:
  explicit TestRelay(ServerOptions options = {}) {
    options.address = "127.0.0.1";
    options.port = 0;
    options.request_deadline_us = 1'000'000;
    // The tests open many rooms from one address.
    options.hub.creations_per_address_per_minute = 1000;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
    server_ = std::make_unique<RelayServer>(std::move(options));
    const RelayServer::Started started = server_->Start();
    if (!started.error.empty()) ADD_FAILURE() << started.error;
    port_ = started.port;
    metrics_port_ = started.metrics_port;
    server_->RunOnThread();
  }
  ~TestRelay() { Stop(); }
  void Stop() { server_->Stop(); }

  uint16_t port() const { return port_; }
  uint16_t metrics_port() const { return metrics_port_; }
  bool HasLine(const std::string& text) {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }
  // Waits for a line of the log holding `text`, polling, for a bounded while.
  bool WaitForLine(const std::string& text) {
    for (auto end = std::chrono::steady_clock::now() + kWait; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms))
      if (HasLine(text)) return true;
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  uint16_t port_ = 0;
  uint16_t metrics_port_ = 0;
  std::unique_ptr<RelayServer> server_;  // last, so it stops before the log goes
};

// Runs one asynchronous operation on the client's own io_context, for a bounded time; on
// time-out the socket is closed, which ends the operation.
template <typename Socket, typename Start>
beast::error_code RunFor(asio::io_context& ioc, Socket& socket, Start start,
                         std::chrono::steady_clock::duration limit = kWait) {
  std::optional<beast::error_code> result;
  start([&result](beast::error_code error, auto&&...) { result = error; });
  ioc.restart();
  ioc.run_for(limit);
  if (result) return *result;
  beast::error_code ignored;
  socket.close(ignored);
  ioc.restart();
  ioc.run_for(1s);
  return asio::error::timed_out;
}

// One WebSocket to the relay.
class Client {
 public:
  // `prefix`: bytes sent before the upgrade (a balancer's PROXY header).
  Client(uint16_t port, const std::string& path, int receive_buffer = 0,
         const std::vector<uint8_t>& prefix = {}) {
    tcp::socket& socket = beast::get_lowest_layer(ws_).socket();
    beast::error_code error;
    socket.open(tcp::v4(), error);
    if (receive_buffer > 0)
      socket.set_option(asio::socket_base::receive_buffer_size(receive_buffer), error);
    const tcp::endpoint relay(asio::ip::make_address("127.0.0.1"), port);
    error = Run([&](auto done) { beast::get_lowest_layer(ws_).async_connect(relay, done); });
    if (!error) socket.set_option(tcp::no_delay(true), error);
    if (!error && !prefix.empty())
      error = Run([&](auto done) { asio::async_write(socket, asio::buffer(prefix), done); });
    if (!error) error = Run([&](auto done) { ws_.async_handshake("127.0.0.1", path, done); });
    if (error) ADD_FAILURE() << "connecting to " << path << ": " << error.message();
    ws_.binary(true);
  }

  bool Send(const net::Message& m) { return Raw(net::Encode(m)); }
  bool Raw(const std::vector<uint8_t>& frame, bool binary = true) {
    ws_.binary(binary);
    const auto error = Run([&](auto done) { ws_.async_write(asio::buffer(frame), done); });
    ws_.binary(true);
    return !error;
  }

  // The next message of this type, the others read past; none if the connection ends first.
  template <typename T>
  std::optional<T> Wait() {
    for (int frames = 0; frames < 10'000; ++frames) {
      const std::optional<net::Message> m = Next();
      if (!m) return std::nullopt;
      if (const T* t = std::get_if<T>(&*m)) return *t;
    }
    return std::nullopt;
  }

  struct Ended {
    uint16_t code = 0;  // the WebSocket close code, 0 if the connection ended without one
    std::optional<net::Close> close;  // the relay's close message
  };
  // Reads until the connection ends.
  Ended WaitForEnd() {
    for (int frames = 0; frames < 100'000 && Next();) ++frames;
    return ended_;
  }

 private:
  template <typename Start>
  beast::error_code Run(Start start) {
    return RunFor(ioc_, beast::get_lowest_layer(ws_).socket(), start);
  }

  std::optional<net::Message> Next() {
    if (done_) return std::nullopt;
    buffer_.clear();
    const auto error = Run([&](auto done) { ws_.async_read(buffer_, done); });
    if (error) {
      done_ = true;
      // The close frame's code, when one came (a reply to it may still fail: that is not ours).
      ended_.code = ws_.reason().code;
      return std::nullopt;
    }
    const auto data = buffer_.cdata();
    net::Decoded decoded =
        net::Decode({static_cast<const uint8_t*>(data.data()), data.size()});
    EXPECT_TRUE(decoded.message) << "the relay sent a frame it cannot read: " << decoded.error;
    if (!decoded.message) return std::nullopt;
    if (const auto* close = std::get_if<net::Close>(&*decoded.message)) ended_.close = *close;
    return decoded.message;
  }

  asio::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_{ioc_};
  beast::flat_buffer buffer_;
  bool done_ = false;
  Ended ended_;
};

// A plain TCP connection: raw HTTP requests, and a WebSocket upgrade left half done.
class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    const tcp::endpoint relay(asio::ip::make_address("127.0.0.1"), port);
    const auto error = RunFor(ioc_, socket_, [&](auto done) { socket_.async_connect(relay, done); });
    if (error) ADD_FAILURE() << "connecting: " << error.message();
  }
  bool Write(const std::string& bytes) {
    return !RunFor(ioc_, socket_, [&](auto done) { asio::async_write(socket_, asio::buffer(bytes), done); });
  }
  // Everything the relay sends until it closes the connection (or the wait ends: then false).
  bool ReadToEnd(std::string& out) {
    std::string got;
    const auto error = RunFor(ioc_, socket_, [&](auto done) {
      asio::async_read(socket_, asio::dynamic_buffer(got), done);
    });
    out = got;
    return error == asio::error::eof || error == asio::error::connection_reset;
  }

 private:
  asio::io_context ioc_;
  tcp::socket socket_{ioc_};
};

std::string Get(uint16_t port, const std::string& method, const std::string& target) {
  RawClient client(port);
  client.Write(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::string response;
  EXPECT_TRUE(client.ReadToEnd(response)) << target;
  return response;
}

int StatusOf(const std::string& response) {
  return response.size() > 12 ? std::stoi(response.substr(9, 3)) : 0;
}

// A machine in a room.
struct Machine {
  std::unique_ptr<Client> ws;
  net::RoomState state;
};

Machine CreateRoom(uint16_t port, uint8_t riders = 1) {
  Machine m{std::make_unique<Client>(port, "/room"), {}};
  m.ws->Send(net::Hello{});
  m.ws->Send(net::CreateRoom{riders});
  if (auto state = m.ws->Wait<net::RoomState>()) {
    m.state = *state;
  } else {
    ADD_FAILURE() << "no room state after creating";
  }
  return m;
}

Machine JoinRoom(uint16_t port, const net::RoomCode& code, uint8_t riders = 1) {
  Machine m{std::make_unique<Client>(port, "/room/" + net::ToString(code)), {}};
  m.ws->Send(net::Hello{});
  m.ws->Send(net::JoinRoom{code, riders});
  if (auto state = m.ws->Wait<net::RoomState>()) {
    m.state = *state;
  } else {
    ADD_FAILURE() << "no room state after joining";
  }
  return m;
}

// Two machines of one rider each, their round started.
struct Round {
  Machine host, guest;
};
Round StartRound(uint16_t port) {
  Round r{CreateRoom(port), {}};
  r.guest = JoinRoom(port, r.host.state.code);
  for (Machine* m : {&r.host, &r.guest}) m->ws->Send(net::Ready{true});
  for (Machine* m : {&r.host, &r.guest})
    if (!m->ws->Wait<net::RoundStart>()) ADD_FAILURE() << "no round start";
  return r;
}

// The host's input reaches the guest: the round goes on.
void ExpectRoundGoesOn(Round& r, uint32_t step) {
  const net::Input turn{step, 1, 0b0100};
  ASSERT_TRUE(r.host.ws->Send(turn));
  const auto got = r.guest.ws->Wait<net::Input>();
  ASSERT_TRUE(got) << "the other room's input did not arrive";
  EXPECT_EQ(*got, turn);
}

TEST(RelayServerTest, ServesFilesAndTheHealthCheckAndRefusesPathsOut) {
  vandrel_test::TempFolder temp;
  const auto site = temp.path() / "site";
  std::filesystem::create_directories(site);
  std::ofstream(site / "index.html") << "<p>home</p>";
  std::ofstream(site / "vandrel.wasm") << "\0asm";
  std::ofstream(temp.path() / "secret.txt") << "secret";
  std::filesystem::create_symlink(temp.path() / "secret.txt", site / "out.txt");
  ServerOptions options;
  options.site = site.string();
  TestRelay relay(options);

  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* holds;  // in the response
  };
  for (const Case& c : {Case{"GET", "/", 200, "<p>home</p>"},
                        Case{"HEAD", "/", 200, "Content-Length: 11"},
                        Case{"GET", "/vandrel.wasm", 200, "Content-Type: application/wasm"},
                        Case{"GET", "/healthz", 200, "ok"},
                        Case{"GET", "/../secret.txt", 403, "refused"},
                        Case{"GET", "/%2e%2e/secret.txt", 403, "refused"},
                        Case{"GET", "/out.txt", 403, "refused"},
                        Case{"GET", "/nothing.js", 404, "not found"},
                        Case{"GET", "/room/ABCD", 404, "not found"},  // no upgrade asked
                        Case{"DELETE", "/", 405, "Allow: GET, HEAD"}}) {
    const std::string response = Get(relay.port(), c.method, c.target);
    EXPECT_EQ(StatusOf(response), c.status) << c.method << " " << c.target << "\n" << response;
    EXPECT_NE(response.find(c.holds), std::string::npos) << c.target << "\n" << response;
    EXPECT_EQ(response.find("secret"), std::string::npos) << c.target;
  }
  EXPECT_EQ(Get(relay.port(), "HEAD", "/").find("<p>home</p>"), std::string::npos) << "HEAD has no body";
}

TEST(RelayServerTest, ABadConnectionIsClosedAloneWhileAnotherRoomsRoundGoesOn) {
  TestRelay relay;
  Round other = StartRound(relay.port());
  const uint16_t port = relay.port();

  struct Case {
    const char* name;
    // Sends the bad frames on the room's guest connection (its room's round started).
    std::function<void(Client&)> send;
    uint16_t code;
    std::optional<net::CloseReason> reason;  // of the close message, when there is one
    std::string words;                       // held by its text
  };
  auto frame = [](const net::Message& m) { return net::Encode(m); };
  const Case cases[] = {
      {"truncated",
       [&](Client& c) {
         auto f = frame(net::Input{5, 2, 1});
         f.pop_back();
         c.Raw(f);
       },
       1002, net::CloseReason::kMalformed, "input: "},
      {"over its type's size",
       [&](Client& c) {
         auto f = frame(net::Input{5, 2, 1});
         f.resize(net::MaxFrameSize(net::Type::kInput) + 1);
         c.Raw(f);
       },
       1002, net::CloseReason::kMalformed, "over its limit"},
      {"over the read limit: the reader refuses it",
       [&](Client& c) { c.Raw(std::vector<uint8_t>(net::MaxFrameSize() + 1, 9)); }, 1009,
       std::nullopt, ""},
      {"unknown type", [&](Client& c) { c.Raw({77, 1, 2}); }, 1002, net::CloseReason::kMalformed,
       "an unknown message type 77"},
      {"text frame", [&](Client& c) { c.Raw(frame(net::Input{5, 2, 1}), false); }, 1002,
       net::CloseReason::kMalformed, "a text frame"},
      {"another's seat", [&](Client& c) { c.Send(net::Input{5, 1, 1}); }, 4004,
       net::CloseReason::kNotAllowed, "which is not this machine's"},
      {"step far outside the window", [&](Client& c) { c.Send(net::Input{500, 2, 1}); }, 4004,
       net::CloseReason::kNotAllowed, "over 120 steps ahead"},
      {"flood",
       [&](Client& c) {
         for (uint32_t i = 0; i <= net::kMessageBurst + 50; ++i) c.Send(net::Heartbeat{.sent_us = i});
       },
       1008, net::CloseReason::kFlood, "over 100 messages a second"},
  };
  uint32_t step = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Round bad = StartRound(port);
    c.send(*bad.guest.ws);
    const Client::Ended ended = bad.guest.ws->WaitForEnd();
    EXPECT_EQ(ended.code, c.code);
    if (c.reason) {
      ASSERT_TRUE(ended.close) << "no close message";
      EXPECT_EQ(ended.close->reason, *c.reason);
      EXPECT_NE(ended.close->text.find(c.words), std::string::npos) << ended.close->text;
    }
    if (c.code == 1009) {
      EXPECT_TRUE(relay.WaitForLine("a frame over 5123 bytes"));
    }
    // Its own room hears it left; the other room's round goes on.
    const auto left = bad.host.ws->Wait<net::SeatLeft>();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->seat, 2);
    ExpectRoundGoesOn(other, ++step);
    other.guest.ws->Send(net::Heartbeat{.sent_us = step});  // keeps it from going silent
  }
}

TEST(RelayServerTest, AnotherVersionIsRefusedInWordsNamingBoth) {
  TestRelay relay;
  Round other = StartRound(relay.port());
  Client old(relay.port(), "/room");
  old.Raw({1, 7, 0, 1, 99, 99});  // a hello of version 7, laid out as that version likes
  const Client::Ended ended = old.WaitForEnd();
  EXPECT_EQ(ended.code, 4002);
  ASSERT_TRUE(ended.close);
  EXPECT_EQ(ended.close->reason, net::CloseReason::kVersion);
  EXPECT_EQ(ended.close->text, "the peer speaks protocol version 7, this side version 2");
  ExpectRoundGoesOn(other, 3);
  EXPECT_TRUE(relay.WaitForLine("protocol version 7"));
}

TEST(RelayServerTest, RefusedAtTheDoor) {
  TestRelay relay;
  struct Case {
    const char* path;
    std::vector<net::Message> send;
    uint16_t code;
  };
  for (const Case& c : {Case{"/room/BCDF", {net::Hello{}, net::JoinRoom{{'B', 'C', 'D', 'F'}, 1}}, 4007},
                        Case{"/room/1234", {}, 4007},
                        Case{"/room", {net::CreateRoom{1}}, 4004}}) {
    Client client(relay.port(), c.path);
    for (const net::Message& m : c.send) client.Send(m);
    EXPECT_EQ(client.WaitForEnd().code, c.code) << c.path;
  }
}

TEST(RelayServerTest, ASlowReaderIsDroppedAloneAndAHalfUpgradeTimesOut) {
  // Small buffers, and a rate that lets one connection ask for more than they hold.
  ServerOptions options;
  options.write_queue_bytes = 4096;
  options.socket_send_buffer = 4096;
  options.hub.messages_per_second = 100'000;
  options.hub.message_burst = 100'000;
  TestRelay relay(options);
  Round other = StartRound(relay.port());

  // Asks for heartbeats' answers and never reads them.
  Client slow(relay.port(), "/room", 2048);
  slow.Send(net::Hello{});
  slow.Send(net::CreateRoom{1});
  for (uint32_t i = 0; i < 20'000 && slow.Send(net::Heartbeat{.sent_us = i}); ++i) {
    if (i % 1000 == 999 && relay.HasLine("a slow reader")) break;
  }
  EXPECT_TRUE(relay.WaitForLine("a slow reader"));
  // What reached it before ends without a closing handshake: it was cut off.
  EXPECT_EQ(slow.WaitForEnd().code, 0);
  ExpectRoundGoesOn(other, 2);

  // An upgrade that never finishes its request is dropped after the deadline.
  RawClient half(relay.port());
  half.Write("GET /room HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n");
  std::string got;
  EXPECT_TRUE(half.ReadToEnd(got));
  EXPECT_EQ(got, "");
  ExpectRoundGoesOn(other, 3);
}

TEST(RelayServerTest, StoppingClosesEveryoneWithServerGone) {
  TestRelay relay;
  Round round = StartRound(relay.port());
  // Stopping waits for the closing handshakes, which the machines answer meanwhile.
  std::thread stopping([&relay] { relay.Stop(); });
  struct Join {
    std::thread& thread;
    ~Join() { thread.join(); }
  } join{stopping};
  for (Machine* m : {&round.host, &round.guest}) {
    const Client::Ended ended = m->ws->WaitForEnd();
    EXPECT_EQ(ended.code, 1001);
    ASSERT_TRUE(ended.close);
    EXPECT_EQ(ended.close->reason, net::CloseReason::kServerGone);
  }
}

// The metrics page's value of one series, e.g. "vandrel_relay_rooms"; -1 when it has none.
double MetricOf(const std::string& page, const std::string& series) {
  const std::string line = "\n" + series + " ";
  const size_t at = page.find(line);
  return at == std::string::npos ? -1 : std::stod(page.substr(at + line.size()));
}

TEST(RelayServerTest, MetricsCountRoomsMessagesClosesAndForwardTimes) {
  TestRelay relay;
  Round round = StartRound(relay.port());
  for (uint32_t step = 1; step <= 5; ++step) ExpectRoundGoesOn(round, step);
  Round bad = StartRound(relay.port());
  bad.guest.ws->Send(net::Input{5, 1, 1});  // another's seat
  EXPECT_EQ(bad.guest.ws->WaitForEnd().code, 4004);
  ASSERT_TRUE(bad.host.ws->Wait<net::SeatLeft>());

  const std::string response = Get(relay.port(), "GET", "/metrics");
  ASSERT_EQ(StatusOf(response), 200) << response;
  EXPECT_NE(response.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
  const std::string page = response.substr(response.find("\r\n\r\n") + 3);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_rooms"), 2);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_rooms_by_machines{machines=\"2\"}"), 1);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_rooms_by_machines{machines=\"1\"}"), 1);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_rooms_opened_total"), 2);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_connections"), 3);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_closes_total{reason=\"not allowed\"}"), 1);
  // Per machine: hello, room, ready, and the host's five inputs; one bad input.
  EXPECT_EQ(MetricOf(page, "vandrel_relay_messages_in_total"), 4 * 3 + 5 + 1);
  EXPECT_GE(MetricOf(page, "vandrel_relay_messages_out_total"), 5);
  EXPECT_GE(MetricOf(page, "vandrel_relay_forward_seconds_count"), 5);
  EXPECT_EQ(MetricOf(page, "vandrel_relay_forward_seconds_count"),
            MetricOf(page, "vandrel_relay_forward_seconds_bucket{le=\"+Inf\"}"));
}

// A PROXY protocol v2 header for a TCP connection from `address` (IPv4), or the balancer's own
// (LOCAL) when empty.
std::vector<uint8_t> ProxyHeaderFrom(const std::string& address) {
  std::vector<uint8_t> out = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
  if (address.empty()) {
    out.insert(out.end(), {0x20, 0x00, 0x00, 0x00});
    return out;
  }
  out.insert(out.end(), {0x21, 0x11, 0x00, 12});
  const auto bytes = asio::ip::make_address_v4(address).to_bytes();
  out.insert(out.end(), bytes.begin(), bytes.end());
  out.insert(out.end(), {127, 0, 0, 1, 0xC3, 0x50, 0x1C, 0xED});
  return out;
}

TEST(RelayServerTest, BehindABalancerThePlayersAddressIsTheOneCountedAndNoHeaderIsRefused) {
  ServerOptions options;
  options.proxy_protocol = true;
  options.hub.max_connections_per_address = 1;
  options.metrics_address = "127.0.0.1";
  TestRelay relay(options);
  const uint16_t port = relay.port();

  // Two players behind one balancer, each within the one connection its address may have.
  Machine host{std::make_unique<Client>(port, "/room", 0, ProxyHeaderFrom("203.0.113.7")), {}};
  host.ws->Send(net::Hello{});
  host.ws->Send(net::CreateRoom{1});
  const auto state = host.ws->Wait<net::RoomState>();
  ASSERT_TRUE(state);
  EXPECT_TRUE(relay.WaitForLine("opened by 203.0.113.7"));
  const std::string path = "/room/" + net::ToString(state->code);
  Client guest(port, path, 0, ProxyHeaderFrom("198.51.100.20"));
  guest.Send(net::Hello{});
  guest.Send(net::JoinRoom{state->code, 1});
  EXPECT_TRUE(guest.Wait<net::RoomState>());
  // A second connection from the first player's address is over its limit.
  Client again(port, path, 0, ProxyHeaderFrom("203.0.113.7"));
  EXPECT_EQ(again.WaitForEnd().code, 4008);

  // The balancer's health check says LOCAL and is answered.
  RawClient check(port);
  const auto local = ProxyHeaderFrom("");
  check.Write(std::string(local.begin(), local.end()) +
              "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::string answer;
  EXPECT_TRUE(check.ReadToEnd(answer));
  EXPECT_EQ(StatusOf(answer), 200) << answer;

  // Straight to the relay, around the balancer: refused, nothing answered.
  for (const std::string& bytes :
       {std::string("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
        std::string("PROXY TCP4 203.0.113.9 127.0.0.1 50000 7405\r\n")}) {
    RawClient direct(port);
    direct.Write(bytes);
    std::string got;
    EXPECT_TRUE(direct.ReadToEnd(got)) << bytes;
    EXPECT_EQ(got, "") << bytes;
  }
  EXPECT_TRUE(relay.WaitForLine("refused: no PROXY protocol version 2 header"));
  // Whoever watches the relay reads its figures on the operations port, with no header; that
  // port serves nothing else.
  const std::string page = Get(relay.metrics_port(), "GET", "/metrics");
  EXPECT_EQ(StatusOf(page), 200) << page;
  EXPECT_EQ(MetricOf(page.substr(page.find("\r\n\r\n") + 3), "vandrel_relay_connections"), 2);
  EXPECT_EQ(StatusOf(Get(relay.metrics_port(), "GET", "/healthz")), 200);
  EXPECT_EQ(StatusOf(Get(relay.metrics_port(), "GET", "/")), 404);
  // The room plays on.
  const net::Input turn{1, 2, 4};
  host.ws->Send(net::Ready{true});
  guest.Send(net::Ready{true});
  ASSERT_TRUE(guest.Wait<net::RoundStart>());
  ASSERT_TRUE(host.ws->Wait<net::RoundStart>());
  guest.Send(turn);
  const auto got = host.ws->Wait<net::Input>();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, turn);
}

// The relay program, started with these arguments; killed at the end if it still runs.
class RelayProcess {
 public:
  explicit RelayProcess(std::vector<std::string> args) {
    args.insert(args.begin(), VANDREL_RELAY_BIN);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    stderr_ = fds[0];
    if (pid_ == 0) ADD_FAILURE() << "cannot start " << argv[0];
  }
  ~RelayProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (stderr_ >= 0) close(stderr_);
  }

  // Never to pid 0, which would be the tests' own process group.
  void Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }
  // Reads its stderr until a line holds `text`; that line, or none when it ends or the wait is over.
  std::optional<std::string> WaitForLine(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      for (size_t at; (at = output_.find('\n')) != std::string::npos;) {
        std::string line = output_.substr(0, at);
        output_.erase(0, at + 1);
        seen_ += line + "\n";
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd fd{stderr_, POLLIN, 0};
      if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t got = read(stderr_, buffer, sizeof buffer);
      if (got <= 0) return std::nullopt;
      output_.append(buffer, static_cast<size_t>(got));
    }
  }
  // Its exit status once it has ended, waiting a bounded while.
  std::optional<int> WaitForExit() {
    if (pid_ <= 0) return std::nullopt;
    for (auto end = std::chrono::steady_clock::now() + kWait; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return std::nullopt;
  }
  const std::string& seen() const { return seen_; }

 private:
  pid_t pid_ = 0;
  int stderr_ = -1;
  std::string output_;
  std::string seen_;
};

TEST(RelayProgramTest, ASignalStopsItClosingEveryoneWithServerGone) {
  for (int signal : {SIGTERM, SIGINT}) {
    RelayProcess relay({"--listen", "127.0.0.1:0", "--relay", "2/5"});
    const auto listening = relay.WaitForLine("listening on 127.0.0.1:");
    ASSERT_TRUE(listening) << relay.seen();
    const uint16_t port = static_cast<uint16_t>(std::stoi(listening->substr(listening->rfind(':') + 1)));
    Machine host = CreateRoom(port);
    // Relay 2 of 5 owns the letters at places 2, 7, 12, 17 and 22.
    EXPECT_EQ(net::RelayOfCode(host.state.code, 5), 2);
    EXPECT_EQ(StatusOf(Get(port, "GET", "/healthz")), 200);
    relay.Signal(signal);
    const Client::Ended ended = host.ws->WaitForEnd();
    EXPECT_EQ(ended.code, 1001);
    ASSERT_TRUE(ended.close);
    EXPECT_EQ(ended.close->reason, net::CloseReason::kServerGone);
    EXPECT_EQ(relay.WaitForExit(), 0);
    EXPECT_TRUE(relay.WaitForLine("stopped")) << relay.seen();
  }
}

TEST(RelayProgramTest, BadOptionsAreRefusedInWords) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* words;
  };
  const Case cases[] = {
      {{"--relay", "5/5"}, 2, "a bad value for --relay: 5/5"},
      {{"--relay", "0/25"}, 2, "a bad value for --relay: 0/25"},
      {{"--listen", "127.0.0.1"}, 2, "a bad value for --listen"},
      {{"--listen", "127.0.0.1:70000"}, 2, "a bad value for --listen"},
      {{"--max-rooms", "-1"}, 2, "a bad value for --max-rooms"},
      {{"--frobnicate", "1"}, 2, "unknown option: --frobnicate"},
      {{"--site"}, 2, "missing value: --site"},
      {{"--listen", "127.0.0.1:0", "--site", "/nonexistent/site"}, 1, "no folder /nonexistent/site"},
      {{"--listen", "nowhere:0"}, 1, "\"nowhere\" is no IP address"},
      {{"--proxy-protocol", "--relay", "9"}, 2, "a bad value for --relay: 9"},
      {{"--metrics-listen", "127.0.0.1"}, 2, "a bad value for --metrics-listen"},
  };
  for (const Case& c : cases) {
    RelayProcess relay(c.args);
    EXPECT_TRUE(relay.WaitForLine(c.words)) << c.words << "\n" << relay.seen();
    EXPECT_EQ(relay.WaitForExit(), c.status) << c.words;
  }
}

}  // namespace
}  // namespace relay
