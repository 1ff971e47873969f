/*
 * Reads the replay carried in the page's fragment, decoding the link and then the file inside it.
 * Either failure is reported on the page in words and yields nothing, so the game starts as if no
 * replay had been linked.
 */
#include "apps/browser/linked_replay.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "apps/browser/page_glue.h"
#include "game/replay_file.h"
#include "game/replay_link.h"

namespace web {

std::optional<LinkedRound> LinkedReplay() {
  // The page glue hands back a malloc'd string, so std::free releases it.
  const std::unique_ptr<char, decltype(&std::free)> fragment(vandrel_page_replay_fragment(),
                                                             &std::free);
  if (!fragment) return std::nullopt;
  replay_link::Decoded link = replay_link::Decode(fragment.get());
  std::string refused;
  replay_file::Decoded file;
  if (!link.file) {
    refused = link.error;
  } else if (file = replay_file::Decode(*link.file); !file.log) {
    refused = "the replay in it is refused: " + file.error;
  }
  if (!refused.empty()) {
    vandrel_page_replay_refused(("This link's replay cannot be played (" + refused + ").").c_str());
    return std::nullopt;
  }
  return LinkedRound{std::move(*link.file), std::move(*file.log)};
}

}  // namespace web
