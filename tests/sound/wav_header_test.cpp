/*
 * Checks ParseWavHeader and ReadWavFile against byte images built by the sound_test helpers
 * (RiffWave, FmtChunk, DataChunk, Chunk). One parameterised suite feeds headers that break a
 * single rule and expects no result. Another feeds valid formats and checks the reported duration
 * and data size. Single tests cover skipping foreign chunks and their pad byte, the sample-type
 * GUID of the extensible format, and reading from disk. Each case's description is printed on
 * failure and, through CaseName, also becomes its test name.
 */
#include "toolkit/wav_header.h"

#include <gtest/gtest.h>

#include "sound/wav_bytes.h"
#include "support/case_name.h"
#include "support/test_program.h"

namespace {

using toolkit::ParseWavHeader;
using sound_test::Bytes;
using sound_test::Chunk;
using sound_test::DataChunk;
using sound_test::FmtChunk;
using sound_test::Format;
using sound_test::RiffWave;

// The description doubles as the generated test name once CaseName maps every non-alphanumeric
// character to '_', so descriptions must stay distinct after that mapping.
struct HeaderCase {
  const char* what;
  Bytes bytes;
};

// GoogleTest calls this to print the parameter in failure output, so a case shows as its
// description rather than as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.what; }

class RefusedHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(RefusedHeader, IsNotAPlayableWav) {
  EXPECT_FALSE(ParseWavHeader(GetParam().bytes).has_value()) << GetParam().what;
}

// Works on a copy of a valid file and overwrites the four bytes at offset at; at + 4 must not
// exceed the size. Offset 0 is the RIFF tag and offset 8 is the form type, so the wrong id is the
// only difference from a good file.
Bytes WithId(Bytes bytes, size_t at, const char* id) {
  std::copy(id, id + 4, bytes.begin() + at);
  return bytes;
}

// With the default format (mono, 16-bit, 44100 Hz) a frame is 2 bytes. "block size not channels x
// sample size" gives 2 channels a block of 2 instead of 4. "data past the RIFF size" declares 4 +
// 24, which covers only the form id and the 24-byte fmt chunk (8 header + 16 body).
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, RefusedHeader,
    testing::Values(
        HeaderCase{"nothing", {}}, HeaderCase{"RIFF and no more", Bytes{'R', 'I', 'F', 'F'}},
        HeaderCase{"big-endian RIFX", WithId(sound_test::WavOfMs(10), 0, "RIFX")},
        HeaderCase{"RIFF but AVI", WithId(sound_test::WavOfMs(10), 8, "AVI ")},
        HeaderCase{"no data chunk", RiffWave({FmtChunk({})})},
        HeaderCase{"no fmt chunk", RiffWave({DataChunk(100)})},
        HeaderCase{"data before fmt", RiffWave({DataChunk(100), FmtChunk({})})},
        HeaderCase{"fmt chunk too short", RiffWave({Chunk("fmt ", Bytes(14, 1)), DataChunk(100)})},
        HeaderCase{"fmt chunk runs past the end", RiffWave({Chunk("fmt ", Bytes(16, 1), 400)})},
        HeaderCase{"ADPCM", RiffWave({FmtChunk({.tag = 2, .bits = 4, .block_align = 256}),
                                      DataChunk(1024)})},
        HeaderCase{"no channels", RiffWave({FmtChunk({.channels = 0}), DataChunk(100)})},
        HeaderCase{"rate 0", RiffWave({FmtChunk({.rate = 0}), DataChunk(100)})},
        HeaderCase{"12-bit PCM",
                   RiffWave({FmtChunk({.bits = 12, .block_align = 2}), DataChunk(100)})},
        HeaderCase{"block size not channels x sample size",
                   RiffWave({FmtChunk({.channels = 2, .block_align = 2}), DataChunk(100)})},
        HeaderCase{"data shorter than it says", RiffWave({FmtChunk({}), DataChunk(100, 200)})},
        HeaderCase{"no whole frame of samples", RiffWave({FmtChunk({}), DataChunk(1)})},
        HeaderCase{"data past the RIFF size",
                   RiffWave({FmtChunk({}), DataChunk(100)}, /*declared_size=*/4 + 24)}),
    [](const testing::TestParamInfo<HeaderCase>& info) {
      // GoogleTest requires names made of letters, digits and '_', which CaseName guarantees.
      return vandrel_test::CaseName(info.param.what);
    });

struct LengthCase {
  Format format;
  uint32_t data_bytes;
  uint64_t duration_ms;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << c.data_bytes << " bytes in " << c.duration_ms << " ms";
}

class WavLength : public testing::TestWithParam<LengthCase> {};

// The duration is frames * 1000 / rate, rounded up. For example, 2 * 2647 bytes of mono 16-bit are
// 2647 frames, and 2647000 / 44100 = 60.02 rounds up to 61. The value 2646 divides exactly to 60,
// and a single frame still gives 1.
TEST_P(WavLength, IsTheSampleCountOverTheRateRoundedUp) {
  const LengthCase& c = GetParam();
  std::optional<toolkit::WavInfo> info =
      ParseWavHeader(RiffWave({FmtChunk(c.format), DataChunk(c.data_bytes)}));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->DurationMs(), c.duration_ms);
  EXPECT_EQ(info->data_bytes, c.data_bytes);
}

// The last case uses tag 3, stereo 32-bit: 8 bytes per frame, so 4410 frames at the default 44100
// Hz make 100 ms. The 8-bit case at 22050 Hz has 1-byte frames, so 11025 frames make 500 ms.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavLength,
    testing::Values(LengthCase{{}, 44100 * 2, 1000},                         // mono 16-bit
                    LengthCase{{.channels = 2}, 44100 * 4, 1000},            // stereo frames
                    LengthCase{{.rate = 22050, .bits = 8}, 22050 / 2, 500},  // 8-bit
                    LengthCase{{}, 2 * 2646, 60},                            // exactly 60 ms
                    LengthCase{{}, 2 * 2647, 61},                            // a frame more
                    LengthCase{{}, 2, 1},                                    // one frame
                    LengthCase{{.tag = 3, .channels = 2, .bits = 32}, 8 * 4410, 100}));

// The 5-byte LIST body is padded to 6 bytes. 882 bytes of mono 16-bit are 441 frames, which is 10
// ms at 44100 Hz.
TEST(WavHeader, SkipsOtherChunksAndTheirPadByte) {
  // An odd-sized LIST chunk is followed by a pad byte that is not part of the next chunk's id.
  Bytes bytes = RiffWave(
      {Chunk("LIST", Bytes(5, 'i')), FmtChunk({}), Chunk("fact", Bytes(4, 0)), DataChunk(882)});
  std::optional<toolkit::WavInfo> info = ParseWavHeader(bytes);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->data_bytes, 882u);
  // The data chunk comes last, so its payload is exactly the final 882 bytes and data_offset must
  // point just past its header.
  EXPECT_EQ(info->data_offset, bytes.size() - 882);
  EXPECT_EQ(info->DurationMs(), 10u);
}

// The extensible fmt chunk has 2 channels, 48000 Hz, 6-byte frames of 24 bits, and a 22-byte
// extension made of valid bits (2), speaker mask (4) and a 16-byte GUID. 6 * 4800 bytes are 4800
// frames, which is 100 ms.
TEST(WavHeader, ReadsTheSampleTypeOfAnExtensibleFormat) {
  Bytes fmt;
  sound_test::PutU16(fmt, 0xFFFE);
  sound_test::PutU16(fmt, 2);
  sound_test::PutU32(fmt, 48000);
  sound_test::PutU32(fmt, 48000 * 6);
  sound_test::PutU16(fmt, 6);
  sound_test::PutU16(fmt, 24);
  sound_test::PutU16(fmt, 22);  // extension size
  sound_test::PutU16(fmt, 24);  // valid bits
  sound_test::PutU32(fmt, 3);   // speaker mask
  // The two sub-format GUIDs differ only in their first byte: the one starting with 1 must parse
  // and the one starting with 2 must be refused.
  Bytes pcm_guid = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  Bytes adpcm_guid = pcm_guid;
  adpcm_guid[0] = 2;

  Bytes pcm = fmt;
  pcm.insert(pcm.end(), pcm_guid.begin(), pcm_guid.end());
  Bytes adpcm = fmt;
  adpcm.insert(adpcm.end(), adpcm_guid.begin(), adpcm_guid.end());

  std::optional<toolkit::WavInfo> info =
      ParseWavHeader(RiffWave({Chunk("fmt ", pcm), DataChunk(6 * 4800)}));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->DurationMs(), 100u);
  EXPECT_FALSE(ParseWavHeader(RiffWave({Chunk("fmt ", adpcm), DataChunk(6 * 4800)})));
}

// Each BadFile writes its own broken file through make. The good file must then come back both
// with its parsed info and with its bytes intact.
TEST(ReadWavFile, RefusesEveryBrokenFileAndReadsAGoodOne) {
  testing_support::TempDir dir;
  for (const sound_test::BadFile& bad : sound_test::BadFiles()) {
    const std::filesystem::path path = dir.path() / bad.name;
    bad.make(path);
    EXPECT_FALSE(toolkit::ReadWavFile(path.string()).has_value()) << bad.name;
  }
  const std::filesystem::path good = dir.path() / "GOOD.WAV";
  sound_test::WriteBytes(good, sound_test::WavOfMs(250));
  std::optional<toolkit::WavFile> file = toolkit::ReadWavFile(good.string());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->info.DurationMs(), 250u);
  // The returned bytes are the whole file, headers included, not just the samples.
  EXPECT_EQ(file->bytes, sound_test::WavOfMs(250));
}

}  // namespace
