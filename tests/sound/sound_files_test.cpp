// The ten sound files that soundgen writes into the build folder at build time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/wav_header.h"
#include "sound/wav_bytes.h"
#include "model/sounds.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

// Direction a sound's pitch must take from its first quarter to its last; kAny skips the check.
enum class Pitch { kAny, kRising, kFalling };

// Duration bounds are inclusive milliseconds for the file's DurationMs.
struct ExpectedSound {
  std::string_view name;
  uint64_t min_ms, max_ms;
  Pitch pitch;
};

// Lets gtest show a parameter by its file name.
void PrintTo(const ExpectedSound& sound, std::ostream* out) { *out << sound.name; }

const ExpectedSound kSounds[] = {
    {sounds::kStartup, 2300, 2700, Pitch::kRising},  // the start menu waits this long
    {sounds::kLoop, 900, 1100, Pitch::kAny},
    {sounds::kDerez, 600, 800, Pitch::kFalling},
    {sounds::kTurn, 50, 70, Pitch::kAny},
    {sounds::kSelect, 30, 50, Pitch::kAny},
    {sounds::kMatchStart, 700, 900, Pitch::kAny},
    {sounds::kConfig, 150, 250, Pitch::kRising},
    {sounds::kBack, 150, 250, Pitch::kFalling},
    {sounds::kExit, 1300, 1700, Pitch::kFalling},  // the program ends this long after "Terminate"
    {sounds::kSetup, 400, 600, Pitch::kAny},
};

// VANDREL_SOUND_DIR is a macro that must be defined at build time, naming the folder of the
// generated files.
fs::path SoundDir() { return fs::path(VANDREL_SOUND_DIR); }

// The first channel's samples of a 16-bit PCM file.
std::vector<int> Samples(const toolkit::WavFile& file) {
  // Takes the first two bytes of each frame as a little-endian 16-bit sample and steps by
  // block_align, so for stereo only the first channel is read.
  std::vector<int> out;
  const size_t frame = file.info.block_align;
  // The bound drops a trailing partial frame rather than reading past the data chunk.
  for (size_t at = file.info.data_offset;
       at + frame <= file.info.data_offset + file.info.data_bytes; at += frame) {
    // The cast to int16_t restores the sign: bytes 0x00, 0x80 give -32768.
    out.push_back(static_cast<int16_t>(file.bytes[at] | (file.bytes[at + 1] << 8)));
  }
  return out;
}

// Zero crossings per second over [begin, end): a rough pitch that is enough to tell up from down.
double CrossingRate(const std::vector<int>& s, size_t begin, size_t end, uint32_t rate) {
  int crossings = 0;
  // A crossing is a change of sign between neighbours; the count is divided by the span length and
  // multiplied by the rate, so 441 crossings over 4410 samples at 44100 Hz give 4410 per second.
  for (size_t i = begin + 1; i < end; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<double>(crossings) * rate / static_cast<double>(end - begin);
}

std::optional<toolkit::WavFile> LoadSound(std::string_view name) {
  return toolkit::ReadWavFile((SoundDir() / name).string());
}

class SoundFile : public testing::TestWithParam<ExpectedSound> {
 protected:
  void SetUp() override {
    file_ = LoadSound(GetParam().name);
    // An ASSERT failing in SetUp skips the test body, so the tests may use file_ and samples_
    // without checking them.
    ASSERT_TRUE(file_.has_value()) << GetParam().name;
    samples_ = Samples(*file_);
  }

  std::optional<toolkit::WavFile> file_;
  std::vector<int> samples_;
};

TEST_P(SoundFile, Is16BitPcmWithConsistentSizes) {
  const toolkit::WavInfo& info = file_->info;
  EXPECT_EQ(info.format_tag, 1);
  EXPECT_EQ(info.bits_per_sample, 16);
  EXPECT_TRUE(info.sample_rate == 44100 || info.sample_rate == 22050) << info.sample_rate;
  EXPECT_TRUE(info.channels == 1 || info.channels == 2) << info.channels;
  const uint64_t size = file_->bytes.size();
  const std::vector<uint8_t>& b = file_->bytes;
  // Bytes 4 to 7 hold the little-endian RIFF size; the top byte is widened to uint64_t before
  // shifting by 24.
  const uint64_t riff_size = b[4] | (b[5] << 8) | (b[6] << 16) | (uint64_t{b[7]} << 24);
  // The RIFF size leaves out the 8 bytes of the "RIFF" id and the size field itself.
  EXPECT_EQ(riff_size + 8, size);
  EXPECT_EQ(info.data_offset + info.data_bytes, size) << "data chunk ends the file";
  EXPECT_EQ(info.data_bytes % info.block_align, 0u);
}

TEST_P(SoundFile, LastsAsLongAsItsRoleNeeds) {
  EXPECT_GE(file_->info.DurationMs(), GetParam().min_ms);
  EXPECT_LE(file_->info.DurationMs(), GetParam().max_ms);
}

TEST_P(SoundFile, IsAudibleAndNeverClips) {
  // The sample of largest absolute value, taken as a positive peak.
  const int peak = std::abs(*std::max_element(
      samples_.begin(), samples_.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
  double energy = 0;
  for (int s : samples_) energy += static_cast<double>(s) * s;
  const double rms = std::sqrt(energy / static_cast<double>(samples_.size()));
  // A peak below 32767 means no sample reaches the 16-bit maximum, and an RMS above 2% of full
  // scale, about 655, means the sound is loud enough to be heard.
  EXPECT_LT(peak, 32767);
  EXPECT_GT(rms, 0.02 * 32768);
}

INSTANTIATE_TEST_SUITE_P(Generated, SoundFile, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<ExpectedSound>& info) {
                           // The test name suffix is the file name up to its first dot.
                           std::string name(info.param.name);
                           return name.substr(0, name.find('.'));
                         });

TEST(GeneratedSounds, StartAndEndInSilenceSoThatNoneClicks) {
  for (const ExpectedSound& sound : kSounds) {
    if (sound.name == sounds::kLoop) continue;  // the loop runs into itself instead
    std::optional<toolkit::WavFile> file = LoadSound(sound.name);
    ASSERT_TRUE(file.has_value()) << sound.name;
    const std::vector<int> s = Samples(*file);
    // 330 is about 1% of full scale, near enough to silence at both ends.
    EXPECT_LT(std::abs(s.front()), 330) << sound.name;
    EXPECT_LT(std::abs(s.back()), 330) << sound.name;
  }
}

TEST(GeneratedSounds, RiseOrFallInPitchAsTheirRolesSay) {
  for (const ExpectedSound& sound : kSounds) {
    if (sound.pitch == Pitch::kAny) continue;
    std::optional<toolkit::WavFile> file = LoadSound(sound.name);
    ASSERT_TRUE(file.has_value()) << sound.name;
    const std::vector<int> s = Samples(*file);
    // Compares the crossing rate of the first quarter with that of the last; the change must
    // exceed 30% either way.
    const size_t quarter = s.size() / 4;
    const uint32_t rate = file->info.sample_rate;
    const double first = CrossingRate(s, 0, quarter, rate);
    const double last = CrossingRate(s, 3 * quarter, s.size(), rate);
    if (sound.pitch == Pitch::kRising) {
      EXPECT_GT(last, 1.3 * first) << sound.name;
    } else {
      EXPECT_LT(1.3 * last, first) << sound.name;
    }
  }
}

TEST(GeneratedSounds, TheLoopsLastSampleRunsIntoItsFirstLikeAnyOtherStep) {
  std::optional<toolkit::WavFile> file = LoadSound(sounds::kLoop);
  ASSERT_TRUE(file.has_value());
  std::vector<int> s = Samples(*file);
  std::vector<int> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  // nth_element puts the median step in the middle without sorting the whole vector.
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  const int median_step = steps[steps.size() / 2];
  ASSERT_GT(median_step, 0);
  // The jump from the last sample back to the first may be at most twice the median step, so the
  // loop joins itself without a click.
  EXPECT_LE(std::abs(s.front() - s.back()), 2 * median_step);
}

int RunSoundgen(const fs::path& folder) {
  // Both paths are wrapped in single quotes for the shell, and stderr is thrown away; the result
  // is std::system's status, zero on success.
  const std::string command =
      "'" + (SoundDir() / "soundgen").string() + "' '" + folder.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

TEST(Soundgen, WritesTheSameBytesOnEveryRun) {
  testing_support::TempDir first, second;
  // Two fresh folders, each compared byte for byte with the files of the build folder.
  ASSERT_EQ(RunSoundgen(first.path()), 0);
  ASSERT_EQ(RunSoundgen(second.path()), 0);
  for (const ExpectedSound& sound : kSounds) {
    const sound_test::Bytes built = sound_test::ReadBytes(SoundDir() / sound.name);
    ASSERT_FALSE(built.empty()) << sound.name;
    EXPECT_TRUE(sound_test::ReadBytes(first.path() / sound.name) == built) << sound.name;
    EXPECT_TRUE(sound_test::ReadBytes(second.path() / sound.name) == built) << sound.name;
  }
}

TEST(Soundgen, FailsWhenItCannotWriteItsFolder) {
  testing_support::TempDir dir;
  // None of these folders exists, so soundgen must fail with a status other than zero.
  EXPECT_NE(RunSoundgen(dir.path() / "no" / "such" / "folder"), 0);
}

}  // namespace
