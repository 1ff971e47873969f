/*
 * Implements the desktop WebSocket link on Boost.Beast. Every public call only posts work to the
 * link's own io_context, whose single thread resolves, connects, handshakes, reads and writes, and
 * passes results to the game through LinkEvents. A connection runs Resolve, Connect and Handshake,
 * then a Read loop that starts again after each binary frame. Outgoing frames wait in outbox_ and
 * go out one at a time, and a requested close is sent only once that queue drains. Finish is the
 * one way out: it sets done_, closes the socket, drops pending frames and queues a single closed
 * event, and every callback returns early once done_ is set.
 */
#include "backends/beast/beast_link.h"

#include "toolkit/link_events.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cctype>
#include <deque>
#include <thread>
#include <utility>

namespace toolkit::beast {
namespace {

namespace asio = boost::asio;
namespace bb = boost::beast;
namespace ws = boost::beast::websocket;
using tcp = asio::ip::tcp;

// An error as a player reads it: the system's words, starting small.
std::string Words(const bb::error_code& error) {
  std::string text = error.message();
  // Lowercases only the first letter so the system's message reads on after a colon; e.g.
  // "Connection refused" becomes "connection refused".
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

class BeastLink : public NetLink {
 public:
  BeastLink(std::string host, uint16_t port, std::string path, std::function<void()> wake)
      : host_(std::move(host)), port_(port), path_(std::move(path)), events_(std::move(wake)) {
    // Posted before the thread starts, so run() has work waiting and does not return at once.
    asio::post(ioc_, [this] { Resolve(); });
    thread_ = std::thread([this] { ioc_.run(); });
  }

  ~BeastLink() override {
    // No goodbye is waited for: the socket closes with the context, and the server sees a drop.
    asio::post(ioc_, [this] {
      bb::error_code ignored;
      bb::get_lowest_layer(ws_).socket().close(ignored);
      ioc_.stop();
    });
    // Waits until the posted close has stopped the context, so no handler runs while the members
    // are destroyed.
    thread_.join();
  }

  void Send(std::vector<uint8_t> frame) override {
    asio::post(ioc_, [this, frame = std::move(frame)]() mutable {
      if (done_ || closing_) return;
      queued_bytes_ += frame.size();
      outbox_.push_back(std::move(frame));
      // The frame over the limit is already queued when the check fails; Finish then clears the
      // whole queue.
      if (queued_bytes_ > kMaxQueuedBytes) {
        Finish(0, "the connection cannot keep up with what is sent");
        return;
      }
      // Before the handshake, frames only wait; Handshake writes them once the link is open.
      if (open_) Write();
    });
  }

  void Close(uint16_t code, const std::string& reason) override {
    asio::post(ioc_, [this, code, reason] {
      if (done_ || closing_) return;
      closing_ = true;
      close_code_ = code;
      // Cut to 123 bytes, the most a WebSocket close frame's reason may hold beside its 2-byte
      // code.
      close_reason_ = reason.substr(0, 123);
      if (!open_) {
        Finish(0, "closed before it opened");
        return;
      }
      // A write under way sends the close itself once the outbox empties.
      if (!writing_) SendClose();
    });
  }

  std::optional<LinkEvent> Poll() override { return events_.Poll(); }

 private:
  // Everything below runs on the network thread.

  void Push(LinkEvent event) { events_.Push(std::move(event)); }

  void Finish(uint16_t code, std::string words) {
    if (done_) return;
    done_ = true;
    open_ = false;
    resolver_.cancel();
    bb::error_code ignored;
    bb::get_lowest_layer(ws_).socket().close(ignored);
    outbox_.clear();
    events_.PushClosed(code, std::move(words));
  }

  std::string Where() const { return host_ + ":" + std::to_string(port_); }

  void Resolve() {
    if (done_) return;
    // Starts the deadline that the stream's connect and handshake run under; it is lifted once the
    // handshake succeeds.
    bb::get_lowest_layer(ws_).expires_after(std::chrono::seconds(kConnectTimeoutS));
    resolver_.async_resolve(host_, std::to_string(port_),
                            [this](bb::error_code error, tcp::resolver::results_type results) {
                              if (done_) return;
                              if (error) return Finish(0, "cannot find " + host_ + ": " + Words(error));
                              Connect(results);
                            });
  }

  void Connect(const tcp::resolver::results_type& results) {
    bb::get_lowest_layer(ws_).async_connect(
        results, [this](bb::error_code error, const tcp::endpoint&) {
          if (done_) return;
          // A timeout from the deadline set in Resolve gets its own words.
          if (error == bb::error::timeout) return Finish(0, "cannot reach " + Where() + ": no answer");
          if (error) return Finish(0, "cannot reach " + Where() + ": " + Words(error));
          Handshake();
        });
  }

  void Handshake() {
    // Turns off send batching, so small frames go out at once.
    bb::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
    ws_.set_option(ws::stream_base::decorator([](ws::request_type& request) {
      request.set(bb::http::field::user_agent, "vandrel");
    }));
    ws_.async_handshake(host_ + ":" + std::to_string(port_), path_, [this](bb::error_code error) {
      if (done_) return;
      if (error) return Finish(0, Where() + " refused the connection: " + Words(error));
      // From here the WebSocket keeps its own time: pings when silent, a drop when the other
      // side stays silent too.
      bb::get_lowest_layer(ws_).expires_never();
      ws::stream_base::timeout timeout{};
      timeout.handshake_timeout = std::chrono::seconds(kConnectTimeoutS);
      timeout.idle_timeout = std::chrono::seconds(kSilenceTimeoutS);
      timeout.keep_alive_pings = true;
      ws_.set_option(timeout);
      ws_.binary(true);
      // A message longer than kMaxFrameBytes ends the read with message_too_big, which Read
      // handles.
      ws_.read_message_max(kMaxFrameBytes);
      open_ = true;
      Push({LinkEvent::Type::kOpened, {}, 0, {}});
      Read();
      // Frames sent, or a close asked for, before the link opened are flushed now, with the close
      // after the frames.
      if (!outbox_.empty())
        Write();
      else if (closing_)
        SendClose();
    });
  }

  void Read() {
    ws_.async_read(buffer_, [this](bb::error_code error, size_t) {
      if (done_) return;
      if (error == ws::error::closed) {
        const ws::close_reason& why = ws_.reason();
        // A close with no reason text is told as "closed" when this side asked for it, and
        // otherwise as the server closing.
        std::string words = why.reason.empty() ? std::string(closing_ ? "closed" : "the server closed the connection")
                                               : std::string(why.reason.c_str());
        return Finish(static_cast<uint16_t>(why.code), std::move(words));
      }
      if (error == ws::error::message_too_big)
        return Finish(0, "the server sent a message too large to read");
      if (error == bb::error::timeout) return Finish(0, "the server went silent");
      if (error == asio::error::eof || error == bb::http::error::end_of_stream ||
          error == asio::error::connection_reset)
        return Finish(0, "the connection dropped");
      if (error) return Finish(0, "the connection dropped: " + Words(error));
      if (!ws_.got_binary()) {
        // The protocol speaks binary only.
        buffer_.consume(buffer_.size());
        Finish(0, "the server sent a text message");
        return;
      }
      const auto data = buffer_.data();
      const auto* bytes = static_cast<const uint8_t*>(data.data());
      LinkEvent event;
      event.type = LinkEvent::Type::kFrame;
      event.frame.assign(bytes, bytes + data.size());
      // Consumed after copying, so the next read starts on an empty buffer.
      buffer_.consume(buffer_.size());
      Push(std::move(event));
      // Only one read is ever outstanding; the next one starts after this frame is queued.
      Read();
    });
  }

  void Write() {
    // Only one async_write may be outstanding on a Beast stream, so writing_ guards the queue and
    // each completion starts the next.
    if (writing_ || outbox_.empty() || done_) return;
    writing_ = true;
    ws_.async_write(asio::buffer(outbox_.front()), [this](bb::error_code error, size_t) {
      writing_ = false;
      if (done_) return;
      if (error) return Finish(0, "the connection dropped: " + Words(error));
      // The byte count drops only once a frame is fully written, so the limit also counts the
      // frame being written.
      queued_bytes_ -= outbox_.front().size();
      outbox_.pop_front();
      if (!outbox_.empty())
        Write();
      else if (closing_)
        SendClose();
    });
  }

  void SendClose() {
    if (close_sent_ || done_) return;
    close_sent_ = true;
    ws::close_reason why(static_cast<ws::close_code>(close_code_));
    why.reason = close_reason_;
    // The read under way ends with `closed` once the server answers.
    ws_.async_close(why, [this](bb::error_code error) {
      if (done_) return;
      // A failed close still ends the link; a successful one leaves Read to see closed and finish.
      if (error) Finish(0, "closed");
    });
  }

  const std::string host_;
  const uint16_t port_;
  const std::string path_;

  asio::io_context ioc_;
  tcp::resolver resolver_{ioc_};
  ws::stream<bb::tcp_stream> ws_{ioc_};
  bb::flat_buffer buffer_;
  std::thread thread_;

  // The network thread's own.
  std::deque<std::vector<uint8_t>> outbox_;
  size_t queued_bytes_ = 0;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool close_sent_ = false;
  bool done_ = false;
  // 1000 is the WebSocket code for a normal closure.
  uint16_t close_code_ = 1000;
  std::string close_reason_;

  // Shared with the game's thread.
  LinkEvents events_;
};

}  // namespace

std::unique_ptr<NetLink> OpenLink(const std::string& host, uint16_t port, const std::string& path,
                                  std::function<void()> wake) {
  // The link begins connecting during construction; the caller then only sends, closes and polls.
  return std::make_unique<BeastLink>(host, port, path, std::move(wake));
}

}  // namespace toolkit::beast
