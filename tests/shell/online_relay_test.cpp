// The game's real WebSocket client against a real relay on 127.0.0.1: the headless backend's
// link alone, then whole programs hosting and joining a room through the network panel. Every
// wait is bounded in real time (the network is real even where the game's clock is not), and
// the relay stops at the end of each test whatever happens.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "net/protocol.h"
#include "relay/server.h"
#include "shell/menu_test_driver.h"
#include "toolkit/net_link.h"

namespace {

using toolkit::LinkEvent;

// Generous: a loaded machine is slow, and a wait that ends early fails at once anyway.
constexpr auto kWait = std::chrono::seconds(10);

// A relay on 127.0.0.1 and a free port, on a thread of its own; stopped when it goes.
class LoopbackRelay {
 public:
  LoopbackRelay() {
    relay::ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.hub.creations_per_address_per_minute = 1000;
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
    server_ = std::make_unique<relay::RelayServer>(std::move(options));
    const relay::RelayServer::Started started = server_->Start();
    if (!started.error.empty()) ADD_FAILURE() << started.error;
    port_ = started.port;
    server_->RunOnThread();
  }
  ~LoopbackRelay() { Stop(); }
  void Stop() { server_->Stop(); }
  uint16_t port() const { return port_; }

 private:
  std::unique_ptr<relay::RelayServer> server_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits, bounded, until `done` holds, letting `step` hand on what the links brought.
bool WaitFor(toolkit::headless::HeadlessBackend& backend, const std::function<void()>& step,
             const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    backend.WaitForLinks(50);
    step();
  }
  return true;
}

// The link's events as they come, the backend's wake taken as the event loop takes it.
struct LinkWatch {
  toolkit::headless::HeadlessBackend& backend;
  toolkit::NetLink& link;
  std::vector<LinkEvent> events;

  void Step() {
    while (backend.WaitEvent(backend.NowMs())) {
    }
    while (std::optional<LinkEvent> event = link.Poll()) events.push_back(std::move(*event));
  }
  bool Has(LinkEvent::Type type) const {
    for (const LinkEvent& e : events)
      if (e.type == type) return true;
    return false;
  }
  const LinkEvent* Last(LinkEvent::Type type) const {
    const LinkEvent* found = nullptr;
    for (const LinkEvent& e : events)
      if (e.type == type) found = &e;
    return found;
  }
  std::vector<net::Message> Messages() const {
    std::vector<net::Message> messages;
    for (const LinkEvent& e : events) {
      if (e.type != LinkEvent::Type::kFrame) continue;
      net::Decoded decoded = net::Decode(e.frame);
      EXPECT_TRUE(decoded.message) << decoded.error;
      if (decoded.message) messages.push_back(*decoded.message);
    }
    return messages;
  }
  bool Wait(const std::function<bool()>& done) {
    return WaitFor(backend, [this] { Step(); }, done);
  }
};

class RealLink : public ::testing::Test {
 protected:
  // A link to the relay's "/room" with the hello and a room of `riders` asked for, sent before
  // it opened (they go once it has).
  std::unique_ptr<toolkit::NetLink> OpenRoom(LoopbackRelay& relay, uint8_t riders) {
    std::string error;
    std::unique_ptr<toolkit::NetLink> link =
        backend.OpenLink("127.0.0.1", relay.port(), "/room", &error);
    EXPECT_TRUE(link) << error;
    if (!link) return link;
    link->Send(net::Encode(net::Hello{}));
    link->Send(net::Encode(net::CreateRoom{riders}));
    return link;
  }

  toolkit::headless::HeadlessBackend backend{".", /*with_audio=*/false, /*with_display=*/false};
};

TEST_F(RealLink, OpensSendsReceivesAndClosesOnARealRelay) {
  LoopbackRelay relay;
  std::unique_ptr<toolkit::NetLink> link = OpenRoom(relay, 2);
  ASSERT_TRUE(link);
  LinkWatch watch{backend, *link, {}};
  ASSERT_TRUE(watch.Wait([&] { return !watch.Messages().empty(); }))
      << "no answer from the relay";
  ASSERT_EQ(watch.events.front().type, LinkEvent::Type::kOpened);
  const std::vector<net::Message> messages = watch.Messages();
  const auto* state = std::get_if<net::RoomState>(&messages.front());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->you, 0);
  EXPECT_EQ(state->seats.size(), 2u);

  link->Close(1000, "left");
  ASSERT_TRUE(watch.Wait([&] { return watch.Has(LinkEvent::Type::kClosed); }));
  EXPECT_EQ(watch.events.back().type, LinkEvent::Type::kClosed) << "closed is the last event";
  // Sending after the end does nothing, and nothing more comes.
  link->Send(net::Encode(net::Ready{}));
  watch.Step();
  EXPECT_EQ(watch.events.back().type, LinkEvent::Type::kClosed);
}

TEST_F(RealLink, ARelayShuttingDownClosesTheLinkWithItsReason) {
  LoopbackRelay relay;
  std::unique_ptr<toolkit::NetLink> link = OpenRoom(relay, 1);
  ASSERT_TRUE(link);
  LinkWatch watch{backend, *link, {}};
  ASSERT_TRUE(watch.Wait([&] { return !watch.Messages().empty(); }));
  relay.Stop();
  ASSERT_TRUE(watch.Wait([&] { return watch.Has(LinkEvent::Type::kClosed); }));
  const LinkEvent* closed = watch.Last(LinkEvent::Type::kClosed);
  EXPECT_EQ(closed->code, net::WebSocketCloseCode(net::CloseReason::kServerGone));
  const std::vector<net::Message> messages = watch.Messages();
  const auto* goodbye = std::get_if<net::Close>(&messages.back());
  ASSERT_NE(goodbye, nullptr) << "the relay says why before it closes";
  EXPECT_EQ(goodbye->reason, net::CloseReason::kServerGone);
}

TEST_F(RealLink, NothingListeningIsToldInWords) {
  uint16_t port = 0;
  {
    // A port that was free a moment ago and is again.
    LoopbackRelay relay;
    port = relay.port();
  }
  std::string error;
  std::unique_ptr<toolkit::NetLink> link = backend.OpenLink("127.0.0.1", port, "/room", &error);
  ASSERT_TRUE(link) << error;
  LinkWatch watch{backend, *link, {}};
  ASSERT_TRUE(watch.Wait([&] { return watch.Has(LinkEvent::Type::kClosed); }));
  ASSERT_EQ(watch.events.size(), 1u) << "it never opened";
  EXPECT_EQ(watch.events[0].reason.rfind("cannot reach 127.0.0.1:" + std::to_string(port) + ": ", 0), 0u)
      << watch.events[0].reason;
}

TEST_F(RealLink, AnUnknownHostIsToldInWords) {
  std::string error;
  std::unique_ptr<toolkit::NetLink> link = backend.OpenLink("no-such-host.invalid", 7405, "/room", &error);
  ASSERT_TRUE(link) << error;
  LinkWatch watch{backend, *link, {}};
  ASSERT_TRUE(watch.Wait([&] { return watch.Has(LinkEvent::Type::kClosed); }));
  EXPECT_EQ(watch.events.back().reason.rfind("cannot find no-such-host.invalid: ", 0), 0u)
      << watch.events.back().reason;
}

// Two whole programs, each on its own headless backend: one hosts on the relay from the
// command line's way in, the other types the code on its network panel and joins.
TEST(OnlineRelay, ARoomHostedOnOneProgramIsJoinedFromAnothersPanel) {
  LoopbackRelay relay;
  menu_testing::StartedProgram host;
  menu_testing::StartedProgram guest;
  // The relay drops a machine silent for 3 s of its own clock: the games' clocks keep up with
  // the real time that passes while they wait, so their heartbeats go as they would.
  auto last = std::chrono::steady_clock::now();
  auto both = [&] {
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    last += std::chrono::milliseconds(ms);
    host.program.RunFor(static_cast<uint64_t>(ms));
    guest.program.RunFor(static_cast<uint64_t>(ms));
  };
  auto wait = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      host.backend.WaitForLinks(20);
      guest.backend.WaitForLinks(20);
      both();
    }
    return true;
  };

  host.program.room_entrance.HostAt({"127.0.0.1", relay.port()}, 1);
  ASSERT_TRUE(wait([&] { return host.program.room_entrance.code().has_value(); }))
      << host.program.room_entrance.status();
  const std::string code = net::ToString(*host.program.room_entrance.code());
  EXPECT_EQ(host.program.network_panel.SideCode.Text(), code);

  guest.ClickItem(guest.form2().items, Form2::kOptionsItem);
  guest.ClickItem(guest.form4().items, Form4::kNetworkItem);
  guest.ClickItem(guest.program.network_panel.items, NetworkPanel::kJoinItem);
  for (char c : "127.0.0.1:" + std::to_string(relay.port()) + "/" + code) guest.KeyPress(c);
  guest.KeyPress(13);
  ASSERT_TRUE(wait([&] {
    const auto& state = host.program.online_room.State();
    return guest.program.room_entrance.code().has_value() && state && state->seats.size() == 2;
  })) << guest.program.room_entrance.status();
  EXPECT_EQ(net::ToString(*guest.program.room_entrance.code()), code);
  EXPECT_EQ(guest.program.online_room.State()->you, 1);
  EXPECT_GT(guest.program.online_connection.BytesReceived(), 0u);

  // The host leaves: the guest stays in the room, which it now hosts.
  host.program.room_entrance.Leave();
  ASSERT_TRUE(wait([&] {
    const auto& state = guest.program.online_room.State();
    return state && state->seats.size() == 1;
  }));
  // The relay goes: the guest is told.
  relay.Stop();
  ASSERT_TRUE(wait([&] {
    return guest.program.room_entrance.phase() == shell::RoomEntrance::Phase::kOutside;
  }));
  EXPECT_FALSE(guest.program.online_room.InRoom());
  EXPECT_FALSE(guest.program.network_panel.SideCode.Visible());
}

}  // namespace
