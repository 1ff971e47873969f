#include "relay/hub.h"

namespace relay {

struct Hub::Connection {};
struct Hub::RoomInfo {};

Hub::Hub(HubOptions options, HubOutput& output, std::function<uint64_t()> random,
         std::function<void(const std::string&)> log)
    : options_(options), output_(output), random_(std::move(random)), log_(std::move(log)) {}

Hub::~Hub() = default;

bool Hub::Open(ConnectionId, const std::string&, const std::string&, uint64_t) { return false; }
void Hub::Receive(ConnectionId, std::span<const uint8_t>, uint64_t) {}
void Hub::Closed(ConnectionId, uint64_t) {}
void Hub::Tick(uint64_t) {}
void Hub::CloseAll(net::CloseReason, const std::string&) {}

}  // namespace relay
