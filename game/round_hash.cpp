#include "game/round_hash.h"

#include <cstdio>

namespace {

// 64-bit FNV-1a, taking a 32-bit word at a time instead of a byte: a quarter of the work over
// the arena's third of a million pixels.
class WordHash {
 public:
  void Add(uint32_t word) {
    hash_ ^= word;
    hash_ *= 0x00000100000001B3ull;
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

uint32_t Low16(int value) { return static_cast<uint32_t>(value) & 0xFFFFu; }

}  // namespace

uint64_t RoundHash(const RoundModel& round, const ArenaField& arena) {
  WordHash h;
  h.Add(static_cast<uint32_t>(arena.Width()));
  h.Add(static_cast<uint32_t>(arena.Height()));
  for (const toolkit::Color pixel : arena.Pixels()) h.Add(pixel);
  for (const Player& p : round.players) {
    h.Add(Low16(p.x) | Low16(p.y) << 16);
    h.Add(static_cast<uint32_t>(p.Direction) | static_cast<uint32_t>(p.Alive ? 1 : 0) << 8 |
          Low16(p.CrashRadius) << 16);
    h.Add(Low16(p.Score));
  }
  h.Add(round.Steps);
  return h.Value();
}

std::string HashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}
