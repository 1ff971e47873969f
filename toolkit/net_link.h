#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// What a link has to tell the game, in the order it happened.
struct LinkEvent {
  enum class Type {
    kOpened,  // the WebSocket handshake is done: frames may flow
    kFrame,   // one binary message from the other side
    kClosed,  // the last event of a link: it closed, dropped or never opened
  };
  Type type = Type::kOpened;
  std::vector<uint8_t> frame;  // kFrame
  // kClosed: the WebSocket close code the other side gave (0 when there was none: the
  // connection failed, dropped, or this side closed it), and what happened in words.
  uint16_t code = 0;
  std::string reason;
};

// One WebSocket connection of binary frames, opened by the backend (Backend::OpenLink). Its
// calls come from the game's one thread and never block: frames to send are queued, and what
// arrives is polled. Whenever events are waiting the backend wakes the event loop with a
// LinkActivity input event, after which the game polls until there is nothing left.
class NetLink {
 public:
  // Closes the connection if it is still open, without waiting for the other side.
  virtual ~NetLink() = default;

  // Queues one binary frame. Frames sent before the link opened go once it has; after it closed
  // they are dropped.
  virtual void Send(std::vector<uint8_t> frame) = 0;
  // Sends the WebSocket close (code 1000 and up, reason at most 123 bytes) after the frames
  // queued before it. A kClosed event follows once the connection is down.
  virtual void Close(uint16_t code, const std::string& reason) = 0;
  // The next event, or nothing for now.
  virtual std::optional<LinkEvent> Poll() = 0;
};

}  // namespace toolkit
