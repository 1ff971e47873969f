#pragma once
#include <cstdint>
#include <string>

namespace toolkit::headless {

// Writes ARGB8888 pixels as an RGB PNG file (stored, uncompressed: it is for looking at, not
// for keeping).
bool WritePng(const std::string& path, const uint32_t* argb, int width, int height);

}  // namespace toolkit::headless
