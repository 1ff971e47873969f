/*
 * Turns a replay file into a link fragment and back. Fragment compresses the file with raw DEFLATE
 * and appends it to kKey as base64url text without padding. Decode accepts a whole link, a bare
 * fragment, or either with surrounding whitespace. It cuts the text down to what follows kKey,
 * then reverses both steps, capping the inflated size at kMaxFileBytes. Each stage's reason for
 * refusing is passed on in the returned error.
 */
#include "game/replay_link.h"

#include "game/raw_deflate.h"

namespace replay_link {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes make four characters; a tail of one byte gives two characters and a tail of two
// gives three, with no padding. The reserve is that exact length: 4 bytes need 6 characters.
std::string Base64Url(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    const uint32_t v = bytes[i] << 16;
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += kAlphabet[(v >> 6) & 63];
  }
  return text;
}

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The bytes of base64url text without padding, or why it is not such text.
std::optional<std::vector<uint8_t>> FromBase64Url(std::string_view text, std::string& error) {
  // A lone final character carries only 6 bits, less than a byte, so no bytes encode to a length
  // of 4n + 1.
  if (text.size() % 4 == 1) {
    error = "its text has a length no base64url text has (cut short?)";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int v = ValueOf(text[i]);
    if (v < 0) {
      error = text[i] == '='
                  ? "its text ends in padding, which a link leaves out"
                  : "its text holds a character outside base64url at " + std::to_string(i + 1);
      return std::nullopt;
    }
    // bits never holds more than 12 bits: a byte is taken from the top as soon as 8 are present,
    // and the remainder is masked.
    bits = bits << 6 | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  // The unused low bits of the last character must be 0, so each byte string has exactly one text.
  if (bits != 0) {
    error = "its text's last character has bits set past the end";
    return std::nullopt;
  }
  return bytes;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string Fragment(std::span<const uint8_t> file) {
  return std::string(kKey) + Base64Url(raw_deflate::Compress(file));
}

Decoded Decode(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // The length cap is checked before any decoding.
  if (text.size() > kMaxTextBytes) return {std::nullopt, "the link is far too long to be a replay"};
  // Everything up to the '#' is dropped. Text with neither '#' nor "://" is taken as the fragment
  // itself.
  const size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    text.remove_prefix(hash + 1);
  } else if (text.find("://") != std::string_view::npos) {
    return {std::nullopt, "the link has no fragment, so no replay"};
  }
  if (!text.starts_with(kKey)) {
    return {std::nullopt, "the link's fragment is not a replay (it does not begin with \"" +
                              std::string(kKey) + "\")"};
  }
  text.remove_prefix(kKey.size());
  if (text.empty()) return {std::nullopt, "the link's replay is empty"};
  std::string error;
  const std::optional<std::vector<uint8_t>> stream = FromBase64Url(text, error);
  if (!stream) return {std::nullopt, "the link's replay is damaged: " + error};
  // The cap bounds the inflated output, however the compressed text is made.
  raw_deflate::Inflated inflated = raw_deflate::Inflate(*stream, kMaxFileBytes);
  if (!inflated.bytes) return {std::nullopt, "the link's replay is damaged: " + inflated.error};
  return {std::move(inflated.bytes), ""};
}

}  // namespace replay_link
