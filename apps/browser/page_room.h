#pragma once
#include <optional>

#include "model/server_address.h"

class Program;

// The page and online rooms: a page opened with ?room=CODE joins that room on the relay that
// served it, ?watch=CODE watches it (once the startup is over, as the desktop's --join and
// --watch); a room the page hosts there can be handed out as a link to the page with ?room=CODE.
namespace web {

// Before the program starts: reads the page's address for a room to go into, refusing a bad one
// in words on the network panel, and offers "Copy invite link". server: the relay that served
// the page, if one did.
void TakePageRoom(Program& program, const std::optional<ServerAddress>& server);

}  // namespace web
