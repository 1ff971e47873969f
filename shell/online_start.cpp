/*
 * Turns the online flags of the command line, and a page address's room or watch value, into
 * OnlineArguments, or into a refusal worded for the player. ParseOnlineArguments reads the
 * arguments as flag and value pairs and keeps at most one server and at most one start. The --host
 * value goes through ParseServerAddress, and the --join and --watch values go through
 * ParseRoomTarget, which must find a server in them. ParsePageRoom builds the same start from a
 * page, with the server taken from the relay that served it.
 */
#include "shell/online_start.h"

#include <algorithm>

#include "shell/online_target.h"

namespace shell {

namespace {

// The four flags IsOnlineFlag knows; each takes exactly one value after it.
constexpr std::string_view kServer = "--server";
constexpr std::string_view kHost = "--host";
constexpr std::string_view kJoin = "--join";
constexpr std::string_view kWatch = "--watch";
// What --server takes to keep no server.
constexpr std::string_view kNoServer = "none";

// A refusal: no arguments, only the reason.
ParsedOnlineArguments Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

// A value from a link, to be quoted to the player: short and plain, else not quoted at all.
constexpr size_t kMaxQuoted = 8;
// A value is quoted only when it has one to eight characters, each visible ASCII other than space;
// anything else yields "", so the message simply reads without it.
std::string Quoted(std::string_view value) {
  const bool plain = !value.empty() && value.size() <= kMaxQuoted &&
                     std::all_of(value.begin(), value.end(), [](char c) { return c > 32 && c < 127; });
  return plain ? " '" + std::string(value) + "'" : "";
}

}  // namespace

ParsedOnlineArguments ParsePageRoom(std::optional<std::string_view> room,
                                    std::optional<std::string_view> watch,
                                    const std::optional<ServerAddress>& server) {
  // Nothing asked is no error: no start and no server, so the server kept stays.
  if (!room && !watch) return {OnlineArguments{}, ""};
  // Both given is refused even when each value would be a good code.
  if (room && watch) return Refuse("The link both joins and watches a room: it may do only one");
  const std::string_view value = room ? *room : *watch;
  const std::optional<net::RoomCode> code = net::ParseRoomCode(value);
  // A bad code is refused before the server is looked at, so a page no relay served still reports
  // the bad code.
  if (!code) {
    return Refuse("The link's room code" + Quoted(value) + " is not " +
                  std::to_string(net::kRoomCodeLength) + " letters of " +
                  std::string(net::kRoomCodeLetters));
  }
  // The code is good but there is nowhere to send it; the message names the code so the player can
  // join by hand.
  if (!server) return Refuse("No relay served this page: join room " + net::ToString(*code) + " by its server");
  OnlineStart start;
  // The page never sets a server to keep, only the start's own server.
  start.kind = room ? OnlineStart::Kind::kJoin : OnlineStart::Kind::kWatch;
  start.server = *server;
  start.code = *code;
  OnlineArguments arguments;
  arguments.start = start;
  return {arguments, ""};
}

bool IsOnlineFlag(std::string_view argument) {
  return argument == kServer || argument == kHost || argument == kJoin || argument == kWatch;
}

ParsedOnlineArguments ParseOnlineArguments(std::span<const std::string_view> arguments) {
  OnlineArguments parsed;
  // Steps two at a time: arguments[i] must be a flag and arguments[i + 1] its value, so
  // {"--server", "none", "--join", "H:P/CODE"} is read as two pairs.
  for (size_t i = 0; i < arguments.size(); i += 2) {
    const std::string_view flag = arguments[i];
    if (!IsOnlineFlag(flag))
      return Refuse("'" + std::string(flag) + "' cannot go with --server, --host, --join or --watch");
    const std::string wanted = flag == kServer || flag == kHost ? "HOST:PORT" : "HOST:PORT/CODE";
    // A last flag with no value after it.
    if (i + 1 >= arguments.size()) return Refuse(std::string(flag) + " needs " + wanted);
    const std::string_view value = arguments[i + 1];
    std::string error;
    if (flag == kServer) {
      // For none, parsed.server holds an empty string, so any second --server is refused, none
      // included.
      if (parsed.server) return Refuse("--server is given twice");
      // None is kept as an empty string, which differs from nothing (keep the server already
      // kept).
      if (value == kNoServer) {
        parsed.server = std::string();
        continue;
      }
      // Parsed only to check it; the text as given is what is kept.
      if (!ParseServerAddress(value, &error))
        return Refuse("--server " + std::string(value) + ": " + error);
      parsed.server = std::string(value);
      continue;
    }
    // A second start is refused whether it repeats the same flag or names another.
    if (parsed.start) return Refuse("only one of --host, --join and --watch may be given");
    OnlineStart start;
    if (flag == kHost) {
      const std::optional<ServerAddress> server = ParseServerAddress(value, &error);
      if (!server) return Refuse("--host " + std::string(value) + ": " + error);
      start.server = *server;
    } else {
      const std::optional<RoomTarget> target =
          ParseRoomTarget(value, /*allow_code_alone=*/false, &error);
      if (!target) return Refuse(std::string(flag) + " " + std::string(value) + ": " + error);
      start.kind = flag == kJoin ? OnlineStart::Kind::kJoin : OnlineStart::Kind::kWatch;
      start.server = *target->server;
      start.code = target->code;
    }
    parsed.start = start;
  }
  return {parsed, ""};
}

}  // namespace shell
