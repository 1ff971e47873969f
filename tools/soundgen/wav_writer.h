#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// The bytes of a 16-bit PCM mono RIFF WAVE file holding samples in [-1, 1] (rounded, clamped).
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int sample_rate);

// Writes bytes to path; false (with errno set) when the file cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace soundgen
