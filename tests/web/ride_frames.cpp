// Plays a page ride (tests/web/*.ride) on the headless backend and writes the screen at each
// "snap" as NAME.rgba (800 x 600, RGBA, as a canvas gives its pixels), for the browser test to
// compare with the page's canvas. Usage: vandrel_web_ride_frames RIDE OUT_FOLDER
//
// A page ride, one command a line ("#" starts a comment), times in ms of the game's clock:
//   at MS          let the game run until then
//   click X Y      press and release the mouse at screen pixel (X, Y)
//   key CODE       press and release a key (KeyboardEvent.code), as a key press for the panels
//   down CODE      hold a key (KeyboardEvent.code)
//   up CODE        let it go
//   snap NAME      the screen now, as NAME.rgba
//   cfg NAME       the settings file now, as NAME.cfg
//   unwritable     the settings file becomes a folder of that name, so that every later save
//                  fails, for anyone (permissions do not stop root)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "backends/web/dom_key_codes.h"
#include "support/test_program.h"

namespace {

// What KeyboardEvent.key says for a key of a US layout, unshifted, for the keys rides use.
std::string DomKey(const std::string& code) {
  if (code.rfind("Key", 0) == 0 && code.size() == 4) return std::string(1, code[3] - 'A' + 'a');
  if (code.rfind("Digit", 0) == 0 && code.size() == 6) return code.substr(5);
  if (code == "Space") return " ";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vandrel_web_ride_frames RIDE OUT_FOLDER\n";
    return 2;
  }
  std::ifstream ride(argv[1]);
  if (!ride) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  const std::string out = argv[2];

  testing_support::HeadlessProgram h;
  if (!h.program.Start()) return 1;
  auto press = [&](const std::string& code, bool down) {
    const uint8_t key = toolkit::web::KeyCodeFromDomCode(code);
    if (key != 0) h.backend.SetKey(key, down);
    if (down) {
      if (const int c = toolkit::web::CharCodeFromDomKey(DomKey(code), code); c != 0)
        h.backend.KeyPress(c);
    }
    h.Run(0);
  };

  std::string line;
  int number = 0;
  while (std::getline(ride, line)) {
    ++number;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string verb;
    if (!(words >> verb)) continue;
    if (verb == "at") {
      uint64_t ms = 0;
      words >> ms;
      if (ms < h.now()) {
        std::cerr << "line " << number << ": \"at\" goes back in time\n";
        return 2;
      }
      h.Run(ms - h.now());
    } else if (verb == "click") {
      int x = 0;
      int y = 0;
      words >> x >> y;
      h.Click(x, y);
    } else if (verb == "key") {
      std::string code;
      words >> code;
      press(code, true);
      press(code, false);
    } else if (verb == "down" || verb == "up") {
      std::string code;
      words >> code;
      press(code, verb == "down");
    } else if (verb == "snap") {
      std::string name;
      words >> name;
      // The page draws what changed at once; the headless loop may still hold it for the next
      // frame's deadline.
      h.program.loop.PresentNow();
      std::ofstream file(out + "/" + name + ".rgba", std::ios::binary);
      for (uint32_t argb : h.backend.presented().pixels) {
        const char rgba[4] = {static_cast<char>(argb >> 16), static_cast<char>(argb >> 8),
                              static_cast<char>(argb), static_cast<char>(0xFF)};
        file.write(rgba, 4);
      }
    } else if (verb == "cfg") {
      std::string name;
      words >> name;
      std::filesystem::copy_file(h.dir.path() / "vandrel.cfg", out + "/" + name + ".cfg",
                                 std::filesystem::copy_options::overwrite_existing);
    } else if (verb == "unwritable") {
      const std::filesystem::path file = h.dir.path() / "vandrel.cfg";
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    } else {
      std::cerr << "line " << number << ": unknown command \"" << verb << "\"\n";
      return 2;
    }
  }
  return 0;
}
