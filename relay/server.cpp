#include "relay/server.h"

// Boost 1.74's Asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>
#include <unordered_map>

#include "relay/metrics.h"
#include "relay/proxy_header.h"
#include "relay/static_files.h"

namespace relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A shut-down relay waits this long for its connections' closing handshakes.
constexpr auto kCloseGrace = std::chrono::seconds(2);
// An HTTP request's header, at most: a browser's fits many times over.
constexpr uint32_t kRequestHeaderLimit = 8 * 1024;

std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

bool IsRoomPath(std::string_view path) {
  return path == "/room" || path.starts_with("/room/");
}

}  // namespace

class WsSession;
class HttpSession;

struct RelayServer::Impl : HubOutput {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        acceptor(ioc),
        metrics_acceptor(ioc),
        ticker(ioc),
        grace(ioc),
        files(options.site),
        started(Clock::now()) {
    if (!options.log) options.log = [](const std::string& line) { std::cerr << "vandrel-relay: " << line << '\n'; };
    hub = std::make_unique<Hub>(
        options.hub, *this,
        [this] { return (uint64_t{random()} << 32) | random(); }, options.log);
  }

  uint64_t NowUs() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count());
  }

  void Send(ConnectionId to, std::span<const uint8_t> frame) override;
  void Close(ConnectionId who, net::CloseReason reason, const std::string& text) override;

  // Accepts on the acceptor: the players' port, or the operations port (`operations`).
  void Accept(tcp::acceptor& from, bool operations);
  void Tick();
  // A frame was read: the hub's flush comes once the reads ready now are handled, so that the
  // inputs of all of them go to each connection in one write.
  void FlushSoon(uint64_t now);
  std::string MetricsPage() const;
  void BeginStop();
  // A WebSocket session ended: the hub loses it unless it let it go first.
  void Ended(ConnectionId id, bool hub_knows);

  ServerOptions options;
  asio::io_context ioc{1};
  tcp::acceptor acceptor;
  tcp::acceptor metrics_acceptor;
  asio::steady_timer ticker;
  asio::steady_timer grace;
  StaticFiles files;
  Clock::time_point started;
  std::random_device random;
  std::unique_ptr<Hub> hub;
  std::unordered_map<ConnectionId, std::shared_ptr<WsSession>> sessions;
  ConnectionId next_id = 1;
  bool stopping = false;
  Metrics metrics;
  // While the hub handles a read (or flushes), when the frame that caused what it sends was
  // read: the forward time runs from there. 0 for what the clock causes.
  uint64_t cause_us = 0;
  bool flush_posted = false;
  uint64_t flush_cause_us = 0;
  std::thread thread;
};

// One room connection: frames read go to the hub; frames the hub sends queue here, written one
// at a time, and a close waits for the queue before the WebSocket closing handshake.
class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(RelayServer::Impl& server, ConnectionId id, beast::tcp_stream stream, std::string address)
      : server_(server), id_(id), ws_(std::move(stream)), address_(std::move(address)) {}

  void Start(http::request<http::empty_body> request) {
    const std::string_view target = View(request.target());
    path_ = std::string(target.substr(0, target.find('?')));
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = std::chrono::microseconds(server_.options.request_deadline_us);
    timeout.idle_timeout = websocket::stream_base::none();  // the hub hears silence itself
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    ws_.read_message_max(net::MaxFrameSize());
    ws_.binary(true);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      self->Accepted(error);
    });
  }

  void Queue(std::span<const uint8_t> frame, uint64_t cause_us = 0) {
    if (closing_ || dropped_) return;
    if (queued_bytes_ + frame.size() > server_.options.write_queue_bytes) {
      // It reads too slowly: it costs only itself. The hub hears of it after this call returns.
      dropped_ = true;
      asio::post(server_.ioc, [self = shared_from_this()] { self->DropSlowReader(); });
      return;
    }
    queued_bytes_ += frame.size();
    queue_.push_back({{frame.begin(), frame.end()}, cause_us});
    if (queue_.size() == 1) WriteNext();
  }

  // The hub closes it: the close message, then the WebSocket close with the reason's code.
  void CloseWith(net::CloseReason reason, const std::string& text) {
    if (closing_ || dropped_) return;
    Count(ReasonName(reason));
    Queue(net::Encode(net::Close{reason, text}));
    closing_ = true;
    close_code_ = net::WebSocketCloseCode(reason);
    hub_knows_ = false;
    if (queue_.empty() && open_) CloseNow();
  }

  // The server shuts down before the handshake finished, or the grace ran out.
  void Abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void Accepted(beast::error_code error) {
    if (error) return Finish();
    open_ = true;
    // Refused at once, the hub has asked for the close already; the read sees it through.
    if (!server_.hub->Open(id_, address_, path_, server_.NowUs())) hub_knows_ = false;
    Read();
  }

  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, size_t) {
      self->OnRead(error);
    });
  }

  void OnRead(beast::error_code error) {
    if (error == websocket::error::message_too_big) {
      server_.options.log("connection " + std::to_string(id_) + " from " + address_ +
                          " closed: malformed: a frame over " +
                          std::to_string(net::MaxFrameSize()) + " bytes");
      Count(ReasonName(net::CloseReason::kMalformed));
    }
    if (error) return Finish();
    ++server_.metrics.messages_in;
    if (!closing_ && !dropped_) {
      if (!ws_.got_binary()) {
        // The hub reads binary frames only; the transport refuses the rest for it.
        server_.options.log("connection " + std::to_string(id_) + " from " + address_ +
                            " closed: malformed: a text frame");
        server_.hub->Closed(id_, server_.NowUs());
        CloseWith(net::CloseReason::kMalformed, "a text frame");
      } else {
        const auto data = buffer_.cdata();
        const uint64_t now = server_.NowUs();
        server_.cause_us = now;
        server_.hub->Receive(id_, {static_cast<const uint8_t*>(data.data()), data.size()}, now);
        server_.cause_us = 0;
        server_.FlushSoon(now);
      }
    }
    buffer_.consume(buffer_.size());
    Read();
  }

  void WriteNext() {
    if (!open_) return;  // the handshake's end writes what queued meanwhile
    ws_.async_write(asio::buffer(queue_.front().frame),
                    [self = shared_from_this()](beast::error_code error, size_t) {
                      self->Written(error);
                    });
  }

  void Written(beast::error_code error) {
    if (error) return Abort();
    const Outgoing& done = queue_.front();
    ++server_.metrics.messages_out;
    if (done.cause_us) server_.metrics.Forwarded(server_.NowUs() - done.cause_us);
    queued_bytes_ -= done.frame.size();
    queue_.pop_front();
    if (!queue_.empty()) return WriteNext();
    if (closing_) CloseNow();
  }

  void CloseNow() {
    if (close_sent_) return;
    close_sent_ = true;
    ws_.async_close(websocket::close_reason(close_code_),
                    [self = shared_from_this()](beast::error_code) {
                      // The read under way ends with the close; nothing more to do here.
                    });
  }

  void DropSlowReader() {
    Count("slow reader");
    server_.options.log("connection " + std::to_string(id_) + " from " + address_ +
                        " closed: a slow reader, over " +
                        std::to_string(server_.options.write_queue_bytes) + " bytes queued");
    if (hub_knows_) server_.hub->Closed(id_, server_.NowUs());
    hub_knows_ = false;
    Abort();
  }

  void Finish() {
    if (finished_) return;
    finished_ = true;
    // Gone with no close from either side that the relay saw through.
    if (hub_knows_ && open_) Count("lost");
    server_.Ended(id_, hub_knows_ && open_);
  }

  // A connection's closing counts once, under its first reason.
  void Count(const std::string& reason) {
    if (counted_) return;
    counted_ = true;
    ++server_.metrics.closes[reason];
  }

  struct Outgoing {
    std::vector<uint8_t> frame;
    uint64_t cause_us;  // when the frame that caused it was read; 0 for none
  };

  RelayServer::Impl& server_;
  ConnectionId id_;
  websocket::stream<beast::tcp_stream> ws_;
  std::string address_;
  std::string path_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> queue_;
  size_t queued_bytes_ = 0;
  bool open_ = false;       // the handshake is done
  bool hub_knows_ = true;   // the hub has not let it go
  bool closing_ = false;
  bool close_sent_ = false;
  bool dropped_ = false;
  bool finished_ = false;
  bool counted_ = false;
  uint16_t close_code_ = 1000;
};

// One HTTP connection: files, the health check, or the upgrade to a room's WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // `operations`: a connection to the operations port, which serves /metrics and /healthz only.
  HttpSession(RelayServer::Impl& server, tcp::socket socket, bool operations)
      : server_(server), stream_(std::move(socket)), operations_(operations) {
    beast::error_code ignored;
    address_ = stream_.socket().remote_endpoint(ignored).address().to_string();
  }

  void Start() {
    if (server_.options.proxy_protocol && !operations_) return ReadProxyHeader();
    ReadRequest();
  }

 private:
  // The balancer's header comes first; what follows it in the buffer is the request's start.
  void ReadProxyHeader() {
    stream_.expires_after(std::chrono::microseconds(server_.options.request_deadline_us));
    const size_t room = kProxyHeaderFixed + kProxyHeaderMaxRest - buffer_.size();
    stream_.async_read_some(buffer_.prepare(room),
                            [self = shared_from_this()](beast::error_code error, size_t got) {
                              self->OnProxyHeader(error, got);
                            });
  }

  void OnProxyHeader(beast::error_code error, size_t got) {
    if (error) return Shut();
    buffer_.commit(got);
    const auto data = buffer_.cdata();
    const ProxyHeader header =
        ParseProxyHeader({static_cast<const uint8_t*>(data.data()), data.size()});
    switch (header.status) {
      case ProxyHeader::Status::kNeedMore: return ReadProxyHeader();
      case ProxyHeader::Status::kBad:
        server_.options.log("connection from " + address_ + " refused: " + header.error);
        return Shut();
      case ProxyHeader::Status::kDone:
        buffer_.consume(header.length);
        if (!header.address.empty()) address_ = header.address;
        return ReadRequest();
    }
  }

  void Shut() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  void ReadRequest() {
    if (server_.stopping) return;
    parser_.emplace();
    parser_->header_limit(kRequestHeaderLimit);
    parser_->body_limit(0);
    stream_.expires_after(std::chrono::microseconds(server_.options.request_deadline_us));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, size_t) {
                       self->OnRequest(error);
                     });
  }

  void OnRequest(beast::error_code error) {
    if (error) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      return;
    }
    http::request<http::empty_body> request = parser_->release();
    const std::string_view target = View(request.target());
    const std::string_view path = target.substr(0, target.find('?'));
    if (operations_ && path != "/metrics" && path != "/healthz") {
      FileReply missing;
      missing.status = 404;
      missing.text = "not found\n";
      return Respond(TextResponse(missing, request, request.method() == http::verb::head));
    }
    if (websocket::is_upgrade(request) && IsRoomPath(path) && !server_.stopping) {
      beast::error_code ignored;
      if (server_.options.socket_send_buffer > 0)
        stream_.socket().set_option(
            asio::socket_base::send_buffer_size(server_.options.socket_send_buffer), ignored);
      const ConnectionId id = server_.next_id++;
      auto session = std::make_shared<WsSession>(server_, id, std::move(stream_), address_);
      server_.sessions[id] = session;
      session->Start(std::move(request));
      return;
    }
    const bool head = request.method() == http::verb::head;
    if (path == "/metrics" && (head || request.method() == http::verb::get)) {
      FileReply page;
      page.content_type = "text/plain; version=0.0.4; charset=utf-8";
      page.text = server_.MetricsPage();
      return Respond(TextResponse(page, request, head));
    }
    const FileReply reply = server_.files.Answer(View(request.method_string()), target);
    if (!reply.file.empty()) {
      beast::error_code error;
      http::file_body::value_type body;
      body.open(reply.file.c_str(), beast::file_mode::scan, error);
      if (!error) {
        if (head) {
          http::response<http::empty_body> response{http::status::ok, request.version()};
          Headers(response, reply, request.keep_alive());
          response.content_length(body.size());
          return Respond(std::move(response));
        }
        http::response<http::file_body> response{http::status::ok, request.version(), std::move(body)};
        Headers(response, reply, request.keep_alive());
        response.prepare_payload();
        return Respond(std::move(response));
      }
      FileReply missing;
      missing.status = 404;
      missing.text = "not found\n";
      return Respond(TextResponse(missing, request, head));
    }
    Respond(TextResponse(reply, request, head));
  }

  template <typename Response>
  static void Headers(Response& response, const FileReply& reply, bool keep_alive) {
    response.set(http::field::server, "vandrel-relay");
    response.set(http::field::content_type, reply.content_type);
    response.set(http::field::cache_control, "no-cache");
    if (!reply.allow.empty()) response.set(http::field::allow, reply.allow);
    response.keep_alive(keep_alive);
  }

  static http::response<http::string_body> TextResponse(const FileReply& reply,
                                                        const http::request<http::empty_body>& request,
                                                        bool head) {
    http::response<http::string_body> response{static_cast<http::status>(reply.status),
                                               request.version()};
    Headers(response, reply, request.keep_alive());
    response.body() = reply.text;
    response.prepare_payload();
    if (head) response.body().clear();  // the length stays the body's
    return response;
  }

  template <typename Response>
  void Respond(Response&& response) {
    auto held = std::make_shared<std::decay_t<Response>>(std::move(response));
    const bool keep_alive = held->keep_alive();
    http::async_write(stream_, *held,
                      [self = shared_from_this(), held, keep_alive](beast::error_code error, size_t) {
                        if (error) return;
                        if (keep_alive) return self->ReadRequest();
                        beast::error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  RelayServer::Impl& server_;
  beast::tcp_stream stream_;
  bool operations_;
  std::string address_;  // the peer's, or the player's that the balancer's header names
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

void RelayServer::Impl::Send(ConnectionId to, std::span<const uint8_t> frame) {
  if (const auto found = sessions.find(to); found != sessions.end())
    found->second->Queue(frame, cause_us);
}

void RelayServer::Impl::FlushSoon(uint64_t now) {
  if (flush_posted) return;
  flush_posted = true;
  flush_cause_us = now;
  // Posted, it runs after the handlers already due: the other reads that are ready now.
  asio::post(ioc, [this] {
    flush_posted = false;
    cause_us = flush_cause_us;
    hub->Flush();
    cause_us = 0;
  });
}

std::string RelayServer::Impl::MetricsPage() const {
  HubGauges gauges;
  gauges.rooms = hub->room_count();
  gauges.connections = hub->connection_count();
  const auto by_machines = hub->RoomsByMachines();
  std::copy(by_machines.begin(), by_machines.end(), gauges.rooms_by_machines.begin());
  gauges.rooms_opened = hub->rooms_opened();
  return RenderMetrics(metrics, gauges);
}

void RelayServer::Impl::Close(ConnectionId who, net::CloseReason reason, const std::string& text) {
  if (const auto found = sessions.find(who); found != sessions.end())
    found->second->CloseWith(reason, text);
}

void RelayServer::Impl::Accept(tcp::acceptor& from, bool operations) {
  from.async_accept(ioc, [this, &from, operations](beast::error_code error, tcp::socket socket) {
    if (stopping) return;
    if (!error) {
      // Inputs are small and every millisecond counts: no waiting to fill a packet.
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(*this, std::move(socket), operations)->Start();
    }
    Accept(from, operations);
  });
}

void RelayServer::Impl::Tick() {
  hub->Tick(NowUs());
  ticker.expires_after(std::chrono::microseconds(options.tick_us));
  ticker.async_wait([this](beast::error_code error) {
    if (!error && !stopping) Tick();
  });
}

void RelayServer::Impl::BeginStop() {
  if (stopping) return;
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  metrics_acceptor.close(ignored);
  ticker.cancel();
  hub->CloseAll(net::CloseReason::kServerGone, "the relay shuts down");
  // Waits for the closing handshakes, a while; then whatever is left is cut.
  grace.expires_after(kCloseGrace);
  grace.async_wait([this](beast::error_code) {
    for (auto& [id, session] : sessions) session->Abort();
    ioc.stop();
  });
  if (sessions.empty()) ioc.stop();
}

void RelayServer::Impl::Ended(ConnectionId id, bool hub_knows) {
  if (hub_knows) hub->Closed(id, NowUs());
  sessions.erase(id);
  if (stopping && sessions.empty()) ioc.stop();
}

namespace {

// Binds and listens; the port bound, or the error in words.
std::string Listen(tcp::acceptor& acceptor, const std::string& host, uint16_t port, uint16_t& bound) {
  beast::error_code error;
  const auto address = asio::ip::make_address(host, error);
  if (error) return "\"" + host + "\" is no IP address";
  const tcp::endpoint endpoint(address, port);
  auto fail = [&](const char* what) {
    beast::error_code ignored;
    acceptor.close(ignored);
    return std::string(what) + " " + endpoint.address().to_string() + " port " +
           std::to_string(endpoint.port()) + ": " + error.message();
  };
  acceptor.open(endpoint.protocol(), error);
  if (error) return fail("cannot open a socket for");
  acceptor.set_option(asio::socket_base::reuse_address(true), error);
  acceptor.bind(endpoint, error);
  if (error) return fail("cannot bind");
  acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return fail("cannot listen on");
  bound = acceptor.local_endpoint().port();
  return {};
}

}  // namespace

RelayServer::RelayServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

RelayServer::~RelayServer() { Stop(); }

RelayServer::Started RelayServer::Start() {
  Started result;
  if (!impl_->files.usable()) {
    result.error = "no folder " + impl_->options.site + " to serve";
    return result;
  }
  const auto& o = impl_->options;
  result.error = Listen(impl_->acceptor, o.address, o.port, result.port);
  if (result.error.empty() && !o.metrics_address.empty())
    result.error = Listen(impl_->metrics_acceptor, o.metrics_address, o.metrics_port,
                          result.metrics_port);
  if (!result.error.empty()) {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    return result;
  }
  impl_->Accept(impl_->acceptor, false);
  if (!o.metrics_address.empty()) impl_->Accept(impl_->metrics_acceptor, true);
  impl_->Tick();
  return result;
}

void RelayServer::Run() { impl_->ioc.run(); }

void RelayServer::RunOnThread() {
  impl_->thread = std::thread([this] { impl_->ioc.run(); });
}

void RelayServer::Stop() {
  if (!impl_) return;
  asio::post(impl_->ioc, [impl = impl_.get()] { impl->BeginStop(); });
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace relay
