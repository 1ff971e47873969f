/*
 * Tests room codes: ParseRoomCode upper-cases typed text and refuses any length but four, digits,
 * spaces and the letters O and I. MakeRoomCode turns a random number into a code for one relay
 * among several, and RelayOfCode must route that code back to the same relay. The relays share the
 * first letters among them so that together they use every letter, and the last three letters
 * spread widely over their draws.
 */
#include "net/room_code.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace net {
namespace {

TEST(RoomCodeTest, TypedCodesAreReadOrRefused) {
  struct Case {
    const char* typed;
    const char* code;  // nullptr: refused
  };
  const Case cases[] = {
      {"QZAH", "QZAH"}, {"qzah", "QZAH"}, {"QzAh", "QZAH"}, {"QZA", nullptr},
      {"QZAHB", nullptr}, {"QZ1H", nullptr}, {"OZAH", nullptr},  // O and I read as digits
      {"QZIH", nullptr},  {"QZ H", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto code = ParseRoomCode(c.typed);
    if (c.code == nullptr) {
      EXPECT_FALSE(code);
    } else {
      ASSERT_TRUE(code);
      EXPECT_EQ(ToString(*code), c.code);
    }
  }
}

TEST(RoomCodeTest, EveryRelayMakesCodesThatRouteToItAndAllOfItsLetters) {
  std::mt19937_64 random(7);
  for (int relays : {1, 2, 3, 5, 7, 24}) {
    std::set<char> first_letters;
    for (int relay = 0; relay < relays; ++relay) {
      std::set<char> own_first;
      for (int i = 0; i < 2000; ++i) {
        const RoomCode code = MakeRoomCode(relay, relays, random());
        ASSERT_TRUE(ParseRoomCode(ToString(code))) << ToString(code);
        ASSERT_EQ(RelayOfCode(code, relays), relay) << ToString(code) << " of " << relays;
        own_first.insert(code[0]);
      }
      // Each relay uses every first letter it owns, and the relays together use them all.
      EXPECT_EQ(own_first.size(), (kRoomCodeLetters.size() - 1 - relay) / relays + 1);
      first_letters.insert(own_first.begin(), own_first.end());
    }
    EXPECT_EQ(first_letters.size(), kRoomCodeLetters.size()) << relays << " relays";
  }
}

TEST(RoomCodeTest, CodesSpreadOverTheLastThreeLetters) {
  std::mt19937_64 random(11);
  std::set<std::string> codes;
  for (int i = 0; i < 1000; ++i) codes.insert(ToString(MakeRoomCode(0, 1, random())));
  // 24^4 codes: a thousand draws seldom meet (about 1.5 pairs expected).
  EXPECT_GE(codes.size(), 990u);
}

}  // namespace
}  // namespace net
