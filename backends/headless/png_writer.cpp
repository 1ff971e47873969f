/*
 * Builds a PNG in memory and writes it in one call. Pixel rows become unfiltered RGB rows, wrapped
 * in a zlib stream of stored deflate blocks with an Adler-32 trailer. The stream then goes into
 * IHDR, IDAT and IEND chunks, each carrying its length and CRC. False means the file could not be
 * opened, fully written or closed.
 */
#include "backends/headless/png_writer.h"

#include <array>
#include <cstdio>
#include <vector>

namespace toolkit::headless {

namespace {

// The table is built once, on the first call. Complementing on entry and exit lets results chain:
// Crc32(b, m, Crc32(a, n)) equals the CRC of a followed by b.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Big-endian: 0x12345678 is written as 12 34 56 78.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data, but not the length just written.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(&out[start], out.size() - start));
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* argb, int width, int height) {
  std::vector<uint8_t> raw;
  // Each row is one filter byte plus 3 bytes per pixel; a width of 640 gives 1921 bytes per row.
  raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      uint32_t p = argb[y * width + x];
      // The top (alpha) byte is dropped.
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  // zlib stream of stored deflate blocks.
  std::vector<uint8_t> z{0x78, 0x01};
  for (size_t pos = 0; pos < raw.size();) {
    // A stored block holds at most 65535 bytes. LEN and its complement NLEN follow in
    // little-endian order; for n = 1921 the four bytes are 81 07 7E F8.
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    // 1 sets the final-block bit; the two block-type bits stay 0, meaning stored.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  }
  // The Adler-32 sum runs over the uncompressed bytes and is appended big-endian, as zlib
  // requires.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(width));
  Put32(ihdr, static_cast<uint32_t>(height));
  // After "8-bit RGB" come compression, filter and interlace methods, all 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose runs even after a short write, so the handle is never left open.
  return std::fclose(f) == 0 && ok;
}

}  // namespace toolkit::headless
