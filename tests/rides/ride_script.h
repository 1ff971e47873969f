#pragma once
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// A ride script: one command a line, "#" starts a comment. Times are milliseconds of the
// program's clock, counted from the start of the script.
//
//   game N        choose an N-player game, as the menus do, and show the prompt
//   speed MS      SpeedInterval from now on (reaches the round at the next Space)
//   riders N      computer riders (0 to 3) for the games chosen from now on
//   level L       their A.I. level, 1 smart to 5 dump, for the games chosen from now on
//   space / esc   Space or Esc at the prompt
//   press C       any other character code at the focused panel
//   hold K        hold the key with key code K (e.g. 200 Up arrow, 30 A)
//   release K     release it
//   wait MS       let MS milliseconds pass
//   at MS         let time pass up to MS after the start of the script
//   steps N       let N round steps' worth of time pass
//   end           let time pass until the countdown and the round under way have ended
//   click X Y     click at screen pixel (X, Y) (724 556 is the abort spot)
//   hash          print the arena's hash now (one is always printed at the end)
namespace rides {

struct Command {
  std::string verb;
  std::vector<int64_t> args;
  int line = 0;
};

struct ParsedScript {
  std::vector<Command> commands;
  std::string error;  // empty when the whole script was understood
};

inline ParsedScript ParseScript(const std::string& text) {
  struct Verb {
    const char* name;
    size_t args;
  };
  static constexpr Verb kVerbs[] = {{"game", 1},    {"speed", 1}, {"riders", 1}, {"level", 1},
                                    {"space", 0},   {"esc", 0},   {"press", 1},  {"hold", 1},
                                    {"release", 1}, {"wait", 1},  {"at", 1},     {"steps", 1},
                                    {"end", 0},     {"click", 2}, {"hash", 0}};
  ParsedScript out;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    Command c;
    c.line = number;
    if (!(words >> c.verb)) continue;
    std::optional<size_t> want;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) want = v.args;
    if (!want) {
      out.error = "line " + std::to_string(number) + ": unknown command \"" + c.verb + "\"";
      return out;
    }
    int64_t value = 0;
    while (words >> value) c.args.push_back(value);
    if (!words.eof() || c.args.size() != *want) {
      out.error = "line " + std::to_string(number) + ": \"" + c.verb + "\" takes " +
                  std::to_string(*want) + " number(s)";
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

}  // namespace rides
