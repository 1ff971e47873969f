/*
 * Checks a finished replay's size against the link limit, then hands its bytes and link fragment
 * to the page; an empty answer means it was kept.
 */
#include "apps/browser/replay_store.h"

#include "apps/browser/page_glue.h"
#include "game/replay_link.h"

namespace web {

std::string ReplayStore::Keep(std::span<const uint8_t> file) {
  if (file.size() > replay_link::kMaxFileBytes) return "the replay is too large to be kept";
  const std::string fragment = replay_link::Fragment(file);
  vandrel_replay_keep(file.data(), static_cast<int>(file.size()), fragment.c_str(), kKept);
  return "";
}

}  // namespace web
