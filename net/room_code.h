#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A room's four-letter code, which players read out and type. Its letters come from an alphabet
// without I and O (read as 1 and 0). The first letter also names the relay that holds the room:
// behind a load balancer, relay k of n owns the first letters whose place in the alphabet is k
// modulo n, so the balancer routes every connection of a room by that one letter and the relays
// share nothing.
namespace net {

inline constexpr std::string_view kRoomCodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int kRoomCodeLength = 4;
// Each relay owns at least one first letter.
inline constexpr int kMaxRelays = static_cast<int>(kRoomCodeLetters.size());

using RoomCode = std::array<char, kRoomCodeLength>;

// Whether c is one of the code's letters (capitals only).
bool IsRoomCodeLetter(char c);
// A code as typed: four letters of the alphabet, small letters taken as capitals; nothing else.
std::optional<RoomCode> ParseRoomCode(std::string_view text);
std::string ToString(const RoomCode& code);

// The relay (0 to relay_count - 1) that holds a room with this code.
int RelayOfCode(const RoomCode& code, int relay_count);
// A code for a new room on relay `relay` of `relay_count` (1 to kMaxRelays), its letters drawn
// from `random_bits`, which the caller takes from a good generator.
RoomCode MakeRoomCode(int relay, int relay_count, uint64_t random_bits);

}  // namespace net
