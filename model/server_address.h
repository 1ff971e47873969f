#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a relay listens, as a player writes it: HOST:PORT. The host is a name or an IPv4 address
// (letters, digits, dots and hyphens), or an IPv6 address in brackets; the port 1 to 65535.
struct ServerAddress {
  std::string host;  // as written, without the brackets of an IPv6 address
  uint16_t port = 0;
  friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// The relay's own port, and the first one tried by a game that hosts its rooms itself.
inline constexpr uint16_t kDefaultRelayPort = 7405;
// The longest address kept in the settings file.
inline constexpr size_t kMaxServerAddressChars = 126;

// The address in text, or nothing with the reason in words.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error = nullptr);
// HOST:PORT again, IPv6 hosts in brackets.
std::string ToString(const ServerAddress& address);
