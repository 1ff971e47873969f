#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "shell/replay_shelf.h"

namespace web {

// The page's shelf of replays: each finished round's file goes to the page at once, which
// offers it as a link ("Copy replay link") and keeps the newest 20 in the browser's storage
// (IndexedDB, a database of their own beside the settings', page_glue.js). Storing takes the
// browser a moment: it goes on behind the game, which never waits for it, and a failure is told
// in words on the page, not here.
class ReplayStore : public shell::ReplayShelf {
 public:
  // How many replays the browser keeps; an older one goes as a newer one comes.
  static constexpr int kKept = 20;

  std::string Keep(std::span<const uint8_t> file) override;
};

}  // namespace web
