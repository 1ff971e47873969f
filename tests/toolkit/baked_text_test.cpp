#include "toolkit/baked_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using toolkit::BakedTextRasterizer;
using toolkit::Font;
using toolkit::TextMask;

void ExpectSameMask(const TextMask& want, const TextMask& got) {
  EXPECT_EQ(want.width, got.width);
  EXPECT_EQ(want.height, got.height);
  EXPECT_EQ(want.alpha, got.alpha);
}

class BakedTextTest : public ::testing::TestWithParam<Font> {
 protected:
  BakedTextRasterizer text;
};

// Only printable ASCII is baked: any other character, one the face has or not, a control
// character or a broken UTF-8 byte, takes the missing-glyph box's place and look.
TEST_P(BakedTextTest, EveryCharacterOutsidePrintableAsciiIsTheMissingGlyphBox) {
  const std::string box = "\xE4\xB8\x80";  // U+4E00, in neither face
  const TextMask alone = text.Render(GetParam(), box);
  ASSERT_GT(alone.width, 0);
  const TextMask framed = text.Render(GetParam(), "A" + box + "B");
  for (const std::string other :
       {"\xC3\xA9", "\xE2\x80\x94", "\xEF\xBF\xBD", "\r", "\x01", "\xFF"}) {
    SCOPED_TRACE(::testing::PrintToString(other));
    ExpectSameMask(alone, text.Render(GetParam(), other));
    ExpectSameMask(framed, text.Render(GetParam(), "A" + other + "B"));
  }
}

TEST_P(BakedTextTest, TextEndsAtANul) {
  ExpectSameMask(text.Render(GetParam(), "Up"),
                 text.Render(GetParam(), std::string_view("Up\0Down", 7)));
  const TextMask nothing = text.Render(GetParam(), std::string_view("\0Up", 3));
  EXPECT_EQ(nothing.width, 0);
  EXPECT_EQ(nothing.height, 0);
  EXPECT_TRUE(nothing.alpha.empty());
}

// Blanks draw nothing but take their room, so a line of them is a clear mask, not none.
TEST_P(BakedTextTest, BlanksTakeRoomWithoutInk) {
  const TextMask one = text.Render(GetParam(), " ");
  const TextMask three = text.Render(GetParam(), "   ");
  EXPECT_GT(one.width, 0);
  EXPECT_GT(three.width, 2 * one.width);
  EXPECT_EQ(three.height, one.height);
  EXPECT_EQ(three.alpha, std::vector<uint8_t>(three.alpha.size(), 0));
}

INSTANTIATE_TEST_SUITE_P(BothFaces, BakedTextTest, ::testing::Values(Font::Menu, Font::Prompt),
                         [](const auto& info) {
                           return info.param == Font::Menu ? "Menu" : "Prompt";
                         });

}  // namespace
