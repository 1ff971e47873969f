// A TCP proxy that makes loopback behave like a poor network, for the online tests: this
// machine's kernel has no netem. Each direction of each connection is delayed on its own
// (Impairment), in order, as a real network path is.
//
//   impair_proxy --listen HOST:PORT --to HOST:PORT [--delay-ms D] [--jitter-ms J]
//                [--stall-per-mille P] [--stall-ms S] [--seed N]
//
// With port 0 it listens where the system gives it room, and prints the address it took as its
// first line ("listening on 127.0.0.1:PORT"), for whoever started it.
// Boost 1.74's Asio uses std::exchange without including <utility> (GCC 12, C++20).
#include <utility>

#include <boost/asio.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "impairment.h"
#include "net/host_port.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

uint64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One direction of one connection: what `from` sends reaches `to` when its release comes.
class Pump : public std::enable_shared_from_this<Pump> {
 public:
  Pump(std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to,
       const Impairment::Settings& settings)
      : from_(std::move(from)), to_(std::move(to)), timer_(from_->get_executor()),
        impairment_(settings) {}

  void Start() { Read(); }

 private:
  struct Chunk {
    uint64_t release_us;
    std::vector<uint8_t> bytes;
  };

  void Read() {
    from_->async_read_some(asio::buffer(buffer_), [self = shared_from_this()](auto error, size_t n) {
      if (error) {
        self->reading_done_ = true;
        self->Flush();
        return;
      }
      self->queue_.push_back(
          {self->impairment_.Release(NowUs()), {self->buffer_.begin(), self->buffer_.begin() + n}});
      self->Flush();
      self->Read();
    });
  }

  // Writes every chunk whose time has come, in one write; waits for the next one's time.
  void Flush() {
    if (writing_) return;
    const uint64_t now = NowUs();
    std::vector<uint8_t> out;
    while (!queue_.empty() && queue_.front().release_us <= now) {
      out.insert(out.end(), queue_.front().bytes.begin(), queue_.front().bytes.end());
      queue_.pop_front();
    }
    if (!out.empty()) {
      writing_ = true;
      auto data = std::make_shared<std::vector<uint8_t>>(std::move(out));
      asio::async_write(*to_, asio::buffer(*data), [self = shared_from_this(), data](auto error, size_t) {
        self->writing_ = false;
        if (error) {
          self->Shut();
          return;
        }
        self->Flush();
      });
      return;
    }
    if (!queue_.empty()) {
      timer_.expires_after(std::chrono::microseconds(queue_.front().release_us - now));
      timer_.async_wait([self = shared_from_this()](auto error) {
        if (!error) self->Flush();
      });
      return;
    }
    // Nothing left to send and nothing more to come: the other side reads the end of stream.
    if (reading_done_) Shut();
  }

  void Shut() {
    boost::system::error_code ignored;
    to_->shutdown(tcp::socket::shutdown_send, ignored);
    from_->shutdown(tcp::socket::shutdown_receive, ignored);
  }

  std::shared_ptr<tcp::socket> from_, to_;
  asio::steady_timer timer_;
  Impairment impairment_;
  std::array<uint8_t, 16384> buffer_{};
  std::deque<Chunk> queue_;
  bool writing_ = false;
  bool reading_done_ = false;
};


int Usage(const std::string& problem) {
  std::cerr << "impair_proxy: " << problem << "\n"
            << "usage: impair_proxy --listen HOST:PORT --to HOST:PORT [--delay-ms D] "
               "[--jitter-ms J] [--stall-per-mille P] [--stall-ms S] [--seed N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<net::HostPort> listen, target;
  Impairment::Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(arg + " wants a value");
    const std::string value = argv[++i];
    try {
      if (arg == "--listen") {
        listen = net::ParseHostPort(value);
      } else if (arg == "--to") {
        target = net::ParseHostPort(value);
      } else if (arg == "--delay-ms") {
        settings.delay_us = std::stoul(value) * 1000;
      } else if (arg == "--jitter-ms") {
        settings.jitter_us = std::stoul(value) * 1000;
      } else if (arg == "--stall-per-mille") {
        settings.stall_per_mille = std::stoul(value);
      } else if (arg == "--stall-ms") {
        settings.stall_us = std::stoul(value) * 1000;
      } else if (arg == "--seed") {
        settings.seed = std::stoull(value);
      } else {
        return Usage("unknown option " + arg);
      }
    } catch (const std::exception&) {
      return Usage(arg + " wants a number, not " + value);
    }
  }
  if (!listen || !target) return Usage("both --listen and --to are needed, as HOST:PORT");

  try {
    asio::io_context io;
    tcp::resolver resolver(io);
    const auto listen_at = *resolver.resolve(listen->host, std::to_string(listen->port)).begin();
    const auto targets = resolver.resolve(target->host, std::to_string(target->port));
    tcp::acceptor acceptor(io, listen_at.endpoint());
    const auto bound = acceptor.local_endpoint();
    std::printf("listening on %s:%u\n", bound.address().to_string().c_str(), bound.port());
    std::fflush(stdout);

    uint64_t connections = 0;
    std::function<void()> accept = [&] {
      acceptor.async_accept([&](auto error, tcp::socket socket) {
        if (error) return;
        auto client = std::make_shared<tcp::socket>(std::move(socket));
        auto server = std::make_shared<tcp::socket>(io);
        client->set_option(tcp::no_delay(true));
        const uint64_t n = connections++;
        asio::async_connect(*server, targets, [client, server, settings, n](auto error, auto) {
          if (error) {
            boost::system::error_code ignored;
            client->close(ignored);
            return;
          }
          server->set_option(tcp::no_delay(true));
          // Each direction of each connection draws its own delays.
          Impairment::Settings up = settings, down = settings;
          up.seed = settings.seed * 1000003 + 2 * n;
          down.seed = up.seed + 1;
          std::make_shared<Pump>(client, server, up)->Start();
          std::make_shared<Pump>(server, client, down)->Start();
        });
        accept();
      });
    };
    accept();
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](auto, int) { io.stop(); });
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "impair_proxy: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
