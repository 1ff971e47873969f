#include "net/rate_limiter.h"

namespace net {

TokenBucket::TokenBucket(uint32_t per_second, uint32_t burst, uint64_t now_us)
    : per_second_(per_second), capacity_(uint64_t{burst} * kScale), tokens_(capacity_),
      last_us_(now_us) {}

void TokenBucket::Refill(uint64_t now_us) {
  // A clock that steps back refills nothing, and does not move the mark back either.
  if (now_us <= last_us_) return;
  const uint64_t elapsed_us = now_us - last_us_;
  last_us_ = now_us;
  const uint64_t room = capacity_ - tokens_;
  // Compared before multiplying, so a long silence cannot overflow.
  if (per_second_ == 0) return;
  if (elapsed_us >= room / per_second_ + 1) {
    tokens_ = capacity_;
  } else {
    tokens_ += elapsed_us * per_second_;
    if (tokens_ > capacity_) tokens_ = capacity_;
  }
}

bool TokenBucket::Take(uint64_t now_us) {
  Refill(now_us);
  if (tokens_ < kScale) return false;
  tokens_ -= kScale;
  return true;
}

}  // namespace net
