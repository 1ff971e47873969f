#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/net_link.h"

namespace toolkit {

// A link's events on their way to the game: pushed where the connection lives (a network
// thread, or the browser's callbacks), polled from the game's thread. The first event pushed
// after the queue ran empty wakes the game; it then polls until nothing is left, so one wake
// serves every event behind it.
class LinkEvents {
 public:
  explicit LinkEvents(std::function<void()> wake) : wake_(std::move(wake)) {}

  void Push(LinkEvent event) {
    bool was_empty;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      was_empty = events_.empty();
      events_.push_back(std::move(event));
    }
    if (was_empty && wake_) wake_();
  }

  void PushClosed(uint16_t code, std::string words) {
    LinkEvent event;
    event.type = LinkEvent::Type::kClosed;
    event.code = code;
    event.reason = std::move(words);
    Push(std::move(event));
  }

  std::optional<LinkEvent> Poll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (events_.empty()) return std::nullopt;
    LinkEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

 private:
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::deque<LinkEvent> events_;
};

}  // namespace toolkit
