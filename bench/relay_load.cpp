// The relay under load: R rooms of four machines on loopback, every rider turning a few times a
// second and every machine sending its heartbeats, as the game does. It measures how long each
// input takes from the machine that sent it to each of the other three (p50, p99, max), counts
// every input lost or delivered twice, and reads the relay's CPU time and resident memory from
// /proc. Abusive connections may be mixed in: floods, oversized frames, garbage, upgrades never
// finished and readers that never read.
//
//   relay_load --relay PATH [--relay-arg ARG]... [--rooms 100,500,1000] [--seconds 20]
//              [--abusive 0.1] [--turns 5] [--relay-cpu 0] [--load-cpu 1]
//   relay_load --connect HOST:PORT [--tls CA_PEM] [--addresses N] [--relays N] [--rooms ...] ...
//
// The relay is started for each load step (pinned to --relay-cpu, the generator to --load-cpu)
// and stopped after it; one markdown table row is printed per step. With --connect the load goes
// to a relay (or a balancer) already running there, whose CPU and memory are not read; --tls
// speaks wss:// to it, trusting the certificate in CA_PEM for "localhost". --addresses spreads
// the rooms' machines over N loopback addresses (127.0.1.1 and up), as players come from many.
// --relays N says how many relays stand behind the balancer: the rooms are then summed up per
// relay (by their codes' first letters), and a room whose machines the relay told it was going
// away is counted apart, its inputs not counted lost. The exit status is 0 when every room
// started its round and, but for such rooms, every input reached all three others exactly once.

// Boost 1.74's Asio uses std::exchange without including <utility> (GCC 12, C++20).
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bench/percentile.h"
#include "net/protocol.h"
#include "net/host_port.h"
#include "net/room_code.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using asio::ip::tcp;

namespace {

uint64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Options {
  std::string relay;
  std::string connect_host;  // a running relay, instead of one started here
  uint16_t connect_port = 0;
  std::vector<std::string> relay_args;
  std::vector<int> rooms{100};
  int seconds = 20;
  double abusive = 0;
  int turns_per_second = 5;
  int relay_cpu = 0;
  int load_cpu = 1;
  std::string tls_ca;  // wss:// when set, trusting this certificate
  int addresses = 0;   // loopback source addresses to spread the machines over; 0: the system's
  int relays = 0;      // relays behind the balancer, to sum the rooms up per relay; 0: no sums
};

// --- The relay process -------------------------------------------------------------------------

void PinTo(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof(set), &set);
}

uint16_t FreePort() {
  asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return probe.local_endpoint().port();
}

// The relay started for one load step, and stopped (by SIGTERM, then SIGKILL) however the step
// ends.
class RelayProcess {
 public:
  RelayProcess(const Options& options, uint16_t port) {
    if (options.relay.empty()) return;  // a relay already running
    std::vector<std::string> args = {options.relay, "--listen",
                                     "127.0.0.1:" + std::to_string(port)};
    args.insert(args.end(), options.relay_args.begin(), options.relay_args.end());
    pid_ = fork();
    if (pid_ == 0) {
      PinTo(options.relay_cpu);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      std::perror("relay_load: cannot start the relay");
      _exit(127);
    }
  }
  ~RelayProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      usleep(100'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  pid_t pid() const { return pid_; }

  // CPU seconds (user + system) the relay has used; 0 for one not started here.
  double CpuSeconds() const {
    if (pid_ <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
      if (i == 12) utime = std::stoull(field);
      if (i == 13) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
  }
  // Resident memory, in KB.
  long RssKb() const {
    if (pid_ <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
  }

 private:
  pid_t pid_ = -1;
};

// --- The machines ------------------------------------------------------------------------------

using Frame = std::vector<uint8_t>;

struct Record {
  uint64_t sent_us = 0;
  uint8_t deliveries = 0;
  bool measured = false;  // sent within the measured window
};

struct Totals {
  std::vector<uint32_t> latencies_us;
  uint64_t delivered = 0;
  uint64_t duplicates = 0;
  uint64_t unknown = 0;
  uint64_t closed_legit = 0;  // legitimate machines the relay closed: each one is a fault
  uint64_t told_gone = 0;     // machines told "server gone" (a relay shut down)
  uint64_t abusive_closed = 0;
};

class Load;

// One WebSocket connection as a game machine (or an abuser) keeps it: reads all the time, writes
// one frame after another from its queue. Over plain TCP or TLS, the one code for both.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using PlainWs = websocket::stream<beast::tcp_stream>;
  using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  // `tls`: the context to speak TLS with, none for plain TCP.
  Connection(asio::io_context& io, ssl::context* tls)
      : io_(io), ws_(tls ? Ws(std::in_place_type<TlsWs>, io, *tls) : Ws(std::in_place_type<PlainWs>, io)) {}
  virtual ~Connection() = default;

  // `from`: the local address to connect from; unspecified for the system's choice.
  void Open(const tcp::endpoint& relay, const std::string& path, bool read = true,
            const asio::ip::address& from = {}) {
    read_ = read;
    if (!Bind(from)) return;
    Socket().async_connect(relay, [self = shared_from_this(), path](auto error) {
      if (error) return self->Lost("connect: " + error.message());
      beast::error_code ignored;
      self->Socket().set_option(tcp::no_delay(true), ignored);
      if (auto* tls = std::get_if<TlsWs>(&self->ws_)) {
        // The name the certificate is for, sent and checked.
        SSL_set_tlsext_host_name(tls->next_layer().native_handle(), "localhost");
        tls->next_layer().set_verify_callback(ssl::host_name_verification("localhost"));
        tls->next_layer().async_handshake(ssl::stream_base::client, [self, path](auto error) {
          if (error) return self->Lost("TLS handshake: " + error.message());
          self->Upgrade(path);
        });
        return;
      }
      self->Upgrade(path);
    });
  }

  void Send(Frame frame) {
    out_.push_back(std::move(frame));
    Flush();
  }
  void Send(const net::Message& message) { Send(net::Encode(message)); }

  void Drop() {
    if (dropped_) return;
    dropped_ = true;
    beast::error_code ignored;
    Socket().close(ignored);
  }
  bool dropped() const { return dropped_; }

 protected:
  virtual void Opened() {}
  virtual void Received(const net::Message&) {}
  virtual void Lost(const std::string& /*why*/) {}

  tcp::socket& Socket() {
    return std::visit([](auto& ws) -> tcp::socket& { return beast::get_lowest_layer(ws).socket(); }, ws_);
  }
  bool Bind(const asio::ip::address& from) {
    if (from.is_unspecified()) return true;
    beast::error_code error;
    Socket().open(tcp::v4(), error);
    if (!error) Socket().bind(tcp::endpoint(from, 0), error);
    if (error) Lost("bind " + from.to_string() + ": " + error.message());
    return !error;
  }

  asio::io_context& io_;

 private:
  using Ws = std::variant<PlainWs, TlsWs>;

  void Upgrade(const std::string& path) {
    std::visit(
        [this, &path](auto& ws) {
          ws.async_handshake("localhost", path, [self = shared_from_this(), &ws](auto error) {
            if (error) return self->Lost("handshake: " + error.message());
            ws.binary(true);
            self->open_ = true;
            self->Opened();
            if (self->read_) self->Read();
            self->Flush();
          });
        },
        ws_);
  }
  void Read() {
    std::visit(
        [this](auto& ws) {
          ws.async_read(in_, [self = shared_from_this()](auto error, size_t) {
            if (error) return self->Lost("read: " + error.message());
            const auto data = self->in_.cdata();
            const net::Decoded decoded =
                net::Decode({static_cast<const uint8_t*>(data.data()), data.size()});
            self->in_.consume(self->in_.size());
            if (decoded.message) self->Received(*decoded.message);
            self->Read();
          });
        },
        ws_);
  }
  void Flush() {
    if (!open_ || writing_ || out_.empty() || dropped_) return;
    writing_ = true;
    std::visit(
        [this](auto& ws) {
          ws.async_write(asio::buffer(out_.front()), [self = shared_from_this()](auto error, size_t) {
            self->writing_ = false;
            self->out_.pop_front();
            if (error) return self->Lost("write: " + error.message());
            self->Flush();
          });
        },
        ws_);
  }

  Ws ws_;
  beast::flat_buffer in_;
  std::deque<Frame> out_;
  bool open_ = false;
  bool writing_ = false;
  bool read_ = true;
  bool dropped_ = false;
};

struct Room {
  std::optional<net::RoomCode> code;
  int told_gone = 0;  // its machines the relay told it was going away
  uint32_t interval_us = 0;
  uint64_t start_local_us = 0;  // the countdown's start on this machine's clock; 0 before
};

class Machine : public Connection {
 public:
  Machine(asio::io_context& io, ssl::context* tls, Load& load, int room, int index)
      : Connection(io, tls), load_(load), room_(room), index_(index), turns_(io), beats_(io) {}

  void Start();
  void Stop() {
    stopping_ = true;
    turns_.cancel();
    beats_.cancel();
  }

 protected:
  void Opened() override;
  void Received(const net::Message& message) override;
  void Lost(const std::string& why) override;

 private:
  void Turn();
  void Beat();

  Load& load_;
  int room_;
  int index_;
  uint8_t seat_ = 0;
  bool ready_sent_ = false;
  bool stopping_ = false;
  uint32_t last_step_ = 0;
  uint8_t held_ = 0;
  int64_t offset_us_ = 0;  // the relay's clock minus this one
  net::Heartbeat last_beat_{};
  uint64_t last_beat_arrival_us_ = 0;
  std::optional<net::CloseReason> closed_for_;  // the relay's close message, when one came
  asio::steady_timer turns_;
  asio::steady_timer beats_;
};

// An abusive connection: misbehaves in one of five ways, is closed for it (or drops itself), and
// comes back a moment later.
class Abuser : public Connection {
 public:
  enum class Kind { kFlood, kOversized, kGarbage, kHalfOpen, kNeverReads };
  static constexpr int kKinds = 5;
  Abuser(asio::io_context& io, ssl::context* tls, Load& load, Kind kind,
         std::optional<net::RoomCode> room, int index)
      : Connection(io, tls), load_(load), kind_(kind), room_(room), index_(index) {}
  void Start(const tcp::endpoint& relay, const asio::ip::address& from);

 protected:
  void Opened() override;
  void Lost(const std::string& why) override;

 private:
  void FloodOn();
  Load& load_;
  Kind kind_;
  std::optional<net::RoomCode> room_;
  int index_;
};

class Load {
 public:
  Load(asio::io_context& io, ssl::context* tls, const Options& options, tcp::endpoint relay,
       int rooms)
      : io_(io), tls_(tls), options_(options), relay_(relay), rooms_(rooms), random_(12345) {}

  void Begin() {
    for (int r = 0; r < static_cast<int>(rooms_.size()); ++r)
      for (int m = 0; m < 4; ++m)
        machines_.push_back(std::make_shared<Machine>(io_, tls_, *this, r, m));
    // The hosts first, a few at a time; each room's others join once it has its code.
    StartHosts(0);
  }

  void StartHosts(size_t from) {
    const size_t batch = 50;
    for (size_t r = from; r < std::min(rooms_.size(), from + batch); ++r) machines_[r * 4]->Start();
    if (from + batch < rooms_.size()) {
      auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
      timer->async_wait([this, timer, from](auto) { StartHosts(from + 50); });
    }
  }

  void StartAbusers(int count) {
    for (int i = 0; i < count; ++i)
      StartAbuser(static_cast<Abuser::Kind>(i % Abuser::kKinds), rooms_[i % rooms_.size()].code, i);
  }
  // Abuser `index` comes from the loopback address of room `index`'s machines, as --addresses
  // spreads them.
  void StartAbuser(Abuser::Kind kind, std::optional<net::RoomCode> room, int index) {
    auto abuser = std::make_shared<Abuser>(io_, tls_, *this, kind, room, index);
    abusers_.push_back(abuser);
    abuser->Start(relay_, SourceOf(index));
  }
  // An abuser closed (or done) comes back a moment later, as a new connection of its kind.
  void Respawn(Abuser::Kind kind, std::optional<net::RoomCode> room, int index) {
    if (stopped_) return;
    auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(200));
    timer->async_wait([this, timer, kind, room, index](auto) {
      if (!stopped_) StartAbuser(kind, room, index);
    });
  }

  void StopAll() {
    for (auto& m : machines_) m->Stop();
  }
  void DropAll() {
    stopped_ = true;
    for (auto& m : machines_) m->Drop();
    for (auto& a : abusers_) a->Drop();
  }

  Room& room(int r) { return rooms_[r]; }
  int room_count() const { return static_cast<int>(rooms_.size()); }
  // The loopback address a room's machines connect from; unspecified for the system's choice.
  asio::ip::address SourceOf(int room) const {
    if (options_.addresses <= 0) return {};
    const int n = room % options_.addresses;
    return asio::ip::make_address_v4(asio::ip::address_v4::bytes_type{
        127, 0, static_cast<uint8_t>(1 + n / 250), static_cast<uint8_t>(1 + n % 250)});
  }
  Machine& machine(int r, int m) { return *machines_[r * 4 + m]; }
  const tcp::endpoint& relay() const { return relay_; }
  const Options& options() const { return options_; }
  std::mt19937& random() { return random_; }
  Totals& totals() { return totals_; }
  int started_rounds() const { return started_rounds_; }
  void RoundStarted() { ++started_rounds_; }
  bool measuring() const { return measuring_; }
  void SetMeasuring(bool on) { measuring_ = on; }

  static uint64_t Key(int room, uint8_t seat, uint32_t step) {
    return uint64_t(room) << 32 | uint64_t(seat) << 24 | step;
  }
  void Sent(int room, uint8_t seat, uint32_t step) {
    records_[Key(room, seat, step)] = Record{NowUs(), 0, measuring_};
  }
  void Delivered(int room, const net::Input& input) {
    const auto it = records_.find(Key(room, input.seat, input.step));
    if (it == records_.end()) {
      ++totals_.unknown;
      return;
    }
    Record& record = it->second;
    if (++record.deliveries > 3) ++totals_.duplicates;
    if (!record.measured) return;
    ++totals_.delivered;
    totals_.latencies_us.push_back(static_cast<uint32_t>(NowUs() - record.sent_us));
  }
  // Inputs sent in the window that did not reach all three others, per room.
  std::vector<uint64_t> LostPerRoom() const {
    std::vector<uint64_t> lost(rooms_.size(), 0);
    for (const auto& [key, record] : records_)
      if (record.measured && record.deliveries < 3) lost[key >> 32] += 3 - record.deliveries;
    return lost;
  }
  // Those of rooms the relay did not tell it was going away.
  uint64_t Lost() const {
    const std::vector<uint64_t> lost = LostPerRoom();
    uint64_t sum = 0;
    for (size_t r = 0; r < lost.size(); ++r) sum += rooms_[r].told_gone ? 0 : lost[r];
    return sum;
  }

 private:
  asio::io_context& io_;
  ssl::context* tls_;
  const Options& options_;
  tcp::endpoint relay_;
  std::vector<Room> rooms_;
  std::vector<std::shared_ptr<Machine>> machines_;
  std::vector<std::shared_ptr<Abuser>> abusers_;
  std::unordered_map<uint64_t, Record> records_;
  std::mt19937 random_;
  Totals totals_;
  int started_rounds_ = 0;
  bool measuring_ = false;
  bool stopped_ = false;
};

void Machine::Start() {
  const Room& room = load_.room(room_);
  const auto from = load_.SourceOf(room_);
  if (index_ == 0) {
    Open(load_.relay(), "/room", true, from);
  } else {
    Open(load_.relay(), "/room/" + std::string(room.code->begin(), room.code->end()), true, from);
  }
}

void Machine::Opened() {
  Send(net::Hello{net::kProtocolVersion, net::Role::kPlayer});
  if (index_ == 0) {
    Send(net::CreateRoom{1});
  } else {
    Send(net::JoinRoom{*load_.room(room_).code, 1});
  }
  Beat();
}

void Machine::Beat() {
  if (stopping_) return;
  net::Heartbeat beat;
  beat.sent_us = NowUs();
  beat.echo_sent_us = last_beat_.sent_us;
  beat.echo_received_us = last_beat_arrival_us_;
  beat.confirmed_step = last_step_;
  Send(beat);
  beats_.expires_after(std::chrono::seconds(1));
  beats_.async_wait([self = std::static_pointer_cast<Machine>(shared_from_this())](auto error) {
    if (!error) self->Beat();
  });
}

void Machine::Received(const net::Message& message) {
  Room& room = load_.room(room_);
  if (const auto* state = std::get_if<net::RoomState>(&message)) {
    if (index_ == 0 && !room.code) {
      room.code = state->code;
      for (int m = 1; m < 4; ++m) load_.machine(room_, m).Start();
    }
    room.interval_us = state->settings.speed_interval_ms * 1000u;
    int machines = 0;
    for (const net::Seat& seat : state->seats) {
      if (seat.machine == net::kComputerSeat) continue;
      ++machines;
      if (seat.machine == state->you) seat_ = seat.player;
    }
    if (machines == 4 && !ready_sent_) {
      ready_sent_ = true;
      Send(net::Ready{true});
    }
  } else if (const auto* start = std::get_if<net::RoundStart>(&message)) {
    // Every machine of the room gets one; the first to read it sets the room's clock.
    if (room.start_local_us == 0) {
      room.start_local_us = start->start_time_us - offset_us_;
      load_.RoundStarted();
    }
    std::uniform_int_distribution<int> phase(0, 1000 / load_.options().turns_per_second);
    turns_.expires_after(std::chrono::milliseconds(phase(load_.random())));
    turns_.async_wait([self = std::static_pointer_cast<Machine>(shared_from_this())](auto error) {
      if (!error) self->Turn();
    });
  } else if (const auto* input = std::get_if<net::Input>(&message)) {
    load_.Delivered(room_, *input);
  } else if (const auto* batch = std::get_if<net::InputBatch>(&message)) {
    for (const net::Input& i : batch->inputs) load_.Delivered(room_, i);
  } else if (const auto* beat = std::get_if<net::Heartbeat>(&message)) {
    const uint64_t t3 = NowUs();
    if (beat->echo_sent_us != 0) {
      offset_us_ = (static_cast<int64_t>(beat->echo_received_us - beat->echo_sent_us) +
                    static_cast<int64_t>(beat->sent_us - t3)) / 2;
    }
    last_beat_ = *beat;
    last_beat_arrival_us_ = t3;
  } else if (const auto* close = std::get_if<net::Close>(&message)) {
    closed_for_ = close->reason;
  }
}

void Machine::Turn() {
  if (stopping_) return;
  const Room& room = load_.room(room_);
  const uint64_t now = NowUs();
  const uint64_t round_start = room.start_local_us + net::kCountdownUs;
  const uint32_t current =
      now > round_start && room.interval_us > 0 ? static_cast<uint32_t>((now - round_start) / room.interval_us) : 0;
  const uint32_t step = std::max(last_step_ + 1, current + 2);
  if (seat_ != 0 && step < net::kMaxStep) {
    static constexpr uint8_t kTurns[] = {4, 0, 2, 0, 8, 0, 1, 0};  // right, let go, down, ...
    held_ = kTurns[(step / 7 + seat_) % 8];
    Send(net::Input{step, seat_, held_});
    load_.Sent(room_, seat_, step);
    last_step_ = step;
  }
  turns_.expires_after(std::chrono::microseconds(1'000'000 / load_.options().turns_per_second));
  turns_.async_wait([self = std::static_pointer_cast<Machine>(shared_from_this())](auto error) {
    if (!error) self->Turn();
  });
}

void Machine::Lost(const std::string& why) {
  if (stopping_ || dropped()) return;
  if (closed_for_ == net::CloseReason::kServerGone) {
    // The relay went away and said so: its rooms end here, and that is no fault of the load.
    ++load_.room(room_).told_gone;
    ++load_.totals().told_gone;
    Stop();
    return;
  }
  ++load_.totals().closed_legit;
  std::cerr << "relay_load: room " << room_ << " machine " << index_ << " lost: " << why << "\n";
  Stop();
}

void Abuser::Start(const tcp::endpoint& relay, const asio::ip::address& from) {
  switch (kind_) {
    case Kind::kHalfOpen: {
      // A TCP connection that starts the upgrade and never finishes it.
      if (!Bind(from)) return;
      Socket().async_connect(relay, [self = std::static_pointer_cast<Abuser>(shared_from_this())](auto error) {
        if (error) return self->Lost(error.message());
        auto request = std::make_shared<std::string>("GET /room HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        asio::async_write(self->Socket(), asio::buffer(*request), [self, request](auto, size_t) {
          // Wait for the relay to give up on it.
          auto buffer = std::make_shared<std::array<char, 256>>();
          self->Socket().async_read_some(asio::buffer(*buffer),
                                         [self, buffer](auto, size_t) { self->Lost("dropped"); });
        });
      });
      return;
    }
    case Kind::kNeverReads: {
      // A spectator of a busy room that never reads what it is sent. It cannot see the relay
      // close it, so it gives up after a while and comes back.
      Open(relay, "/room/" + std::string(room_->begin(), room_->end()), false, from);
      auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::seconds(10));
      timer->async_wait([self = std::static_pointer_cast<Abuser>(shared_from_this()), timer](auto) {
        self->Lost("recycled");
      });
      return;
    }
    default:
      Open(relay, "/room", true, from);
  }
}

void Abuser::Opened() {
  switch (kind_) {
    case Kind::kFlood:
      Send(net::Hello{net::kProtocolVersion, net::Role::kPlayer});
      FloodOn();
      break;
    case Kind::kOversized:
      Send(net::Hello{net::kProtocolVersion, net::Role::kPlayer});
      Send(Frame(64 * 1024, 9));
      break;
    case Kind::kGarbage: {
      Frame garbage(200);
      for (uint8_t& b : garbage) b = static_cast<uint8_t>(load_.random()());
      Send(std::move(garbage));
      break;
    }
    case Kind::kNeverReads:
      Send(net::Hello{net::kProtocolVersion, net::Role::kSpectator});
      Send(net::JoinRoom{*room_, 0});
      break;
    case Kind::kHalfOpen: break;
  }
}

void Abuser::FloodOn() {
  if (dropped()) return;
  for (int i = 0; i < 50; ++i) Send(net::Heartbeat{0, NowUs(), 0, 0});
  auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(10));
  timer->async_wait([self = std::static_pointer_cast<Abuser>(shared_from_this()), timer](auto) {
    self->FloodOn();
  });
}

void Abuser::Lost(const std::string&) {
  if (dropped()) return;
  Drop();
  ++load_.totals().abusive_closed;
  load_.Respawn(kind_, room_, index_);
}

// --- One load step -----------------------------------------------------------------------------

struct Row {
  int rooms = 0;
  int connections = 0;
  int abusive = 0;
  double forwarded_per_s = 0;
  double p50_ms = 0, p99_ms = 0, max_ms = 0;
  uint64_t lost = 0, duplicates = 0, closed_legit = 0, unknown = 0;
  double cpu_percent = 0;
  double rss_mb = 0;
  double kb_per_connection = 0;
  int started = 0;
};

void RunFor(asio::io_context& io, std::chrono::milliseconds time) {
  io.restart();
  io.run_for(time);
}

// Per relay behind the balancer (by the rooms' codes): its rooms, those told the relay went away
// (every machine of the room, or only some), and what the rooms played on lost.
void PrintPerRelay(Load& load, int relays) {
  struct Sum {
    int rooms = 0, started = 0, gone_rooms = 0, gone_machines = 0, partly_gone = 0;
    uint64_t lost = 0;
  };
  std::vector<Sum> sums(relays);
  int no_code = 0;
  const std::vector<uint64_t> lost = load.LostPerRoom();
  for (int r = 0; r < load.room_count(); ++r) {
    const Room& room = load.room(r);
    if (!room.code) {
      ++no_code;
      continue;
    }
    Sum& sum = sums[net::RelayOfCode(*room.code, relays)];
    ++sum.rooms;
    sum.started += room.start_local_us != 0;
    sum.gone_machines += room.told_gone;
    sum.gone_rooms += room.told_gone == 4;
    sum.partly_gone += room.told_gone > 0 && room.told_gone < 4;
    if (!room.told_gone) sum.lost += lost[r];
  }
  for (int k = 0; k < relays; ++k)
    std::printf("relay %d: %d rooms, %d started, %d told server gone (%d machines, %d rooms only in "
                "part), %llu inputs lost in the rooms that played on\n",
                k, sums[k].rooms, sums[k].started, sums[k].gone_rooms, sums[k].gone_machines,
                sums[k].partly_gone, static_cast<unsigned long long>(sums[k].lost));
  std::printf("rooms with no code: %d\n", no_code);
  std::fflush(stdout);
}

std::optional<Row> RunStep(const Options& options, int rooms) {
  const bool started_here = !options.relay.empty();
  const uint16_t port = started_here ? FreePort() : options.connect_port;
  RelayProcess relay(options, port);
  if (started_here && relay.pid() <= 0) return std::nullopt;
  asio::io_context io;
  tcp::resolver resolver(io);
  const tcp::endpoint at =
      started_here ? tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)
                   : resolver.resolve(options.connect_host, std::to_string(port))->endpoint();
  // Until the relay listens: at most 10 s.
  bool up = false;
  for (int i = 0; i < 100 && !up; ++i) {
    tcp::socket probe(io);
    beast::error_code error;
    probe.connect(at, error);
    up = !error;
    if (!up) usleep(100'000);
  }
  if (!up) {
    std::cerr << "relay_load: the relay never listened on port " << port << "\n";
    return std::nullopt;
  }
  const long idle_rss = relay.RssKb();

  std::optional<ssl::context> tls;
  if (!options.tls_ca.empty()) {
    tls.emplace(ssl::context::tls_client);
    beast::error_code error;
    tls->load_verify_file(options.tls_ca, error);
    if (error) {
      std::cerr << "relay_load: cannot read the certificate " << options.tls_ca << ": "
                << error.message() << "\n";
      return std::nullopt;
    }
    tls->set_verify_mode(ssl::verify_peer);
  }
  Load load(io, tls ? &*tls : nullptr, options, at, rooms);
  load.Begin();
  // Every room seated and its round started: at most a minute.
  for (int i = 0; i < 600 && load.started_rounds() < rooms; ++i) RunFor(io, std::chrono::milliseconds(100));
  std::cerr << "relay_load: " << load.started_rounds() << " of " << rooms << " rooms' rounds started\n";
  const int abusive = static_cast<int>(options.abusive * rooms * 4);
  load.StartAbusers(abusive);
  // Past the countdown, into the rounds.
  RunFor(io, std::chrono::milliseconds(6000));

  load.SetMeasuring(true);
  std::cerr << "relay_load: measuring for " << options.seconds << " s" << std::endl;
  const double cpu_before = relay.CpuSeconds();
  const uint64_t t0 = NowUs();
  RunFor(io, std::chrono::seconds(options.seconds));
  const double cpu = relay.CpuSeconds() - cpu_before;
  const double wall = (NowUs() - t0) / 1e6;
  const long loaded_rss = relay.RssKb();
  load.SetMeasuring(false);
  load.StopAll();
  // What is still on its way arrives.
  RunFor(io, std::chrono::seconds(2));

  Row row;
  row.rooms = rooms;
  row.started = load.started_rounds();
  row.connections = rooms * 4;
  row.abusive = abusive;
  const Totals& totals = load.totals();
  if (options.relays > 0) PrintPerRelay(load, options.relays);
  row.forwarded_per_s = totals.delivered / wall;
  row.p50_ms = bench::Percentile(totals.latencies_us, 0.5) / 1000;
  row.p99_ms = bench::Percentile(totals.latencies_us, 0.99) / 1000;
  row.max_ms = bench::Percentile(totals.latencies_us, 1.0) / 1000;
  row.lost = load.Lost();
  row.duplicates = totals.duplicates;
  row.unknown = totals.unknown;
  row.closed_legit = totals.closed_legit;
  row.cpu_percent = 100 * cpu / wall;
  row.rss_mb = loaded_rss / 1024.0;
  row.kb_per_connection = static_cast<double>(loaded_rss - idle_rss) / (rooms * 4);
  load.DropAll();
  RunFor(io, std::chrono::milliseconds(200));
  return row;
}

std::vector<int> ParseList(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::stoi(item));
  return out;
}

int Usage(const std::string& problem) {
  std::cerr << "relay_load: " << problem << "\n"
            << "usage: relay_load --relay PATH [--relay-arg ARG]... [--rooms 100,500,1000] "
               "[--seconds 20] [--abusive 0.1] [--turns 5] [--relay-cpu 0] [--load-cpu 1]\n"
               "       relay_load --connect HOST:PORT [--tls CA_PEM] [--addresses N] [--relays N] ...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(arg + " wants a value");
    const std::string value = argv[++i];
    try {
      if (arg == "--relay") {
        options.relay = value;
      } else if (arg == "--connect") {
        const std::optional<net::HostPort> relay = net::ParseHostPort(value);
        if (!relay || relay->port == 0) return Usage("--connect wants HOST:PORT");
        options.connect_host = relay->host;
        options.connect_port = relay->port;
      }
      else if (arg == "--relay-arg") options.relay_args.push_back(value);
      else if (arg == "--rooms") options.rooms = ParseList(value);
      else if (arg == "--seconds") options.seconds = std::stoi(value);
      else if (arg == "--abusive") options.abusive = std::stod(value);
      else if (arg == "--turns") options.turns_per_second = std::stoi(value);
      else if (arg == "--relay-cpu") options.relay_cpu = std::stoi(value);
      else if (arg == "--load-cpu") options.load_cpu = std::stoi(value);
      else if (arg == "--tls") options.tls_ca = value;
      else if (arg == "--addresses") options.addresses = std::stoi(value);
      else if (arg == "--relays") options.relays = std::stoi(value);
      else return Usage("unknown option " + arg);
    } catch (const std::exception&) {
      return Usage(arg + " wants a number, not " + value);
    }
  }
  if (options.relay.empty() == options.connect_host.empty())
    return Usage("either --relay names the relay to start, or --connect one running");
  if (options.turns_per_second < 1 || options.seconds < 1) return Usage("turns and seconds from 1");
  if (options.addresses < 0 || options.addresses > 250 * 250) return Usage("--addresses from 0 to 62500");
  if (options.relays < 0 || options.relays > net::kMaxRelays) return Usage("--relays from 0 to 24");

  // Four thousand connections and more: as many files as the system lets this process have, for
  // the relay (which inherits them) and the generator.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  signal(SIGPIPE, SIG_IGN);
  PinTo(options.load_cpu);

  std::printf("| rooms | connections | abusive | inputs forwarded/s | p50 ms | p99 ms | max ms | lost | "
              "duplicated | legit closed | relay CPU | relay RSS MB | KB/connection |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  bool clean = true;
  for (int rooms : options.rooms) {
    const std::optional<Row> row = RunStep(options, rooms);
    if (!row) return 1;
    std::printf("| %d%s | %d | %d | %.0f | %.2f | %.2f | %.1f | %llu | %llu | %llu | %.0f %% | %.1f | %.1f |\n",
                row->rooms, row->started < rooms ? " (not all started)" : "", row->connections,
                row->abusive, row->forwarded_per_s, row->p50_ms, row->p99_ms, row->max_ms,
                static_cast<unsigned long long>(row->lost),
                static_cast<unsigned long long>(row->duplicates),
                static_cast<unsigned long long>(row->closed_legit), row->cpu_percent, row->rss_mb,
                row->kb_per_connection);
    std::fflush(stdout);
    clean = clean && row->lost == 0 && row->duplicates == 0 && row->closed_legit == 0 &&
            row->started == rooms;
  }
  return clean ? 0 : 3;
}
