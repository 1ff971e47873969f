#include "toolkit/wav_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace toolkit {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(std::span<const uint8_t> bytes, uint64_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> bytes, uint64_t at) {
  return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

bool IdIs(std::span<const uint8_t> bytes, uint64_t at, const char (&id)[5]) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// Fills the format fields from a "fmt " chunk body; false for formats we do not play.
bool ParseFormat(std::span<const uint8_t> body, WavInfo& info) {
  if (body.size() < 16) return false;
  info.format_tag = ReadU16(body, 0);
  info.channels = ReadU16(body, 2);
  info.sample_rate = ReadU32(body, 4);
  info.block_align = ReadU16(body, 12);
  info.bits_per_sample = ReadU16(body, 14);

  uint16_t sample_type = info.format_tag;
  if (info.format_tag == kFormatExtensible) {
    // The real sample type is the first two bytes of the sub-format GUID.
    if (body.size() < 40) return false;
    sample_type = ReadU16(body, 24);
  }
  bool known_bits = false;
  if (sample_type == kFormatPcm) {
    known_bits = info.bits_per_sample == 8 || info.bits_per_sample == 16 ||
                 info.bits_per_sample == 24 || info.bits_per_sample == 32;
  } else if (sample_type == kFormatFloat) {
    known_bits = info.bits_per_sample == 32 || info.bits_per_sample == 64;
  }
  return known_bits && info.channels >= 1 && info.channels <= 8 && info.sample_rate >= 1000 &&
         info.sample_rate <= 768000 &&
         info.block_align == info.channels * (info.bits_per_sample / 8);
}

}  // namespace

uint64_t WavInfo::DurationMs() const {
  if (sample_rate == 0 || block_align == 0) return 0;
  return (FrameCount() * 1000 + sample_rate - 1) / sample_rate;
}

std::optional<WavInfo> ParseWavHeader(std::span<const uint8_t> file_bytes) {
  if (file_bytes.size() < 12 || !IdIs(file_bytes, 0, "RIFF") || !IdIs(file_bytes, 8, "WAVE")) {
    return std::nullopt;
  }
  // Chunks past the RIFF size are not part of the file; a RIFF size past the end of the file is
  // only fatal if the data chunk itself is cut off, which is checked below.
  const uint64_t riff_end = uint64_t{ReadU32(file_bytes, 4)} + 8;
  const uint64_t end = std::min<uint64_t>(riff_end, file_bytes.size());

  WavInfo info;
  bool have_format = false;
  uint64_t at = 12;
  while (at + 8 <= end) {
    const uint64_t size = ReadU32(file_bytes, at + 4);
    const uint64_t body = at + 8;
    if (IdIs(file_bytes, at, "fmt ")) {
      if (body + size > end) return std::nullopt;
      if (!ParseFormat(file_bytes.subspan(body, size), info)) return std::nullopt;
      have_format = true;
    } else if (IdIs(file_bytes, at, "data")) {
      // Players read the format before the samples, so a data chunk before "fmt " is broken.
      if (!have_format || body + size > file_bytes.size()) return std::nullopt;
      info.data_offset = body;
      info.data_bytes = static_cast<uint32_t>(size);
      if (info.FrameCount() == 0) return std::nullopt;
      return info;
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

std::optional<WavFile> ReadWavFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  // C stdio rather than streams: a read error is a return value here, never an exception.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (in == nullptr) return std::nullopt;
  WavFile file;
  uint8_t block[16384];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, in.get())) > 0) {
    file.bytes.insert(file.bytes.end(), block, block + got);
  }
  if (std::ferror(in.get())) return std::nullopt;
  std::optional<WavInfo> info = ParseWavHeader(file.bytes);
  if (!info) return std::nullopt;
  file.info = *info;
  return file;
}

}  // namespace toolkit
