#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The PROXY protocol, version 2 (binary), as a balancer in front of the relay sends it at the
// start of each connection: the address of the player it stands for. Read strictly: a relay
// started to expect it refuses a connection whose first bytes are not a whole, valid header, so
// that no one who reaches it directly can pass for another address.
namespace relay {

// The fixed part: the 12-byte signature, version and command, family, and the length after it.
inline constexpr size_t kProxyHeaderFixed = 16;
// The most the part after may hold: the addresses and a few TLVs. HAProxy sends far less.
inline constexpr size_t kProxyHeaderMaxRest = 512;

struct ProxyHeader {
  enum class Status { kNeedMore, kDone, kBad };
  Status status = Status::kNeedMore;
  // kNeedMore: the bytes the whole header takes, once the fixed part is known (else the fixed
  // part's); kDone: the header's length, the bytes to skip before the HTTP request.
  size_t length = kProxyHeaderFixed;
  // The player's address, kDone only; empty for the balancer's own connection (its health
  // check: the LOCAL command), whose address is the connection's.
  std::string address;
  std::string error;  // kBad: why, in words
};

// Reads the header at the start of `bytes` (which may hold more after it).
ProxyHeader ParseProxyHeader(std::span<const uint8_t> bytes);

}  // namespace relay
