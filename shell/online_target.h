#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "model/server_address.h"
#include "net/room_code.h"

// Where a player goes online, as written on the command line or typed on the network panel:
// HOST:PORT for a server, HOST:PORT/CODE for a room on it, or a room's CODE alone on the server
// already set.
namespace shell {

struct RoomTarget {
  std::optional<ServerAddress> server;  // none: the server set in the settings
  net::RoomCode code{};
  friend bool operator==(const RoomTarget&, const RoomTarget&) = default;
};

// HOST:PORT/CODE, or CODE alone when allow_code_alone. Nothing, with the reason in words, for
// anything else.
std::optional<RoomTarget> ParseRoomTarget(std::string_view text, bool allow_code_alone,
                                          std::string* error);

}  // namespace shell
