/*
 * Checks that ParseHostPort splits operator-written host:port text, a bracketed IPv6 literal
 * included, and refuses text lacking either part, a port outside 0 to 65535, a non-digit port, or
 * empty brackets.
 */
#include "net/host_port.h"

#include <gtest/gtest.h>

namespace {

TEST(HostPortTest, ReadsWhatAnOperatorWritesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"127.0.0.1:7405", true, "127.0.0.1", 7405},
      {"0.0.0.0:0", true, "0.0.0.0", 0},
      {"[::1]:65535", true, "::1", 65535},
      {"relay.example:80", true, "relay.example", 80},
      {"127.0.0.1", false, "", 0},
      {":7405", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:-1", false, "", 0},
      {"127.0.0.1:74x", false, "", 0},
      {"[]:80", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto parsed = net::ParseHostPort(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    // Refused cases hold an empty host and port 0 only to fill the struct; they are skipped before
    // either field is read.
    if (!c.ok) continue;
    EXPECT_EQ(parsed->host, c.host) << c.text;
    EXPECT_EQ(parsed->port, c.port) << c.text;
  }
}

}  // namespace
