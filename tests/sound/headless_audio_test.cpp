/*
 * Tests the headless audio device, which logs every Load, Play, Halt and failed load with the
 * ManualClock's time, the channel and the file path, and answers queries about what plays where.
 * Before each test the fixture writes a 60 ms turn sound and a 1000 ms loop sound into a temporary
 * folder. The tests cover play counts by file name and channel, a channel ending when its
 * SoundData is destroyed, channels out of range being ignored, and a device built without presence
 * that neither loads nor plays.
 */
#include "backends/headless/headless_audio.h"

#include <gtest/gtest.h>

#include "backends/headless/manual_clock.h"
#include "sound/wav_bytes.h"
#include "support/test_program.h"
#include "model/sounds.h"

namespace {

using toolkit::headless::AudioEvent;
using toolkit::headless::HeadlessAudioDevice;
using Op = AudioEvent::Op;

class HeadlessAudioTest : public testing::Test {
 protected:
  // Runs before each test body; dir is already constructed here because members are initialized
  // before the constructor body, so the files land in that test's own folder.
  HeadlessAudioTest() {
    sound_test::WriteBytes(path(sounds::kTurn), sound_test::WavOfMs(60));
    sound_test::WriteBytes(path(sounds::kLoop), sound_test::WavOfMs(1000));
  }
  std::string path(std::string_view name) const { return (dir.path() / name).string(); }

  testing_support::TempDir dir;
  toolkit::headless::ManualClock clock;
  // Declared after clock so that, by member initialization order, the clock it is given already
  // exists.
  HeadlessAudioDevice device{clock};
};

TEST_F(HeadlessAudioTest, LogsEveryCallWithItsTimeChannelAndFile) {
  clock.SetMs(500);
  std::unique_ptr<toolkit::SoundData> turn = device.Load(path(sounds::kTurn));
  ASSERT_NE(turn, nullptr);
  clock.SetMs(510);
  device.Play(4, *turn, false);
  clock.SetMs(520);
  device.Halt(4);
  // A file that does not exist gives nullptr and a kLoadFailed entry, which makes the fourth log
  // entry checked below.
  EXPECT_EQ(device.Load(path("NONE.WAV")), nullptr);

  const std::vector<AudioEvent>& log = device.log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].op, Op::kLoad);
  EXPECT_EQ(log[0].t_ms, 500u);
  EXPECT_EQ(log[0].path, path(sounds::kTurn));
  EXPECT_EQ(log[1].op, Op::kPlay);
  EXPECT_EQ(log[1].t_ms, 510u);
  EXPECT_EQ(log[1].channel, 4);
  EXPECT_EQ(log[1].path, path(sounds::kTurn));
  EXPECT_EQ(log[2].op, Op::kHalt);
  EXPECT_EQ(log[2].t_ms, 520u);
  EXPECT_EQ(log[2].channel, 4);
  EXPECT_EQ(log[3].op, Op::kLoadFailed);
  EXPECT_EQ(log[3].path, path("NONE.WAV"));
}

TEST_F(HeadlessAudioTest, CountsPlaysByFileNameAndChannel) {
  std::unique_ptr<toolkit::SoundData> turn = device.Load(path(sounds::kTurn));
  std::unique_ptr<toolkit::SoundData> loop = device.Load(path(sounds::kLoop));
  device.Play(3, *turn, false);
  device.Play(4, *turn, false);
  device.Play(3, *turn, false);
  device.Play(1, *loop, true);
  EXPECT_EQ(device.PlayCount(sounds::kTurn), 3);
  // With a channel, only plays on that channel count: two of the three turn plays went to channel
  // 3, none to channel 1.
  EXPECT_EQ(device.PlayCount(sounds::kTurn, 3), 2);
  EXPECT_EQ(device.PlayCount(sounds::kTurn, 1), 0);
  EXPECT_EQ(device.PlayCount(sounds::kLoop), 1);
  // A name matches whole file names only.
  EXPECT_EQ(device.PlayCount("URN.WAV"), 0);
  // Counts are read from the log, so clearing the log also brings them back to zero.
  device.ClearLog();
  EXPECT_EQ(device.PlayCount(sounds::kTurn), 0);
}

TEST_F(HeadlessAudioTest, DestroyingAPlayingSoundEndsIt) {
  std::unique_ptr<toolkit::SoundData> loop = device.Load(path(sounds::kLoop));
  device.Play(1, *loop, true);
  ASSERT_TRUE(device.IsPlaying(1));
  // Destroying the SoundData alone, with no Halt call, must stop channel 1 and clear its path.
  loop.reset();
  EXPECT_FALSE(device.IsPlaying(1));
  EXPECT_EQ(device.PlayingPath(1), "");
}

TEST_F(HeadlessAudioTest, ASoundEndsOnlyItsOwnChannelWhenDestroyed) {
  std::unique_ptr<toolkit::SoundData> first = device.Load(path(sounds::kLoop));
  std::unique_ptr<toolkit::SoundData> second = device.Load(path(sounds::kLoop));
  device.Play(1, *first, true);
  device.Play(2, *second, true);
  first.reset();
  EXPECT_FALSE(device.IsPlaying(1));
  EXPECT_TRUE(device.IsPlaying(2));
}

TEST_F(HeadlessAudioTest, ChannelsOutOfRangeAreIgnored) {
  std::unique_ptr<toolkit::SoundData> turn = device.Load(path(sounds::kTurn));
  // Both values lie just outside the valid range 0 to kChannels - 1.
  for (int channel : {-1, toolkit::AudioDevice::kChannels}) {
    device.Play(channel, *turn, false);
    device.Halt(channel);
    EXPECT_FALSE(device.IsPlaying(channel));
  }
  // Neither ignored play was logged as a play, so none is counted.
  EXPECT_EQ(device.PlayCount(sounds::kTurn), 0);
}

TEST_F(HeadlessAudioTest, WithoutADeviceNothingLoadsOrPlays) {
  HeadlessAudioDevice none(clock, HeadlessAudioDevice::Presence::kNoDevice);
  EXPECT_EQ(none.Load(path(sounds::kTurn)), nullptr);
  ASSERT_EQ(none.log().size(), 1u);
  EXPECT_EQ(none.log()[0].op, Op::kLoadFailed);
  // A sound of another device does not play here either.
  std::unique_ptr<toolkit::SoundData> turn = device.Load(path(sounds::kTurn));
  // A SoundData loaded by the real device is handed to the device without presence; it must not
  // start there.
  none.Play(0, *turn, false);
  EXPECT_FALSE(none.IsPlaying(0));
}

}  // namespace
