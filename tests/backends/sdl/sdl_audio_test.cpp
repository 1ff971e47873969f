// The real mixer, on SDL's "dummy" audio driver: everything but the speaker.
#include "backends/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "model/sounds.h"
#include "sound/wav_bytes.h"
#include "support/test_program.h"

namespace {

using toolkit::sdl::SdlAudioDevice;

// Joins VANDREL_SOUND_DIR and the sound's name with a slash; the tests load sounds::kLoop and
// sounds::kTurn through it.
std::string SoundPath(std::string_view name) {
  return std::string(VANDREL_SOUND_DIR) + "/" + std::string(name);
}

// Points SDL at an audio driver for one test and puts the old setting back afterwards.
class AudioDriver {
 public:
  // Keeps any earlier SDL_AUDIODRIVER value before setenv overwrites it, so the destructor can put
  // it back; if the variable was unset, old_ stays empty.
  explicit AudioDriver(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriver() {
    // With nothing saved, the variable is removed rather than set to an empty string, so later
    // code sees it as never set.
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::optional<std::string> old_;
};

class SdlAudioTest : public testing::Test {
 protected:
  // Declared before device, so the driver variable is set before SdlAudioDevice opens audio and is
  // restored only after the device is destroyed.
  AudioDriver driver{"dummy"};
  SdlAudioDevice device;
};

TEST_F(SdlAudioTest, OpensAndPlaysAGeneratedSoundUntilHalted) {
  ASSERT_TRUE(device.has_device());
  std::unique_ptr<toolkit::SoundData> loop = device.Load(SoundPath(sounds::kLoop));
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(device.IsPlaying(1));
  device.Play(1, *loop, /*looping=*/true);
  EXPECT_TRUE(device.IsPlaying(1));
  EXPECT_FALSE(device.IsPlaying(2));
  device.Halt(1);
  EXPECT_FALSE(device.IsPlaying(1));
  // Halted is rewound: it plays again.
  device.Play(1, *loop, true);
  EXPECT_TRUE(device.IsPlaying(1));
}

TEST_F(SdlAudioTest, EveryChannelCanPlay) {
  ASSERT_TRUE(device.has_device());
  std::unique_ptr<toolkit::SoundData> loop = device.Load(SoundPath(sounds::kLoop));
  ASSERT_NE(loop, nullptr);
  // The same loaded sound plays on every channel from 0 to kChannels - 1 at once.
  for (int channel = 0; channel < toolkit::AudioDevice::kChannels; ++channel) {
    device.Play(channel, *loop, true);
  }
  for (int channel = 0; channel < toolkit::AudioDevice::kChannels; ++channel) {
    EXPECT_TRUE(device.IsPlaying(channel)) << channel;
  }
  // kChannels itself and -1 lie outside the channel range and must read as not playing.
  EXPECT_FALSE(device.IsPlaying(toolkit::AudioDevice::kChannels));
  EXPECT_FALSE(device.IsPlaying(-1));
}

TEST_F(SdlAudioTest, FreeingASoundThatStillPlaysStopsItFirst) {
  ASSERT_TRUE(device.has_device());
  std::unique_ptr<toolkit::SoundData> loop = device.Load(SoundPath(sounds::kLoop));
  ASSERT_NE(loop, nullptr);
  device.Play(5, *loop, true);
  device.Play(6, *loop, true);
  // Frees the SoundData while channels 5 and 6 still play it; both channels must be stopped by
  // then.
  loop.reset();
  EXPECT_FALSE(device.IsPlaying(5));
  EXPECT_FALSE(device.IsPlaying(6));
}

TEST_F(SdlAudioTest, RefusesEverythingThatIsNotAWholeRiffWaveFile) {
  ASSERT_TRUE(device.has_device());
  testing_support::TempDir dir;
  // Stderr is captured across every load so the line count below sees each message.
  testing::internal::CaptureStderr();
  for (const sound_test::BadFile& bad : sound_test::BadFiles()) {
    const std::string path = (dir.path() / bad.name).string();
    bad.make(path);
    // Each broken file is loaded twice, and the count below allows one message per file, so the
    // second load must not report again.
    EXPECT_EQ(device.Load(path), nullptr) << bad.name;
    EXPECT_EQ(device.Load(path), nullptr) << bad.name;
  }
  const std::string messages = testing::internal::GetCapturedStderr();
  // One line per broken file, however often it is asked for.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'),
            static_cast<long>(sound_test::BadFiles().size()));
  EXPECT_NE(messages.find("AIFF"), std::string::npos);
}

TEST(SdlAudioNoDevice, AnUnknownDriverLeavesTheGameSilentButRunning) {
  AudioDriver driver("no-such-audio-driver");
  // Capture starts before the device is built, because the failure message comes from opening the
  // device.
  testing::internal::CaptureStderr();
  SdlAudioDevice device;
  const std::string messages = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(device.has_device());
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  EXPECT_NE(messages.find("no audio device"), std::string::npos) << messages;
  // With no device, Load gives nothing and Halt and IsPlaying still run.
  EXPECT_EQ(device.Load(SoundPath(sounds::kTurn)), nullptr);
  device.Halt(0);
  EXPECT_FALSE(device.IsPlaying(0));
}

}  // namespace
