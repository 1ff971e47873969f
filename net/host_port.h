#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// HOST:PORT as a server's operator or a test tool writes it on a command line: ADDR:PORT or
// [IPV6]:PORT, the port 0 to 65535 (0: any free one, where a listener asks). The host is not
// looked up here. The game's own settings keep addresses stricter (model/server_address.h).
struct HostPort {
  std::string host;  // an IPv6 address without its brackets
  uint16_t port = 0;
};

inline std::optional<HostPort> ParseHostPort(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string_view digits = text.substr(colon + 1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (host.empty() || digits.empty() || error != std::errc() ||
      end != digits.data() + digits.size() || port > 65535)
    return std::nullopt;
  return HostPort{std::string(host), static_cast<uint16_t>(port)};
}

}  // namespace net
