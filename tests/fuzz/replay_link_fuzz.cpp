// The replay link's reader on arbitrary text: it refuses it or gives a file's bytes, never
// crashes, hangs or holds more than its limit, and a file it gives makes a link that reads back
// to the same bytes. The same input taken as a file's bytes goes through the link and back too,
// which fuzzes the squeezing side.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "game/raw_deflate.h"
#include "game/replay_link.h"

namespace {

void ThereAndBack(std::span<const uint8_t> file) {
  const replay_link::Decoded back = replay_link::Decode(replay_link::Fragment(file));
  if (!back.file || !std::equal(back.file->begin(), back.file->end(), file.begin(), file.end()))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const replay_link::Decoded decoded = replay_link::Decode(text);
  if (decoded.file) {
    if (decoded.file->size() > replay_link::kMaxFileBytes) std::abort();
    ThereAndBack(*decoded.file);
  } else if (decoded.error.empty()) {
    std::abort();
  }
  // The bytes as a stream of their own, without the text around it.
  const raw_deflate::Inflated inflated =
      raw_deflate::Inflate(std::span<const uint8_t>(data, size), 1 << 16);
  if (inflated.bytes ? inflated.bytes->size() > (1 << 16) : inflated.error.empty()) std::abort();
  ThereAndBack(std::span<const uint8_t>(data, size));
  return 0;
}
