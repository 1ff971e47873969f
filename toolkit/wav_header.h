#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolkit {

// What the "fmt " and "data" chunks of a RIFF WAVE file say. Both audio devices check a file with
// this before they accept it, so a renamed MP3 or a cut-off download is refused the same way.
struct WavInfo {
  uint16_t format_tag = 0;  // 1 PCM, 3 IEEE float, 0xFFFE extensible
  uint16_t channels = 0;
  uint32_t sample_rate = 0;  // frames per second
  uint16_t block_align = 0;  // bytes per frame
  uint16_t bits_per_sample = 0;
  uint64_t data_offset = 0;  // bytes from the start of the file to the first sample
  uint32_t data_bytes = 0;

  uint64_t FrameCount() const { return data_bytes / block_align; }
  // Length of the sound, rounded up to whole ms so that a sound is never reported ended early.
  uint64_t DurationMs() const;
};

// Parses the header of a whole RIFF WAVE file held in memory. nullopt when the bytes are not a
// RIFF WAVE file, use a sample format other than uncompressed PCM or float, or end before the
// data chunk does.
std::optional<WavInfo> ParseWavHeader(std::span<const uint8_t> file_bytes);

// A WAV file read whole from disk together with its parsed header.
struct WavFile {
  WavInfo info;
  std::vector<uint8_t> bytes;
};

// Reads and checks the file at path; nullopt when it is missing, not a regular file, unreadable
// or not a WAV file that ParseWavHeader accepts.
std::optional<WavFile> ReadWavFile(const std::string& path);

}  // namespace toolkit
