// The relay's hub driven by arbitrary scripts of connections opening, sending frames, going
// quiet and being lost, on a manual clock. Whatever comes, it never crashes, every frame it sends
// is one the decoder reads, every close has a printable reason, and a connection it has let go
// (closed, or lost by the transport) is never sent anything again nor closed twice.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "relay/hub.h"

namespace {

class CheckedOutput : public relay::HubOutput {
 public:
  void Send(relay::ConnectionId to, std::span<const uint8_t> frame) override {
    if (!open.count(to)) std::abort();
    const net::Decoded decoded = net::Decode(frame);
    if (!decoded.message) std::abort();
    if (const auto* state = std::get_if<net::RoomState>(&*decoded.message)) code = state->code;
  }
  void Close(relay::ConnectionId who, net::CloseReason, const std::string& text) override {
    if (!open.erase(who)) std::abort();
    if (text.size() > net::kMaxReasonChars) std::abort();
    for (char c : text)
      if (c < 32 || c > 126) std::abort();
  }
  std::set<relay::ConnectionId> open;
  std::optional<net::RoomCode> code;  // the last room anyone was told of
};

}  // namespace

// The script, a step at a time: an operation byte, then its arguments.
//   0 c     opens connection c on "/room"           1 c     opens c on the last room's path
//   2 c n … c sends the next n bytes as a frame     3 c r   c says hello and joins the last room
//   4 lo hi time passes (ms), then a tick           5 c     the transport loses c
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckedOutput out;
  uint64_t draws = 0;
  relay::HubOptions options;
  options.max_rooms = 4;
  options.max_connections_per_address = 6;
  relay::Hub hub(options, out, [&draws] { return 0x9E3779B97F4A7C15ull * ++draws; },
                 [](const std::string&) {});
  uint64_t now = 1'000'000;
  // Connection numbers are never reused, as the server's are not: each open takes a new one.
  std::map<uint8_t, relay::ConnectionId> ids;
  relay::ConnectionId next = 1;
  size_t at = 0;
  auto byte = [&]() -> std::optional<uint8_t> {
    if (at >= size) return std::nullopt;
    return data[at++];
  };
  auto id_of = [&](uint8_t c) { return ids.count(c % 8) ? ids[c % 8] : 0; };
  auto open = [&](uint8_t c, const std::string& path) {
    const relay::ConnectionId id = next++;
    ids[c % 8] = id;
    out.open.insert(id);
    const bool opened = hub.Open(id, "10.0.0." + std::to_string(c % 3), path, now);
    if (opened != (out.open.count(id) == 1)) std::abort();  // refused means closed
  };
  auto send = [&](relay::ConnectionId id, std::span<const uint8_t> frame) {
    hub.Receive(id, frame, now);
    // Some frames are read alone, others with the next ones (their inputs wait for a flush).
    if (frame.size() % 2) hub.Flush();
  };
  while (const auto op = byte()) {
    const auto c = byte();
    if (!c) break;
    switch (*op % 6) {
      case 0:
        open(*c, "/room");
        break;
      case 1:
        open(*c, out.code ? "/room/" + net::ToString(*out.code) : "/room/ABCD");
        break;
      case 2: {
        const auto n = byte();
        if (!n) break;
        const size_t length = std::min<size_t>(*n, size - at);
        send(id_of(*c), {data + at, length});
        at += length;
        break;
      }
      case 3: {
        const auto riders = byte();
        if (!riders || !out.code) break;
        open(*c, "/room/" + net::ToString(*out.code));
        const relay::ConnectionId id = ids[*c % 8];
        send(id, net::Encode(net::Hello{.role = *riders % 5 ? net::Role::kPlayer
                                                            : net::Role::kSpectator}));
        send(id, net::Encode(net::JoinRoom{*out.code, static_cast<uint8_t>(*riders % 5)}));
        break;
      }
      case 4: {
        const auto high = byte();
        if (!high) break;
        now += (uint64_t{*c} | uint64_t{*high} << 8) * 1000;
        hub.Tick(now);
        break;
      }
      case 5: {
        const relay::ConnectionId id = id_of(*c);
        out.open.erase(id);
        hub.Closed(id, now);
        break;
      }
    }
    if (hub.connection_count() > out.open.size()) std::abort();
  }
  hub.CloseAll(net::CloseReason::kServerGone, "the relay shuts down");
  if (!out.open.empty() || hub.connection_count() != 0 || hub.room_count() != 0) std::abort();
  return 0;
}
