#pragma once
#include <string_view>

#include "toolkit/text.h"

namespace vandrel_test {

// Text that draws nothing: for toolkit tests that need no fonts.
class NoText : public toolkit::TextRasterizer {
 public:
  toolkit::TextMask Render(toolkit::Font, std::string_view) override { return {}; }
};

}  // namespace vandrel_test
