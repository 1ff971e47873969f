#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A relay run inside this game, for the rooms it hosts while no server is set: others on the
// local network join it by this machine's address and the room's code. The desktop game has one;
// the browser cannot listen, and has none.
namespace shell {

class LocalRelay {
 public:
  virtual ~LocalRelay() = default;
  // Starts listening, unless it already does: on the relay's own port or the next free one. Its
  // port, or nothing with the reason in words.
  virtual std::optional<uint16_t> Start(std::string* error) = 0;
  // Stops it; the rooms in it close, their machines told the server is gone.
  virtual void Stop() = 0;
  // The address others reach this machine by (its first network address that is not a
  // loopback one), without the port; empty when it has none.
  virtual std::string MachineAddress() const = 0;
};

}  // namespace shell
