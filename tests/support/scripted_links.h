#pragma once
// Links a test opens in place of real ones: each remembers where it was opened, what the game
// sent and how it was closed, and the test says what arrives (opened, frames, closed), which
// wakes the game's loop as a real link's network thread does.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "net/protocol.h"
#include "toolkit/net_link.h"

namespace testing_support {

class ScriptedLinks {
 public:
  struct Link {
    std::string host;
    uint16_t port = 0;
    std::string path;
    std::vector<net::Message> sent;  // decoded, in order
    std::optional<uint16_t> close_code;  // set once the game closed it
    bool destroyed = false;
    std::deque<toolkit::LinkEvent> events;
  };

  explicit ScriptedLinks(toolkit::headless::HeadlessBackend& backend) : backend_(backend) {
    backend_.SetLinkOpener([this](const std::string& host, uint16_t port, const std::string& path,
                                  std::string* error) -> std::unique_ptr<toolkit::NetLink> {
      if (refuse) {
        if (error != nullptr) *error = "scripted refusal";
        return nullptr;
      }
      auto link = std::make_shared<Link>();
      link->host = host;
      link->port = port;
      link->path = path;
      links_.push_back(link);
      return std::make_unique<Handle>(link);
    });
  }
  ~ScriptedLinks() { backend_.SetLinkOpener({}); }

  // The backend cannot open links at all.
  bool refuse = false;

  size_t count() const { return links_.size(); }
  Link& last() { return *links_.back(); }
  Link& at(size_t i) { return *links_.at(i); }

  void Opened(Link& link) { Push(link, {toolkit::LinkEvent::Type::kOpened, {}, 0, {}}); }
  void Arrives(Link& link, const net::Message& message) { ArrivesBytes(link, net::Encode(message)); }
  void ArrivesBytes(Link& link, std::vector<uint8_t> frame) {
    Push(link, {toolkit::LinkEvent::Type::kFrame, std::move(frame), 0, {}});
  }
  void Closed(Link& link, uint16_t code, std::string words) {
    Push(link, {toolkit::LinkEvent::Type::kClosed, {}, code, std::move(words)});
  }

 private:
  class Handle : public toolkit::NetLink {
   public:
    explicit Handle(std::shared_ptr<Link> link) : link_(std::move(link)) {}
    ~Handle() override { link_->destroyed = true; }
    void Send(std::vector<uint8_t> frame) override {
      net::Decoded decoded = net::Decode(frame);
      EXPECT_TRUE(decoded.message) << "the game sent a frame it cannot read: " << decoded.error;
      if (decoded.message) link_->sent.push_back(*decoded.message);
    }
    void Close(uint16_t code, const std::string&) override {
      if (!link_->close_code) link_->close_code = code;
    }
    std::optional<toolkit::LinkEvent> Poll() override {
      if (link_->events.empty()) return std::nullopt;
      toolkit::LinkEvent event = std::move(link_->events.front());
      link_->events.pop_front();
      return event;
    }

   private:
    std::shared_ptr<Link> link_;
  };

  void Push(Link& link, toolkit::LinkEvent event) {
    link.events.push_back(std::move(event));
    backend_.WakeForLinks();
  }

  toolkit::headless::HeadlessBackend& backend_;
  std::vector<std::shared_ptr<Link>> links_;
};

}  // namespace testing_support
