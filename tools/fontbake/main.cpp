// fontbake: measures and rasterises the game's two faces and writes them as C++ data, so the
// running game draws text without a font library.
//
//   fontbake OUTPUT.cpp MENU_FONT PROMPT_FONT
//
// The output is the same, byte for byte, for the same font files and library versions.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/fontbake/face_bake.h"
#include "tools/fontbake/source_writer.h"

namespace {

// The menu face stands in for a 9.75 pt bold sans serif at 96 dpi (13 px), the prompt face for a
// 12 pt bold comic face (16 px).
constexpr int kMenuPx = 13;
constexpr int kPromptPx = 16;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fontbake OUTPUT.cpp MENU_FONT PROMPT_FONT\n");
    return 2;
  }
  const std::string output = argv[1];
  struct Wanted {
    const char* name;
    std::string path;
    int pixel_size;
  };
  const Wanted wanted[] = {{"Menu", argv[2], kMenuPx}, {"Prompt", argv[3], kPromptPx}};

  std::vector<fontbake::NamedFace> faces;
  for (const Wanted& w : wanted) {
    fontbake::NamedFace named{w.name, BaseName(w.path), {}};
    std::string error;
    if (!fontbake::BakeFace(w.path, w.pixel_size, &named.face, &error)) {
      std::fprintf(stderr, "fontbake: %s face: %s\n", w.name, error.c_str());
      return 1;
    }
    faces.push_back(std::move(named));
  }

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << fontbake::WriteSource(faces);
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", output.c_str());
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
