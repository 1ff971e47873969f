// The command line's way online, and the addresses and room targets it is written with: each
// argument read strictly, a bad one refused in words.
#include "shell/online_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/server_address.h"
#include "shell/online_target.h"

namespace {

using shell::OnlineArguments;
using shell::OnlineStart;

// Three table-driven suites check how online targets are read: server address text through
// ParseServerAddress, whole command lines through ParseOnlineArguments, and a page's ?room= and
// ?watch= values through ParsePageRoom. Each case gives either the expected result or a piece of
// the refusal, and a refusal passes when its message contains that piece, found by substring
// search. Addresses that are read must also be written back by ToString exactly as they were
// typed. Expected starts are built with the Start helper, which parses the room code the same way
// the code under test does.
struct AddressCase {
  const char* text;
  const char* host;  // nullptr: refused
  uint16_t port;
  const char* error;  // a piece of the refusal
};

class ServerAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddresses, AreReadStrictly) {
  const AddressCase& c = GetParam();
  std::string error;
  const std::optional<ServerAddress> address = ParseServerAddress(c.text, &error);
  if (c.host == nullptr) {
    // The streamed ToString runs only when this expectation fails, which is exactly when address
    // holds a value, so the dereference never meets an empty optional.
    EXPECT_FALSE(address) << ToString(*address);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(address) << error;
  EXPECT_EQ(address->host, c.host);
  EXPECT_EQ(address->port, c.port);
  // For "[::1]:7405" the host holds "::1" without brackets, so this check also shows ToString
  // restoring the brackets around an IPv6 host.
  EXPECT_EQ(ToString(*address), c.text) << "written back as read";
}

// Ports must lie in 1 to 65535. "relay:123456" is refused with the same words as 65536, so a long
// run of digits cannot wrap around into range. A sign ("+80") or trailing junk ("80x") is not a
// number. Spaces, ';' and a leading '-' make the host name invalid.
INSTANTIATE_TEST_SUITE_P(
    OnlineStart, ServerAddresses,
    ::testing::Values(AddressCase{"relay.example.org:7405", "relay.example.org", 7405, ""},
                      AddressCase{"127.0.0.1:1", "127.0.0.1", 1, ""},
                      AddressCase{"host-2:65535", "host-2", 65535, ""},
                      AddressCase{"[::1]:7405", "::1", 7405, ""},
                      AddressCase{"", nullptr, 0, "no address given"},
                      AddressCase{"relay.example.org", nullptr, 0, "has no port"},
                      AddressCase{"relay:", nullptr, 0, "no port after"},
                      AddressCase{":7405", nullptr, 0, "no host"},
                      AddressCase{"relay:0", nullptr, 0, "not 1 to 65535"},
                      AddressCase{"relay:65536", nullptr, 0, "not 1 to 65535"},
                      AddressCase{"relay:123456", nullptr, 0, "not 1 to 65535"},
                      AddressCase{"relay:+80", nullptr, 0, "not a number"},
                      AddressCase{"relay:80x", nullptr, 0, "not a number"},
                      AddressCase{"re lay:80", nullptr, 0, "not a host name"},
                      AddressCase{"relay;rm:80", nullptr, 0, "not a host name"},
                      AddressCase{"-relay:80", nullptr, 0, "not a host name"},
                      AddressCase{"[::1:7405", nullptr, 0, "missing its ']'"},
                      AddressCase{"[zz]:7405", nullptr, 0, "not an IPv6 address"},
                      AddressCase{"[::1]7405", nullptr, 0, "has no port"}));

// A command line, split as the shell splits it, and what it must come to.
struct LineCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::optional<OnlineArguments> expected;  // nothing: refused
  const char* error;                         // a piece of the refusal
};

// The result of ParseRoomCode is dereferenced without a check, so only codes the parser accepts
// may be passed here; a refused code would fail before any test runs.
OnlineStart Start(OnlineStart::Kind kind, const char* host, uint16_t port, const char* code) {
  return {kind, {host, port}, *net::ParseRoomCode(code)};
}

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, AreReadStrictly) {
  const LineCase& c = GetParam();
  const shell::ParsedOnlineArguments parsed = shell::ParseOnlineArguments(c.arguments);
  if (!c.expected) {
    EXPECT_FALSE(parsed.arguments);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    return;
  }
  ASSERT_TRUE(parsed.arguments) << parsed.error;
  // The whole OnlineArguments is compared at once, so the server text and the start must both
  // match, including an absent start when only --server is given.
  EXPECT_EQ(*parsed.arguments, *c.expected);
}

using K = OnlineStart::Kind;

// "--server none" becomes an empty server text. A join code typed in lower case, "kxtm", comes
// back upper case. --host takes no code, and its start carries four 'A's. --join and --watch need
// HOST:PORT/CODE, and they cannot follow or go with --host. Each case's name becomes the test's
// name through the last argument.
INSTANTIATE_TEST_SUITE_P(
    OnlineStart, CommandLines,
    ::testing::Values(
        LineCase{"Server", {"--server", "r.example:7405"}, OnlineArguments{"r.example:7405", {}}, ""},
        LineCase{"ServerNone", {"--server", "none"}, OnlineArguments{"", {}}, ""},
        LineCase{"Host",
                 {"--host", "10.0.0.2:7405"},
                 OnlineArguments{{}, OnlineStart{K::kHost, {"10.0.0.2", 7405}, {'A', 'A', 'A', 'A'}}},
                 ""},
        LineCase{"Join", {"--join", "r.example:7405/kxtm"},
                 OnlineArguments{{}, Start(K::kJoin, "r.example", 7405, "KXTM")}, ""},
        LineCase{"Watch", {"--watch", "[::1]:9/ABCD"},
                 OnlineArguments{{}, Start(K::kWatch, "::1", 9, "ABCD")}, ""},
        LineCase{"ServerThenJoin", {"--server", "s:1", "--join", "r:2/ABCD"},
                 OnlineArguments{"s:1", Start(K::kJoin, "r", 2, "ABCD")}, ""},
        LineCase{"JoinWithoutServer", {"--join", "ABCD"}, std::nullopt, "is not HOST:PORT/CODE"},
        LineCase{"JoinWithoutCode", {"--join", "r:2/"}, std::nullopt, "no room code given"},
        LineCase{"JoinBadCode", {"--join", "r:2/ABIO"}, std::nullopt, "is not a room code"},
        LineCase{"JoinLongCode", {"--join", "r:2/ABCDE"}, std::nullopt, "is not a room code"},
        LineCase{"JoinBadPort", {"--join", "r:99999/ABCD"}, std::nullopt, "not 1 to 65535"},
        LineCase{"HostWithCode", {"--host", "r:2/ABCD"}, std::nullopt, "--host r:2/ABCD"},
        LineCase{"MissingValue", {"--host"}, std::nullopt, "--host needs HOST:PORT"},
        LineCase{"MissingJoinValue", {"--server", "s:1", "--watch"}, std::nullopt,
                 "--watch needs HOST:PORT/CODE"},
        LineCase{"TwoWaysIn", {"--host", "r:1", "--join", "r:1/ABCD"}, std::nullopt,
                 "only one of --host, --join and --watch"},
        LineCase{"ServerTwice", {"--server", "a:1", "--server", "b:1"}, std::nullopt,
                 "--server is given twice"},
        LineCase{"SomethingElse", {"--host", "r:1", "--replay", "x"}, std::nullopt,
                 "'--replay' cannot go with"},
        LineCase{"BadServer", {"--server", "nowhere"}, std::nullopt, "--server nowhere: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A page's address and what it must come to: the values of ?room= and ?watch= as the page read
// them, and whether a relay served it.
struct PageCase {
  const char* name;
  // nullopt means the parameter is absent, while "" means it is present but empty, and "Empty"
  // shows that the empty case is refused.
  std::optional<std::string_view> room, watch;
  bool served;
  std::optional<OnlineStart> expected;  // nothing: nothing asked, or refused (error given)
  const char* error;                    // a piece of the refusal; empty: none
};

class PageRooms : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageRooms, AreReadStrictly) {
  const PageCase& c = GetParam();
  // Whether a relay served the page decides if there is any address to join. When one did, every
  // start is expected at play.example.org:443.
  const std::optional<ServerAddress> relay =
      c.served ? std::optional<ServerAddress>(ServerAddress{"play.example.org", 443}) : std::nullopt;
  const shell::ParsedOnlineArguments parsed = shell::ParsePageRoom(c.room, c.watch, relay);
  // A refusal is recognised by a non-empty error piece rather than by the missing start, because
  // "NothingAsked" also expects no start yet must succeed.
  if (*c.error != '\0') {
    EXPECT_FALSE(parsed.arguments);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    return;
  }
  ASSERT_TRUE(parsed.arguments) << parsed.error;
  // A page's address keeps the server set as it is.
  EXPECT_FALSE(parsed.arguments->server);
  // When nothing is asked the arguments are still present, and their start is nullopt.
  EXPECT_EQ(parsed.arguments->start, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    OnlineStart, PageRooms,
    ::testing::Values(
        PageCase{"NothingAsked", std::nullopt, std::nullopt, true, std::nullopt, ""},
        PageCase{"NothingAskedUnserved", std::nullopt, std::nullopt, false, std::nullopt, ""},
        PageCase{"Room", "kxtm", std::nullopt, true,
                 Start(K::kJoin, "play.example.org", 443, "KXTM"), ""},
        PageCase{"Watch", std::nullopt, "ABCD", true,
                 Start(K::kWatch, "play.example.org", 443, "ABCD"), ""},
        PageCase{"Both", "ABCD", "ABCD", true, std::nullopt, "both joins and watches"},
        PageCase{"Empty", "", std::nullopt, true, std::nullopt,
                 "room code is not 4 letters of ABCDEFGHJKLMNPQRSTUVWXYZ"},
        PageCase{"Short", "ABC", std::nullopt, true, std::nullopt, "room code 'ABC' is not 4"},
        PageCase{"NotTheLetters", std::nullopt, "AB10", true, std::nullopt, "'AB10' is not 4"},
        PageCase{"IAndO", "ABIO", std::nullopt, true, std::nullopt, "'ABIO' is not 4"},
        PageCase{"AServerToo", "r:1/ABCD", std::nullopt, true, std::nullopt, "'r:1/ABCD' is not"},
        // Long or unprintable values are not repeated to the player.
        PageCase{"Long", "ABCDEFGHJKLMNPQRSTUVWXYZ", std::nullopt, true, std::nullopt,
                 "The link's room code is not 4"},
        PageCase{"Unprintable", "AB\nCD", std::nullopt, true, std::nullopt,
                 "The link's room code is not 4"},
        PageCase{"NoRelayServedIt", "ABCD", std::nullopt, false, std::nullopt,
                 "No relay served this page"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
