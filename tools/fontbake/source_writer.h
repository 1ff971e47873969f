#pragma once
#include <string>
#include <vector>

#include "tools/fontbake/face_bake.h"

namespace fontbake {

// A baked face and the name its accessor carries: "Menu" gives BakedMenuFace().
struct NamedFace {
  std::string name;
  std::string source_file;  // for the header comment only
  Face face;
};

// The C++ source that defines the faces for toolkit/baked_font.h: per face one coverage array,
// one glyph table and one kerning table.
std::string WriteSource(const std::vector<NamedFace>& faces);

}  // namespace fontbake
