#pragma once
#include <cstdint>

namespace toolkit {

// Whole milliseconds since some fixed start. Game code never reads the real time: it asks this.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowMs() const = 0;
};

}  // namespace toolkit
