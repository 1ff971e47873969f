#pragma once
#include <string_view>

#include "platform/text.h"

namespace vandrel_test {

// Text that draws nothing: for toolkit tests that need no fonts.
class NoText : public platform::TextRasterizer {
 public:
  platform::TextMask Render(platform::Font, std::string_view) override { return {}; }
};

}  // namespace vandrel_test
