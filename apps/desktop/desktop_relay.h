#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "shell/local_relay.h"

namespace relay {
class RelayServer;
}

// The relay inside the desktop game: relay::RelayServer on a thread of its own, listening on
// every address of this machine from the relay's own port or the next free one, for as long as
// the room this game hosts is open.
class DesktopRelay : public shell::LocalRelay {
 public:
  // How many ports from the relay's own are tried before hosting gives up.
  static constexpr int kPortsTried = 20;

  DesktopRelay();
  ~DesktopRelay() override;

  std::optional<uint16_t> Start(std::string* error) override;
  void Stop() override;
  std::string MachineAddress() const override;

 private:
  std::unique_ptr<relay::RelayServer> server_;
  uint16_t port_ = 0;
};
