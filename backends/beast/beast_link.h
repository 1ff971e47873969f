#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/net_link.h"

// The desktop's WebSocket client, shared by the SDL and headless backends: one network thread
// per link does all its I/O, queues what arrives and wakes the game's loop; the game's thread
// only queues and polls. Boost.Beast stays inside its one source file.
namespace toolkit::beast {

// The largest frame a link reads; a larger one closes it (the protocol's largest is far smaller).
inline constexpr size_t kMaxFrameBytes = 64 * 1024;
// Frames queued to send and not yet written past this many bytes: the connection cannot keep up,
// and the link closes rather than grow without end.
inline constexpr size_t kMaxQueuedBytes = 1 << 20;
// How long resolving, connecting and the handshake may take together, and how long a connection
// may stay silent (pings are sent at half of it) before it counts as dropped.
inline constexpr int kConnectTimeoutS = 10;
inline constexpr int kSilenceTimeoutS = 10;

// Starts connecting to ws://host:port/path at once. wake is called from the network thread
// whenever an event is queued for a game that has polled everything before it; it must be safe
// to call from any thread.
std::unique_ptr<NetLink> OpenLink(const std::string& host, uint16_t port, const std::string& path,
                                  std::function<void()> wake);

}  // namespace toolkit::beast
