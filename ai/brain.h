#pragma once
#include <cstdint>
#include <memory>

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
// from what it sees. It may keep what it learnt during a round, never anything else, and gives
// that up on demand, so a round can step back in time and ride on the same.
class Brain {
 public:
  virtual ~Brain() = default;
  virtual void NewRound() {}
  virtual uint8_t Decide(const Perception& seen, const Self& self) = 0;

  // A brain of the same kind that knows what this one has learnt so far. Scratch space its
  // searches rebuild at every use need not come along.
  virtual std::unique_ptr<Brain> Clone() const = 0;
  // Takes back what `from`, a clone of this brain, knew: this one then decides as that did.
  virtual void Recall(const Brain& from) = 0;
  // The level (1 to 5) a replay rebuilds this brain from; 0 for a brain of any other kind.
  virtual int Level() const { return 0; }
};

// Scratch space a brain keeps only to save allocations: a copy starts empty and copying over it
// keeps what it has, since no decision depends on what was left in it.
template <class T>
class Scratch : public T {
 public:
  Scratch() = default;
  Scratch(const Scratch&) : T() {}
  Scratch& operator=(const Scratch&) { return *this; }
};

}  // namespace ai
