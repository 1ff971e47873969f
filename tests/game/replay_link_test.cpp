// The replay link: a replay file through the link's text and back is the same file, from a whole
// link or its fragment; text that is not such a link is refused with its reason.
#include "game/replay_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/replay_file.h"

namespace {

std::vector<uint8_t> ReadCorpusFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(VANDREL_SOURCE_DIR) / "tests/fuzz/corpus/replay" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplayLinkTest, AReplayThroughTheLinkAndBackIsTheSameFile) {
  for (const char* name : {"two_at_the_keys.vrp", "four_aborted.vrp", "tournament_clear_start.vrp"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file = ReadCorpusFile(name);
    ASSERT_TRUE(replay_file::Decode(file).log);
    const std::string fragment = replay_link::Fragment(file);
    ASSERT_TRUE(fragment.starts_with("replay="));
    // Only characters a URL's fragment carries as they are.
    EXPECT_EQ(fragment.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_="),
              std::string::npos);
    for (const std::string& text :
         {fragment, "#" + fragment, "https://example.org/vandrel/index.html?x=1#" + fragment,
          "  http://127.0.0.1:8080/#" + fragment + "\r\n"}) {
      const replay_link::Decoded decoded = replay_link::Decode(text);
      ASSERT_TRUE(decoded.file) << text << ": " << decoded.error;
      EXPECT_EQ(*decoded.file, file);
    }
  }
}

TEST(ReplayLinkTest, TextThatIsNoReplayLinkIsRefusedWithItsReason) {
  const std::vector<uint8_t> file = ReadCorpusFile("two_at_the_keys.vrp");
  const std::string good = replay_link::Fragment(file);
  // A stream that inflates to just past the limit: a bomb, as small as it comes.
  const std::string bomb =
      replay_link::Fragment(std::vector<uint8_t>(replay_link::kMaxFileBytes + 1, 0));
  ASSERT_LT(bomb.size(), 12000u);
  std::string flipped = good;
  flipped[flipped.size() - 1] = flipped.back() == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } kCases[] = {
      {"nothing", "", "not a replay"},
      {"a link without a fragment", "https://example.org/vandrel/", "no fragment"},
      {"another fragment", "https://example.org/#top", "not a replay"},
      {"an empty replay", "#replay=", "is empty"},
      {"a character outside base64url", "#replay=" + good.substr(7, 8) + "+" + good.substr(16), "outside base64url"},
      {"padding", "#replay=" + good.substr(7, 10) + "==", "padding"},
      {"a length no text has", good.substr(0, 7 + 4 * 3 + 1), "cut short"},
      {"cut short", good.substr(0, good.size() - 8), "cut short"},
      {"a last character with bits past the end", "replay=AB", "bits set past"},
      {"a bomb", bomb, "past the size"},
      {"far too long", "#replay=" + std::string(replay_link::kMaxTextBytes, 'A'), "far too long"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const replay_link::Decoded decoded = replay_link::Decode(c.text);
    EXPECT_FALSE(decoded.file);
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
  }
  // Damage inside the stream is caught by the stream or, past it, by the file's checksum.
  const replay_link::Decoded damaged = replay_link::Decode(flipped);
  EXPECT_TRUE(!damaged.file || !replay_file::Decode(*damaged.file).log);
}

}  // namespace
