#include "backends/headless/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using toolkit::headless::WritePng;

// Decodes a PNG file with libpng, which checks every chunk's CRC and the zlib stream's own
// checksum, into 0xRRGGBB pixels.
struct Decoded {
  bool ok = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    d.error = image.message;
    return d;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    d.error = image.message;
    return d;
  }
  d.ok = true;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    d.rgb.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
  }
  return d;
}

struct Size {
  int width;
  int height;
};

class PngWriter : public testing::TestWithParam<Size> {};

// Every pixel different in each channel, and an alpha byte that must not leak into the colour.
TEST_P(PngWriter, WritesAFileThatDecodesToTheSamePixels) {
  const auto [width, height] = GetParam();
  std::vector<uint32_t> argb;
  std::vector<uint32_t> expected;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb =
          ((x * 7 + y) & 0xFF) << 16 | ((y * 5 + x * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
      argb.push_back((y % 2 == 0 ? 0xFF000000u : 0x12000000u) | rgb);
      expected.push_back(rgb);
    }
  }
  vandrel_test::TempFolder dir;
  const std::string path = (dir.path() / "screen.png").string();
  ASSERT_TRUE(WritePng(path, argb.data(), width, height));

  const Decoded d = Decode(path);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.width, width);
  EXPECT_EQ(d.height, height);
  EXPECT_EQ(d.rgb, expected);
}

// One pixel; rows of an odd byte count; the whole screen, whose data spans many stored blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, PngWriter, testing::Values(Size{1, 1}, Size{5, 3}, Size{800, 600}),
                         [](const testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

TEST(PngWriterFailure, ReportsAFileThatCannotBeWritten) {
  vandrel_test::TempFolder dir;
  const uint32_t pixel = 0xFF102030;
  EXPECT_FALSE(WritePng((dir.path() / "no such folder" / "screen.png").string(), &pixel, 1, 1));
}

}  // namespace
