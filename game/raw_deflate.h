#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Raw DEFLATE (RFC 1951, no zlib or gzip wrapper), the form a browser's CompressionStream
// ('deflate-raw') reads and writes: a replay link's bytes are squeezed with it. Our own, so the
// desktop and the browser build need no compression library and squeeze alike.
namespace raw_deflate {

// The bytes as one raw DEFLATE stream: matches within the last 32 KiB coded with the fixed
// Huffman codes, or the bytes stored as they are where that is shorter.
std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);

struct Inflated {
  std::optional<std::vector<uint8_t>> bytes;
  std::string error;  // why the stream is refused, when bytes is empty
};
// One whole raw DEFLATE stream, from any writer (stored, fixed and dynamic blocks), read
// strictly: a stream cut short, a malformed code or block, a distance before the start, whole
// bytes after the last block, or more than max_bytes of output is refused with the reason. The
// output never grows past max_bytes, however the stream is made.
Inflated Inflate(std::span<const uint8_t> stream, size_t max_bytes);

}  // namespace raw_deflate
