#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/server_address.h"
#include "net/room_code.h"

// Going online from the command line:
//   --server HOST:PORT      keep this server for online games (--server none: keep none)
//   --host HOST:PORT        host a room on that server
//   --join HOST:PORT/CODE   join that room
//   --watch HOST:PORT/CODE  watch that room
// each at most once, and at most one of --host, --join and --watch.
namespace shell {

struct OnlineStart {
  enum class Kind { kHost, kJoin, kWatch };
  Kind kind = Kind::kHost;
  ServerAddress server;
  net::RoomCode code{'A', 'A', 'A', 'A'};  // to join or watch
  friend bool operator==(const OnlineStart&, const OnlineStart&) = default;
};

struct OnlineArguments {
  // The server to keep: an address, or empty for none. Nothing: the one kept stays.
  std::optional<std::string> server;
  std::optional<OnlineStart> start;
  friend bool operator==(const OnlineArguments&, const OnlineArguments&) = default;
};

struct ParsedOnlineArguments {
  std::optional<OnlineArguments> arguments;
  std::string error;  // why they are refused, in words
};

// The page's address going online, as the browser edition's command line: ?room=CODE joins
// that room and ?watch=CODE watches it, on the relay that served the page. room, watch: the
// values the address gives (decoded), if any; server: the page's relay, none for a page no relay
// served. Nothing asked: arguments without a start. Refused: why, in words fit to show a player.
ParsedOnlineArguments ParsePageRoom(std::optional<std::string_view> room,
                                    std::optional<std::string_view> watch,
                                    const std::optional<ServerAddress>& server);

// Whether an argument is one of the four.
bool IsOnlineFlag(std::string_view argument);
// The whole command line after the program's name, which must be online arguments alone.
ParsedOnlineArguments ParseOnlineArguments(std::span<const std::string_view> arguments);

}  // namespace shell
