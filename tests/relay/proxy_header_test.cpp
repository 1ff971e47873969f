/*
 * Tests ParseProxyHeader on PROXY protocol version 2 headers built byte by byte. A table of inputs
 * checks the status and header length, plus the client address for accepted headers or a word of
 * the error for refused ones. A second test cuts a valid IPv6 header at every length. Header
 * builds the fixed part from the signature, the version-command byte, the family byte and a
 * two-byte length, then appends the rest.
 */
#include "relay/proxy_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relay {
namespace {

using Bytes = std::vector<uint8_t>;
using Status = ProxyHeader::Status;

// The twelve bytes every version 2 header starts with; the table's cases refuse input whose first
// bytes differ.
const Bytes kSignature = {0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};

// A header as a balancer writes it: command byte, family byte, then the part after.
Bytes Header(uint8_t version_command, uint8_t family, const Bytes& rest) {
  Bytes out = kSignature;
  out.push_back(version_command);
  out.push_back(family);
  // Big-endian length of the rest: 12 address bytes give 0x00, 0x0C, so the whole header is 16 +
  // 12 = 28.
  out.push_back(static_cast<uint8_t>(rest.size() >> 8));
  out.push_back(static_cast<uint8_t>(rest.size()));
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// 203.0.113.7:50000 to 10.0.0.1:443.
const Bytes kTcp4 = {203, 0, 113, 7, 10, 0, 0, 1, 0xC3, 0x50, 0x01, 0xBB};
// 36 bytes: two 16-byte addresses, then two ports left at zero.
Bytes Tcp6() {
  Bytes out(36, 0);
  out[0] = 0x20, out[1] = 0x01, out[2] = 0x0d, out[3] = 0xb8, out[15] = 0x09;  // 2001:db8::9
  out[31] = 1;                                                                // ::1
  return out;
}
Bytes First(const Bytes& a, size_t n) { return Bytes(a.begin(), a.begin() + n); }
Bytes Plus(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ProxyHeaderTest, ReadsThePlayersAddressAndRefusesAnythingElse) {
  const std::string request = "GET /room HTTP/1.1\r\n";
  const Bytes http(request.begin(), request.end());
  // A TLV after the addresses (type, length, value), as a balancer may add.
  const Bytes tlv = {0x05, 0x00, 0x02, 'i', 'd'};
  struct Case {
    const char* name;
    Bytes bytes;
    Status status;
    std::string address;  // kDone; or a word of the error, kBad
    size_t length;        // kDone and kNeedMore
  };
  // In the first byte the high nibble is the version and the low nibble the command, as the
  // "version 3" (0x31) and "unknown command" (0x22) cases show. An expected length is the 16-byte
  // fixed part plus the rest. For kNeedMore it is how much must be read: 16 until the length field
  // has arrived, then the whole header.
  const Case cases[] = {
      {"IPv4", Header(0x21, 0x11, kTcp4), Status::kDone, "203.0.113.7", 28},
      {"IPv4, the request after it", Plus(Header(0x21, 0x11, kTcp4), http), Status::kDone,
       "203.0.113.7", 28},
      {"IPv4 with a TLV", Header(0x21, 0x11, Plus(kTcp4, tlv)), Status::kDone, "203.0.113.7", 33},
      {"IPv6", Header(0x21, 0x21, Tcp6()), Status::kDone, "2001:db8::9", 52},
      {"the balancer's own check", Header(0x20, 0x00, {}), Status::kDone, "", 16},
      {"the balancer's own check with addresses", Header(0x20, 0x11, kTcp4), Status::kDone, "", 28},
      {"half the signature", First(kSignature, 6), Status::kNeedMore, "", 16},
      {"the fixed part only", First(Header(0x21, 0x11, kTcp4), 16), Status::kNeedMore, "", 28},
      {"nothing yet", {}, Status::kNeedMore, "", 16},
      {"a plain request", http, Status::kBad, "no PROXY protocol version 2 header", 0},
      {"version 1's text", Bytes{'P', 'R', 'O', 'X', 'Y', ' ', 'T', 'C', 'P', '4'}, Status::kBad,
       "no PROXY protocol", 0},
      {"a wrong byte in the signature", Plus({0x0D, 0x0A, 0x0D, 0x0B}, {}), Status::kBad,
       "no PROXY protocol", 0},
      {"version 3", Header(0x31, 0x11, kTcp4), Status::kBad, "another version", 0},
      {"an unknown command", Header(0x22, 0x11, kTcp4), Status::kBad, "unknown command", 0},
      {"UDP", Header(0x21, 0x12, kTcp4), Status::kBad, "another family or transport", 0},
      {"a Unix socket", Header(0x21, 0x31, Bytes(216, 0)), Status::kBad,
       "another family or transport", 0},
      {"no address", Header(0x21, 0x00, {}), Status::kBad, "no address", 0},
      {"too short for IPv4", Header(0x21, 0x11, Bytes(kTcp4.begin(), kTcp4.end() - 1)),
       Status::kBad, "too short", 0},
      {"too short for IPv6", Header(0x21, 0x21, kTcp4), Status::kBad, "too short", 0},
      {"too long", Header(0x21, 0x11, Bytes(kProxyHeaderMaxRest + 1, 0)), Status::kBad,
       "of 513 bytes", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes after the header, such as the HTTP request, are not counted in length: 28 with or
    // without them.
    const ProxyHeader got = ParseProxyHeader(c.bytes);
    EXPECT_EQ(got.status, c.status) << got.error;
    if (c.status == Status::kBad) {
      // For refused input the address column holds a fragment that the error text must contain.
      EXPECT_NE(got.error.find(c.address), std::string::npos) << got.error;
    } else {
      EXPECT_EQ(got.address, c.address);
      EXPECT_EQ(got.length, c.length);
    }
  }
}

TEST(ProxyHeaderTest, EveryCutOfAValidHeaderWaitsForMore) {
  const Bytes whole = Header(0x21, 0x21, Tcp6());
  // Every prefix, from empty to one byte short, must ask for more rather than be refused, so a
  // header split across reads is never taken for a bad one.
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_EQ(ParseProxyHeader({whole.data(), cut}).status, Status::kNeedMore) << cut;
}

}  // namespace
}  // namespace relay
