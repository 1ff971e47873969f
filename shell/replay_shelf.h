#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shell {

// Where finished rounds are kept as replay files, the newest few: a folder in the player's data
// folder on the desktop, the browser's storage in the page. The program hands each finished
// round's file to the shelf; the shelf decides the names and forgets the oldest.
class ReplayShelf {
 public:
  virtual ~ReplayShelf() = default;
  // Keeps one replay file's bytes. Returns "" once kept, else why not (told to the player, and
  // the round is not lost for the watch-again of this session).
  virtual std::string Keep(std::span<const uint8_t> file) = 0;
};

}  // namespace shell
