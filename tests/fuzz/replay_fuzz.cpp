// The replay reader on arbitrary bytes: it refuses them or reads a log, never crashes or hangs,
// and a log it reads is written back byte for byte. Since random bytes seldom carry a right
// checksum, each input is read a second time with its checksum made right, so the checks behind
// it are reached too; a short log read that way is ridden to its end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/replay_file.h"
#include "game/round_playback.h"
#include "shell/program.h"

namespace {

// Longer logs cost the fuzzer more time than they find.
constexpr uint32_t kMaxStepsRidden = 400;

void ReadBackIdentical(std::span<const uint8_t> bytes) {
  const replay_file::Decoded decoded = replay_file::Decode(bytes);
  if (!decoded.log) {
    if (decoded.error.empty()) std::abort();
    return;
  }
  const std::vector<uint8_t> again = replay_file::Encode(*decoded.log);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

// One headless program for every input: building it is the costly part.
struct Rider {
  Rider() : backend(".", /*with_audio=*/false, /*with_display=*/false), program(backend) {
    program.round_cycle.step.quiet = true;
  }
  toolkit::headless::HeadlessBackend backend;
  Program program;
  RoundPlayback playback{
      {program.round, program.form1, program.round_cycle, program.computer_riders}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ReadBackIdentical(bytes);
  if (size < 4) return 0;
  std::vector<uint8_t> sealed(data, data + size);
  const uint32_t crc = Crc32(std::span<const uint8_t>(sealed).first(size - 4));
  for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  ReadBackIdentical(sealed);
  const replay_file::Decoded decoded = replay_file::Decode(sealed);
  if (!decoded.log || decoded.log->steps > kMaxStepsRidden) return 0;
  static Rider* rider = new Rider();
  if (!rider->playback.Start(*decoded.log).empty()) std::abort();  // Decode checked it already
  rider->playback.PlayToEnd();
  if (rider->program.round.Steps > decoded.log->steps) std::abort();
  return 0;
}
