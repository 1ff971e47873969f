/*
 * Parses, prints and makes room codes, and maps a code to its relay. PlaceOf, a letter's index in
 * kRoomCodeLetters or -1, serves both ways: MakeRoomCode picks a first letter whose place modulo
 * relay_count is the relay, and RelayOfCode recovers that relay from the same place.
 */
#include "net/room_code.h"

#include <cassert>

namespace net {

namespace {

constexpr uint64_t kLetterCount = kRoomCodeLetters.size();

int PlaceOf(char c) {
  const size_t at = kRoomCodeLetters.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

bool IsRoomCodeLetter(char c) { return PlaceOf(c) >= 0; }

std::optional<RoomCode> ParseRoomCode(std::string_view text) {
  if (text.size() != kRoomCodeLength) return std::nullopt;
  RoomCode code{};
  for (int i = 0; i < kRoomCodeLength; ++i) {
    char c = text[i];
    // Only ASCII small letters are raised; anything else must already be a capital of the
    // alphabet.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!IsRoomCodeLetter(c)) return std::nullopt;
    code[i] = c;
  }
  return code;
}

std::string ToString(const RoomCode& code) { return std::string(code.begin(), code.end()); }

int RelayOfCode(const RoomCode& code, int relay_count) {
  assert(relay_count >= 1 && relay_count <= kMaxRelays);
  const int place = PlaceOf(code[0]);
  // A first letter outside the alphabet goes to relay 0 rather than failing.
  return place < 0 ? 0 : place % relay_count;
}

RoomCode MakeRoomCode(int relay, int relay_count, uint64_t random_bits) {
  assert(relay_count >= 1 && relay_count <= kMaxRelays && relay >= 0 && relay < relay_count);
  // The first letters this relay owns: relay, relay + n, relay + 2n, ... within the alphabet.
  const uint64_t owned = (kLetterCount - 1 - relay) / relay_count + 1;
  RoomCode code{};
  // With 24 letters, relay 3 of 5 owns (23 - 3) / 5 + 1 = 5 places (3, 8, 13, 18 and 23); what is
  // left of random_bits, divided by that count, picks the other letters.
  code[0] = kRoomCodeLetters[relay + relay_count * (random_bits % owned)];
  random_bits /= owned;
  for (int i = 1; i < kRoomCodeLength; ++i) {
    code[i] = kRoomCodeLetters[random_bits % kLetterCount];
    random_bits /= kLetterCount;
  }
  return code;
}

}  // namespace net
