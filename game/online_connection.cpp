#include "game/online_connection.h"

#include <utility>
#include <variant>

namespace {

// The WebSocket close this side sends when it leaves, and when it refuses the relay's frame.
constexpr uint16_t kNormalClose = 1000;
constexpr uint16_t kProtocolError = 1002;

// A relay's close message without words, said in words.
std::string ReasonWords(net::CloseReason reason) {
  switch (reason) {
    case net::CloseReason::kNormal: return "closed";
    case net::CloseReason::kVersion: return "another protocol version";
    case net::CloseReason::kMalformed: return "a message it could not read";
    case net::CloseReason::kNotAllowed: return "a message not this game's to send";
    case net::CloseReason::kFlood: return "too many messages";
    case net::CloseReason::kRoomFull: return "the room is full";
    case net::CloseReason::kNoSuchRoom: return "no such room";
    case net::CloseReason::kTooMany: return "too many rooms or connections";
    case net::CloseReason::kServerGone: return "the server shuts down";
    case net::CloseReason::kIdle: return "silent too long";
  }
  return "closed";
}

}  // namespace

bool OnlineConnection::Open(const ServerAddress& address, const std::string& path,
                            Listener listener, std::string* error) {
  link_.reset();
  ++generation_;
  opened_ = false;
  leaving_ = false;
  relay_said_.clear();
  address_ = address;
  listener_ = {};
  link_ = backend_.OpenLink(address.host, address.port, path, error);
  if (link_ == nullptr) return false;
  listener_ = std::move(listener);
  return true;
}

void OnlineConnection::Close() {
  if (link_ == nullptr || leaving_) return;
  link_->Close(kNormalClose, "left");
  // The link is kept until its goodbye is done (Poll drops it then), or the next Open.
  leaving_ = true;
  opened_ = false;
  listener_ = {};
  ++generation_;
}

void OnlineConnection::Send(uint64_t generation, const net::Message& message) {
  if (generation != generation_ || link_ == nullptr) return;
  std::vector<uint8_t> frame = net::Encode(message);
  bytes_sent_ += frame.size();
  link_->Send(std::move(frame));
  // A close message is a connection's last: the WebSocket close follows it, and the connection
  // is left; its listener hears `closed` with no reason, at once.
  if (const auto* close = std::get_if<net::Close>(&message)) {
    link_->Close(net::WebSocketCloseCode(close->reason), close->text);
    leaving_ = true;
    opened_ = false;
    Listener listener = std::move(listener_);
    listener_ = {};
    ++generation_;
    if (listener.closed) listener.closed("");
  }
}

void OnlineConnection::Lost(const std::string& why) {
  // A refused frame's close is on its way; the link goes with it.
  link_.reset();
  opened_ = false;
  Listener listener = std::move(listener_);
  listener_ = {};
  ++generation_;
  if (listener.closed) listener.closed(why);
}

void OnlineConnection::Poll() {
  while (link_ != nullptr) {
    std::optional<toolkit::LinkEvent> event = link_->Poll();
    if (!event) return;
    if (leaving_) {
      // The goodbye of a connection left: nobody hears it, and its end drops the link.
      if (event->type == toolkit::LinkEvent::Type::kClosed) {
        link_.reset();
        leaving_ = false;
      }
      continue;
    }
    const uint64_t generation = generation_;
    switch (event->type) {
      case toolkit::LinkEvent::Type::kOpened:
        opened_ = true;
        if (listener_.opened)
          listener_.opened([this, generation](const net::Message& m) { Send(generation, m); });
        break;
      case toolkit::LinkEvent::Type::kFrame: {
        bytes_received_ += event->frame.size();
        net::Decoded decoded = net::Decode(event->frame);
        if (!decoded.message) {
          link_->Close(kProtocolError, "malformed");
          Lost("the server sent a message this game cannot read (" + decoded.error + ")");
          break;
        }
        if (const auto* close = std::get_if<net::Close>(&*decoded.message))
          relay_said_ = close->text.empty() ? ReasonWords(close->reason) : close->text;
        if (listener_.received) listener_.received(*decoded.message);
        break;
      }
      case toolkit::LinkEvent::Type::kClosed:
        // The relay's own words say it best, when it said any.
        Lost(!relay_said_.empty() ? relay_said_ : event->reason);
        break;
    }
  }
}
