#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/server_address.h"
#include "net/protocol.h"
#include "toolkit/backend.h"
#include "toolkit/net_link.h"

// The game's one connection to a relay, as the room session hears it: the link's frames decoded
// into net::Messages, the session's messages encoded onto the link. A frame the decoder refuses
// closes the link, and the session is told why in words, as it is when the link drops or the
// relay closes it (in the relay's own words, when it sent a close message first). No socket is seen here: the backend opens the link, and the event loop says
// when it has events (Poll).
class OnlineConnection {
 public:
  using SendFn = std::function<void(const net::Message&)>;

  // Who hears the connection: its opening (with the function that sends on it), each message,
  // and its end, in words (empty when the listener sent the close message itself). After
  // `closed` nothing more is heard.
  struct Listener {
    std::function<void(SendFn send)> opened;
    std::function<void(const net::Message&)> received;
    std::function<void(const std::string& why)> closed;
  };

  explicit OnlineConnection(toolkit::Backend& backend) : backend_(backend) {}
  OnlineConnection(const OnlineConnection&) = delete;
  OnlineConnection& operator=(const OnlineConnection&) = delete;

  // Connects to the relay at address, on path ("/room", "/room/CODE"); a connection still open
  // is dropped first, its listener unheard. False, with the reason, when the backend cannot go
  // online; otherwise the listener hears `opened`, or `closed` with why it could not.
  bool Open(const ServerAddress& address, const std::string& path, Listener listener,
            std::string* error);
  // Leaves: the link closes normally after what was sent, and the listener hears nothing more.
  void Close();
  // Hands on everything the link has: the event loop calls it when the link woke it.
  void Poll();

  // A connection is open or opening (one being left is not).
  bool Active() const { return link_ != nullptr && !leaving_; }
  bool Opened() const { return opened_; }
  const ServerAddress& address() const { return address_; }
  // Bytes of frames sent and received on the links so far (measurements).
  uint64_t BytesSent() const { return bytes_sent_; }
  uint64_t BytesReceived() const { return bytes_received_; }

 private:
  void Send(uint64_t generation, const net::Message& message);
  // Ends the connection and tells the listener why.
  void Lost(const std::string& why);

  toolkit::Backend& backend_;
  std::unique_ptr<toolkit::NetLink> link_;
  Listener listener_;
  ServerAddress address_;
  // Each Open starts a new generation; a send function of an older one sends nothing.
  uint64_t generation_ = 0;
  bool opened_ = false;
  bool leaving_ = false;  // Close was called: the link says its goodbye unheard
  // The relay's own close message, when it sent one before closing: its words are the reason.
  std::string relay_said_;
  uint64_t bytes_sent_ = 0;
  uint64_t bytes_received_ = 0;
};
