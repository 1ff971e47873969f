/*
 * Parses and prints relay addresses written as HOST:PORT. ParseServerAddress takes either a
 * bracketed IPv6 host or the text before the first colon, checks the host's characters, and hands
 * what follows to ParsePort. Each failure writes its reason through the optional error pointer and
 * yields nothing. ToString rebuilds the text and brackets any host that contains a colon.
 */
#include "model/server_address.h"

#include <cctype>

namespace {

// The reason is written only when the caller passed somewhere to put it. Returning false lets a
// check return this call directly.
bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

bool IsIpv6Char(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

bool ParsePort(std::string_view text, uint16_t* port, std::string* error) {
  if (text.empty()) return Fail(error, "no port after the ':'");
  // More than five digits cannot be 65535 or less, and the check also keeps value from overflowing
  // in the loop.
  if (text.size() > 5) return Fail(error, "the port " + std::string(text) + " is not 1 to 65535");
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return Fail(error, "the port " + std::string(text) + " is not a number");
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  // Zero is refused, so "0" or "00" fails here.
  if (value < 1 || value > 65535)
    return Fail(error, "the port " + std::string(text) + " is not 1 to 65535");
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string* error) {
  if (text.empty()) {
    Fail(error, "no address given (HOST:PORT)");
    return std::nullopt;
  }
  if (text.size() > kMaxServerAddressChars) {
    Fail(error, "the address is longer than " + std::to_string(kMaxServerAddressChars) +
                    " characters");
    return std::nullopt;
  }
  ServerAddress address;
  std::string_view rest;
  // The host ends at the first ']': "[::1]:80" gives host "::1" and rest ":80".
  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) {
      Fail(error, "an IPv6 address is missing its ']'");
      return std::nullopt;
    }
    const std::string_view host = text.substr(1, close - 1);
    if (host.empty() || host.find(':') == std::string_view::npos) {
      Fail(error, "'" + std::string(host) + "' is not an IPv6 address");
      return std::nullopt;
    }
    for (char c : host) {
      if (!IsIpv6Char(c)) {
        Fail(error, "'" + std::string(host) + "' is not an IPv6 address");
        return std::nullopt;
      }
    }
    address.host = std::string(host);
    rest = text.substr(close + 1);
  } else {
    // The first colon ends the host, so an unbracketed "::1:80" leaves an empty host and fails
    // below.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      Fail(error, "'" + std::string(text) + "' has no port (HOST:PORT)");
      return std::nullopt;
    }
    const std::string_view host = text.substr(0, colon);
    if (host.empty()) {
      Fail(error, "no host before the ':'");
      return std::nullopt;
    }
    for (char c : host) {
      if (!IsNameChar(c)) {
        Fail(error, "'" + std::string(host) + "' is not a host name or address");
        return std::nullopt;
      }
    }
    if (host.front() == '-' || host.front() == '.') {
      Fail(error, "'" + std::string(host) + "' is not a host name or address");
      return std::nullopt;
    }
    address.host = std::string(host);
    // rest keeps its colon so both branches share the port check below; after ']' it may be empty
    // or start with some other character.
    rest = text.substr(colon);
  }
  if (rest.empty() || rest.front() != ':') {
    Fail(error, "'" + std::string(text) + "' has no port (HOST:PORT)");
    return std::nullopt;
  }
  if (!ParsePort(rest.substr(1), &address.port, error)) return std::nullopt;
  return address;
}

// A colon in the host marks it as IPv6, so it gets its brackets back.
std::string ToString(const ServerAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}
