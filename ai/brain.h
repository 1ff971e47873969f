#pragma once
#include <cstdint>

#include "ai/heading.h"
#include "ai/perception.h"

namespace ai {

// The rider a brain steers, as it knows itself.
struct Self {
  int player = 0;  // 1 to 4: of two riders entering one pixel the lower number lives
  Point head;      // its pixel
  uint8_t heading = 0;
};

// A computer rider's mind: at its rider's steering moment it picks the heading for the next move
// from what it sees. It may keep what it learnt during a round, never anything else.
class Brain {
 public:
  virtual ~Brain() = default;
  virtual void NewRound() {}
  virtual uint8_t Decide(const Perception& seen, const Self& self) = 0;
};

}  // namespace ai
