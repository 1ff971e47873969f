/*
 * Builds a complete RIFF WAVE file in memory and writes byte buffers to disk. EncodeWav lays out
 * the 44-byte header little-endian through PutId, PutU32 and PutU16, then appends every sample as
 * a signed 16-bit value. WriteFile only copies finished bytes to a path, so the encoding stays
 * free of file handling.
 */
#include "tools/soundgen/wav_writer.h"

#include <cmath>
#include <cstdio>

namespace soundgen {
namespace {

// Little-endian, low byte first; only the low 16 bits of value are kept.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back((value >> 8) & 0xFF);
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// Copies the four letters of a literal tag and drops its terminating null, so "RIFF" adds exactly
// 4 bytes.
void PutId(std::vector<uint8_t>& out, const char (&id)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int sample_rate) {
  constexpr int kChannels = 1;
  constexpr int kBytesPerSample = 2;
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * kBytesPerSample * kChannels);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  PutId(out, "RIFF");
  // The RIFF size counts everything after these 8 bytes: 4 for "WAVE", 24 for the fmt chunk, 8 for
  // the data chunk's header, then the data.
  PutU32(out, 36 + data_bytes);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, kChannels);
  PutU32(out, sample_rate);
  PutU32(out, sample_rate * kChannels * kBytesPerSample);
  PutU16(out, kChannels * kBytesPerSample);
  PutU16(out, 8 * kBytesPerSample);
  PutId(out, "data");
  PutU32(out, data_bytes);
  for (double s : samples) {
    // Rounds half up, for example 0.5 gives 16383.5 + 0.5, which floors to 16384; -1 gives -32767,
    // so only input below -1 reaches the clamp at -32768.
    double scaled = std::floor(s * 32767 + 0.5);
    if (scaled > 32767) scaled = 32767;
    if (scaled < -32768) scaled = -32768;
    // Going through int16_t keeps the two's-complement pattern, so -1 is written as the bytes FF
    // FF.
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(scaled)));
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs even after a short write, so the handle is always released; either failure gives
  // false.
  return std::fclose(file) == 0 && written;
}

}  // namespace soundgen
