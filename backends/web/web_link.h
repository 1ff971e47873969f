#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/net_link.h"

namespace toolkit::web {

// The browser's WebSocket as the game's link (emscripten/websocket.h): ws:// from a page served
// over http, wss:// from one over https, as the browser allows. Its events come while the game
// waits (the browser runs them between the game's turns) and are queued; wake is called when the
// queue was empty.
std::unique_ptr<NetLink> OpenWebLink(const std::string& host, uint16_t port,
                                     const std::string& path, std::function<void()> wake,
                                     std::string* error);

}  // namespace toolkit::web
