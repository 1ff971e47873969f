#pragma once
#include <algorithm>
#include <cstdint>
#include <random>

// When a chunk of a TCP stream that reached the proxy at some moment goes on: after the one-way
// delay, give or take the jitter, and now and then after a stall, the stand-in for TCP's
// retransmission of a lost segment. A stream keeps its order, so a chunk never goes on before
// the one ahead of it: a stall holds back everything behind it too, as a real loss does.
class Impairment {
 public:
  struct Settings {
    uint32_t delay_us = 0;
    uint32_t jitter_us = 0;       // each chunk's delay drawn evenly from delay ± jitter
    uint32_t stall_per_mille = 0; // chunks that stall, out of a thousand
    uint32_t stall_us = 0;
    uint64_t seed = 1;
  };

  explicit Impairment(const Settings& settings) : settings_(settings), random_(settings.seed) {}

  // The moment (µs, on the same clock as arrival_us) the chunk that arrived then goes on.
  uint64_t Release(uint64_t arrival_us) {
    int64_t delay = settings_.delay_us;
    if (settings_.jitter_us > 0) {
      std::uniform_int_distribution<int64_t> jitter(-int64_t{settings_.jitter_us},
                                                    int64_t{settings_.jitter_us});
      delay = std::max<int64_t>(0, delay + jitter(random_));
    }
    if (settings_.stall_per_mille > 0) {
      std::uniform_int_distribution<uint32_t> draw(0, 999);
      if (draw(random_) < settings_.stall_per_mille) {
        delay += settings_.stall_us;
        ++stalls_;
      }
    }
    last_release_us_ = std::max(last_release_us_, arrival_us + static_cast<uint64_t>(delay));
    return last_release_us_;
  }

  uint64_t stalls() const { return stalls_; }

 private:
  Settings settings_;
  std::mt19937_64 random_;
  uint64_t last_release_us_ = 0;
  uint64_t stalls_ = 0;
};
