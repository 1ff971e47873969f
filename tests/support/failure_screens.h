#pragma once
#include "backends/headless/headless_backend.h"

namespace testing_support {

// While one lives, the first failed check of the running test saves the last frame that this
// backend presented as a PNG file in the temporary folder ($TMPDIR) and prints its path: the
// screen the test saw when it went wrong.
class ScreenOnFailure {
 public:
  explicit ScreenOnFailure(const toolkit::headless::HeadlessBackend& backend);
  ~ScreenOnFailure();
  ScreenOnFailure(const ScreenOnFailure&) = delete;
  ScreenOnFailure& operator=(const ScreenOnFailure&) = delete;

 private:
  const toolkit::headless::HeadlessBackend& backend_;
};

}  // namespace testing_support
