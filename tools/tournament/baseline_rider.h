#pragma once
#include "ai/brain.h"

namespace tournament {

// The yardstick the computer riders are measured against: it goes straight on, and only when the
// next pixel is taken does it turn, to the side with the longer free run.
class BaselineRider : public ai::Brain {
 public:
  uint8_t Decide(const ai::Perception& seen, const ai::Self& self) override;
};

}  // namespace tournament
