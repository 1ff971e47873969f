#include "game/round_hash.h"

#include <array>
#include <cstdio>
#include <span>

namespace {

// 64-bit FNV-1a, taking a 32-bit word at a time instead of a byte: a quarter of the work over
// the arena's third of a million pixels.
class WordHash {
 public:
  void Add(uint32_t word) {
    hash_ ^= word;
    hash_ *= kPrime;
  }
  // n words of 0 in a row: each only multiplies, so n of them multiply by the prime's n-th
  // power, taken from its powers of two. The same value as adding them one by one.
  void AddZeros(size_t n) {
    for (int bit = 0; n != 0; ++bit, n >>= 1)
      if (n & 1) hash_ *= kPrimePowers[bit];
  }
  uint64_t Value() const { return hash_; }

 private:
  static constexpr uint64_t kPrime = 0x00000100000001B3ull;
  static constexpr std::array<uint64_t, 64> kPrimePowers = [] {
    std::array<uint64_t, 64> powers{};
    uint64_t power = kPrime;
    for (uint64_t& p : powers) {
      p = power;
      power *= power;
    }
    return powers;
  }();
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The pixels: the black stretches (most of an arena) by their length, the rest word by word.
void AddPixels(WordHash& h, std::span<const toolkit::Color> pixels) {
  constexpr size_t kBlock = 16;
  const size_t n = pixels.size();
  const toolkit::Color* px = pixels.data();
  size_t i = 0;
  while (i < n) {
    if (px[i] != 0) {
      h.Add(px[i++]);
      continue;
    }
    size_t j = i + 1;
    for (; j + kBlock <= n; j += kBlock) {
      toolkit::Color any = 0;
      for (size_t k = 0; k < kBlock; ++k) any |= px[j + k];
      if (any != 0) break;
    }
    while (j < n && px[j] == 0) ++j;
    h.AddZeros(j - i);
    i = j;
  }
}

uint32_t Low16(int value) { return static_cast<uint32_t>(value) & 0xFFFFu; }

}  // namespace

uint64_t RoundHash(const RoundModel& round, const ArenaField& arena) {
  WordHash h;
  h.Add(static_cast<uint32_t>(arena.Width()));
  h.Add(static_cast<uint32_t>(arena.Height()));
  AddPixels(h, arena.Pixels());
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
