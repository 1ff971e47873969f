#pragma once
#include "ai/brain.h"

namespace tournament {

// The yardstick the computer riders are measured against: it goes straight on, and only when the
// next pixel is taken does it turn, to the side with the longer free run.
class BaselineRider : public ai::Brain {
 public:
  uint8_t Decide(const ai::Perception& seen, const ai::Self& self) override;
  // It learns nothing: a clone is a new one.
  std::unique_ptr<ai::Brain> Clone() const override { return std::make_unique<BaselineRider>(); }
  void Recall(const ai::Brain&) override {}
};

}  // namespace tournament
