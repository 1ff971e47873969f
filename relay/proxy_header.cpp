#include "relay/proxy_header.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace relay {

namespace {

constexpr std::array<uint8_t, 12> kSignature = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D,
                                                0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr uint8_t kVersion2 = 0x20;
constexpr uint8_t kLocal = 0x00, kProxy = 0x01;
constexpr uint8_t kUnspec = 0x00, kTcp4 = 0x11, kTcp6 = 0x21;
// Source and destination addresses, then source and destination ports.
constexpr size_t kTcp4Addresses = 4 + 4 + 2 + 2;
constexpr size_t kTcp6Addresses = 16 + 16 + 2 + 2;

ProxyHeader Bad(std::string error) {
  ProxyHeader out;
  out.status = ProxyHeader::Status::kBad;
  out.error = std::move(error);
  return out;
}

}  // namespace

ProxyHeader ParseProxyHeader(std::span<const uint8_t> bytes) {
  // The signature is checked as far as it has come, so that a plain HTTP request is refused at
  // its first bytes rather than waited for.
  const size_t signature_seen = std::min(bytes.size(), kSignature.size());
  if (!std::equal(bytes.begin(), bytes.begin() + signature_seen, kSignature.begin()))
    return Bad("no PROXY protocol version 2 header");
  ProxyHeader out;
  if (bytes.size() < kProxyHeaderFixed) return out;
  const uint8_t version = bytes[12] & 0xF0, command = bytes[12] & 0x0F, family = bytes[13];
  const size_t rest = size_t{bytes[14]} << 8 | bytes[15];
  if (version != kVersion2) return Bad("a PROXY header of another version");
  if (command != kLocal && command != kProxy) return Bad("a PROXY header with an unknown command");
  if (rest > kProxyHeaderMaxRest) return Bad("a PROXY header of " + std::to_string(rest) + " bytes");
  out.length = kProxyHeaderFixed + rest;
  if (bytes.size() < out.length) return out;
  const uint8_t* at = bytes.data() + kProxyHeaderFixed;
  if (command == kLocal) {
    // The balancer's own connection: what follows, if anything, is not read.
    out.status = ProxyHeader::Status::kDone;
    return out;
  }
  char text[INET6_ADDRSTRLEN] = {};
  if (family == kTcp4) {
    if (rest < kTcp4Addresses) return Bad("a PROXY header too short for its addresses");
    inet_ntop(AF_INET, at, text, sizeof text);
  } else if (family == kTcp6) {
    if (rest < kTcp6Addresses) return Bad("a PROXY header too short for its addresses");
    inet_ntop(AF_INET6, at, text, sizeof text);
  } else {
    // UDP, a Unix socket, or no address: not a player's TCP connection.
    return Bad(family == kUnspec ? "a PROXY header with no address"
                                 : "a PROXY header of another family or transport");
  }
  out.status = ProxyHeader::Status::kDone;
  out.address = text;
  return out;
}

}  // namespace relay
