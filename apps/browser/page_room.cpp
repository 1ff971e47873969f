/*
 * Reads ?room= and ?watch= from the page's address and turns them into the program's startup room,
 * or into a refusal that is both printed and recorded for the program. It also routes the network
 * panel's invite to the page's copy-link function.
 */
#include "apps/browser/page_room.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "apps/browser/page_glue.h"
#include "shell/online_start.h"
#include "shell/program.h"

namespace web {
namespace {

// The value of ?name= in the page's address, if it has one.
std::optional<std::string> Query(const char* name) {
  // The glue's answer is malloc'd, so std::free releases it on every path.
  const std::unique_ptr<char, decltype(&std::free)> value(vandrel_page_query(name), &std::free);
  if (!value) return std::nullopt;
  return std::string(value.get());
}

}  // namespace

void TakePageRoom(Program& program, const std::optional<ServerAddress>& server) {
  const std::optional<std::string> room = Query("room");
  const std::optional<std::string> watch = Query("watch");
  const shell::ParsedOnlineArguments parsed = shell::ParsePageRoom(room, watch, server);
  if (!parsed.arguments) {
    std::cerr << "vandrel: " << parsed.error << "\n";
    program.online_refused_on_start = parsed.error;
  } else {
    program.online_on_start = parsed.arguments->start;
  }
  program.network_panel.invite = [](const net::RoomCode& code) {
    vandrel_page_copy_invite(net::ToString(code).c_str());
  };
}

}  // namespace web
