#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A replay file as text for a link's fragment, `#replay=` and the file squeezed with raw
// DEFLATE, in base64url without padding (docs/replay-format.md). The browser page copies such a
// link; the desktop game takes the same text, a whole link or only its fragment.
namespace replay_link {

// What the fragment begins with.
inline constexpr std::string_view kKey = "replay=";
// Far more than any replay a round can leave (an hour of four riders is some hundred KB), and
// small enough that a link cannot make the reader hold much.
inline constexpr size_t kMaxFileBytes = 1 << 20;
// Text longer than this cannot be a link to a replay of at most kMaxFileBytes: refused unread.
inline constexpr size_t kMaxTextBytes = 2 * kMaxFileBytes;

// The fragment for a replay file's bytes, without its '#': "replay=" and the text.
std::string Fragment(std::span<const uint8_t> file);

struct Decoded {
  std::optional<std::vector<uint8_t>> file;
  std::string error;  // why the text is refused, when file is empty
};
// The replay file's bytes from a whole link ("https://host/page#replay=..."), its fragment
// with or without '#', with spaces and line ends around it as a copy may leave them. Strict:
// another fragment, a character outside base64url, padding, bits left over, a stream that is
// damaged, cut short or inflates past kMaxFileBytes is refused with the reason. Whether the
// bytes make a replay the game reads is the replay file's reader's to say.
Decoded Decode(std::string_view text);

}  // namespace replay_link
