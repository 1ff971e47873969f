/*
 * Tests SoundChannel, which plays files from a program folder on one fixed channel of an audio
 * device and tells from the clock whether its current sound has reached its end. Each test runs on
 * a headless device whose log exposes the order of Load, Halt and Play, with a ManualClock that
 * starts at 1000 ms so elapsed times are exact. A play first loads the file, then halts the old
 * sound, runs the arm hook and starts the new one; a failed load stops after the load, and a muted
 * channel does nothing on a play. Parameterized cases run every file from sound_test::BadFiles
 * through failed plays.
 */
#include "toolkit/sound_channel.h"

#include <gtest/gtest.h>

#include "backends/headless/headless_audio.h"
#include "backends/headless/manual_clock.h"
#include "shell/sound_channels.h"
#include "sound/wav_bytes.h"
#include "support/case_name.h"
#include "support/test_program.h"

namespace {

using toolkit::headless::AudioEvent;
using toolkit::headless::HeadlessAudioDevice;
using Op = AudioEvent::Op;
using toolkit::PlayMode;
using toolkit::SoundChannel;

// A program folder with two sounds of known length: "SHORT.WAV" 100 ms, "LONG.WAV" 250 ms.
class SoundChannelTest : public testing::Test {
 protected:
  SoundChannelTest() {
    sound_test::WriteBytes(dir.path() / "SHORT.WAV", sound_test::WavOfMs(100));
    sound_test::WriteBytes(dir.path() / "LONG.WAV", sound_test::WavOfMs(250));
    clock.SetMs(1000);
  }

  // Each channel made here raises arm_count through its arm hook, so a test can count how many
  // plays got past loading.
  SoundChannel Channel(int number, PlayMode mode = PlayMode::kOnce) {
    SoundChannel channel(device, folder(), number, mode);
    channel.SetArmHook([this] { ++arm_count; });
    return channel;
  }
  std::string folder() const { return dir.path().string(); }
  std::string PathOf(const char* name) const { return (dir.path() / name).string(); }
  std::vector<Op> Ops() const {
    std::vector<Op> ops;
    for (const AudioEvent& event : device.log()) ops.push_back(event.op);
    return ops;
  }

  testing_support::TempDir dir;
  toolkit::headless::ManualClock clock;
  // Declared after clock so that the clock it refers to is constructed first.
  HeadlessAudioDevice device{clock};
  int arm_count = 0;
};

TEST_F(SoundChannelTest, PlaysTheNamedFileOfTheProgramFolderOnItsOwnChannel) {
  SoundChannel channel = Channel(9);
  channel.PlaySound("SHORT.WAV");

  ASSERT_EQ(device.PlayCount("SHORT.WAV"), 1);
  const AudioEvent& play = device.log().back();
  EXPECT_EQ(play.op, Op::kPlay);
  EXPECT_EQ(play.channel, 9);
  EXPECT_EQ(play.path, PathOf("SHORT.WAV"));
  EXPECT_FALSE(play.looping);
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_EQ(arm_count, 1);
}

TEST_F(SoundChannelTest, IsPlayingEndsExactlyAtTheEndOfTheSound) {
  SoundChannel channel = Channel(3);
  channel.PlaySound("SHORT.WAV");
  // 99 ms into the 100 ms sound it still plays; at exactly 100 ms it has ended, so the end is
  // exclusive.
  clock.AdvanceMs(99);
  EXPECT_TRUE(channel.IsPlaying());
  clock.AdvanceMs(1);
  EXPECT_FALSE(channel.IsPlaying());

  // Playing the same file again starts it from its beginning.
  channel.PlaySound("SHORT.WAV");
  clock.AdvanceMs(99);
  EXPECT_TRUE(channel.IsPlaying());
  clock.AdvanceMs(1);
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(SoundChannelTest, ANewSoundEndsTheChannelsPreviousOne) {
  SoundChannel channel = Channel(7);
  channel.PlaySound("LONG.WAV");
  clock.AdvanceMs(50);
  channel.PlaySound("SHORT.WAV");

  // The new file is loaded before the old sound is halted, so a load that fails can leave the old
  // sound playing, as FailedPlay checks.
  EXPECT_EQ(Ops(), (std::vector<Op>{Op::kLoad, Op::kPlay, Op::kLoad, Op::kHalt, Op::kPlay}));
  EXPECT_EQ(device.PlayingPath(7), PathOf("SHORT.WAV"));
  // The channel now reports on the new sound alone: 100 ms from the second play, not 250 from
  // the first.
  clock.AdvanceMs(100);
  EXPECT_FALSE(channel.IsPlaying());
  // The hook ran once for each play that started.
  EXPECT_EQ(arm_count, 2);
}

// Muted, a play neither reads the file nor touches what the channel is playing; stopping still
// stops, and once unmuted the channel plays again.
TEST_F(SoundChannelTest, AMutedChannelDropsItsPlaysButStillStops) {
  SoundChannel channel = Channel(5);
  channel.PlaySound("LONG.WAV");
  device.ClearLog();
  channel.SetMuted(true);
  channel.PlaySound("SHORT.WAV");
  // No Load either: a muted play does not read the file at all.
  EXPECT_TRUE(Ops().empty());
  EXPECT_EQ(device.PlayingPath(5), PathOf("LONG.WAV"));
  EXPECT_EQ(arm_count, 1);
  // Stopping works even while muted.
  channel.StopAndRewind();
  EXPECT_FALSE(channel.IsPlaying());

  channel.SetMuted(false);
  channel.PlaySound("SHORT.WAV");
  EXPECT_EQ(device.PlayCount("SHORT.WAV"), 1);
  EXPECT_EQ(arm_count, 2);
}

TEST_F(SoundChannelTest, SoundsOnDifferentChannelsPlayTogether) {
  SoundChannel turn1 = Channel(3);
  SoundChannel turn2 = Channel(4);
  turn1.PlaySound("LONG.WAV");
  clock.AdvanceMs(10);
  turn2.PlaySound("SHORT.WAV");

  EXPECT_EQ(device.PlayingPath(3), PathOf("LONG.WAV"));
  EXPECT_EQ(device.PlayingPath(4), PathOf("SHORT.WAV"));
  EXPECT_TRUE(turn1.IsPlaying());
  EXPECT_TRUE(turn2.IsPlaying());
  clock.AdvanceMs(100);
  EXPECT_TRUE(turn1.IsPlaying());
  EXPECT_FALSE(turn2.IsPlaying());
}

TEST_F(SoundChannelTest, ALoopPlaysUntilStoppedAndCanStartAgain) {
  SoundChannel loop = Channel(1, PlayMode::kLooping);
  loop.PlaySound("SHORT.WAV");
  EXPECT_TRUE(device.log().back().looping);
  // An hour later the loop still plays: for a looping channel the length of the sound does not end
  // IsPlaying.
  clock.AdvanceMs(3'600'000);
  EXPECT_TRUE(loop.IsPlaying());

  loop.StopAndRewind();
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_TRUE(loop.HasSound());  // stopping keeps the sound: only a new play replaces it
  EXPECT_EQ(device.log().back().op, Op::kHalt);

  loop.PlaySound("SHORT.WAV");
  clock.AdvanceMs(3'600'000);
  EXPECT_TRUE(loop.IsPlaying());
}

TEST_F(SoundChannelTest, StopAndRewindOnAChannelThatNeverPlayedDoesNothing) {
  SoundChannel loop = Channel(1, PlayMode::kLooping);
  loop.StopAndRewind();
  // With nothing loaded, no Halt is sent to the device.
  EXPECT_TRUE(device.log().empty());
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_FALSE(loop.HasSound());
}

TEST_F(SoundChannelTest, TheArmHookRunsAfterTheOldSoundEndsAndBeforeTheNewOneStarts) {
  std::vector<Op> ops_at_hook;
  SoundChannel channel(device, folder(), 0, PlayMode::kOnce);
  channel.SetArmHook([&] { ops_at_hook = Ops(); });
  channel.PlaySound("LONG.WAV");
  // At the first play the hook sees only the Load, so it runs before Play.
  EXPECT_EQ(ops_at_hook, (std::vector<Op>{Op::kLoad}));
  channel.PlaySound("SHORT.WAV");
  // At the second play the Halt of the old sound is already logged but the new Play is not.
  EXPECT_EQ(ops_at_hook, (std::vector<Op>{Op::kLoad, Op::kPlay, Op::kLoad, Op::kHalt}));
}

class FailedPlay : public SoundChannelTest,
                   public testing::WithParamInterface<sound_test::BadFile> {};

TEST_P(FailedPlay, KeepsThePreviousSoundAndDoesNotArm) {
  // make writes the bad file at BAD.WAV; for the "missing" case it writes nothing.
  GetParam().make(dir.path() / "BAD.WAV");
  SoundChannel channel = Channel(7);
  channel.PlaySound("LONG.WAV");
  // 100 of LONG.WAV's 250 ms have passed, leaving 150: after 149 more it still plays, after one
  // more it ends.
  clock.AdvanceMs(100);

  channel.PlaySound("BAD.WAV");

  EXPECT_EQ(arm_count, 1);
  EXPECT_EQ(device.log().back().op, Op::kLoadFailed);  // nothing halted or started after it
  EXPECT_EQ(device.PlayingPath(7), PathOf("LONG.WAV"));
  clock.AdvanceMs(149);
  EXPECT_TRUE(channel.IsPlaying());  // still reporting on the first sound, to its end
  clock.AdvanceMs(1);
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_P(FailedPlay, OnAnEmptyChannelLeavesItEmptyAndSilent) {
  GetParam().make(dir.path() / "BAD.WAV");
  SoundChannel channel = Channel(0);
  channel.PlaySound("BAD.WAV");
  // Nothing loaded, so the hook never ran and the channel holds no sound.
  EXPECT_EQ(arm_count, 0);
  EXPECT_FALSE(channel.HasSound());
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(device.PlayCount("BAD.WAV"), 0);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, FailedPlay, testing::ValuesIn(sound_test::BadFiles()),
                         [](const testing::TestParamInfo<sound_test::BadFile>& info) {
                           return vandrel_test::CaseName(info.param.name);
                         });

TEST_F(SoundChannelTest, AFileChangedOnDiskIsHeardChangedAtItsNextPlay) {
  SoundChannel channel = Channel(2);
  channel.PlaySound("SHORT.WAV");
  // The file now lasts 400 ms; the next play loads it again, so IsPlaying follows the new length
  // from that play.
  sound_test::WriteBytes(dir.path() / "SHORT.WAV", sound_test::WavOfMs(400));
  clock.AdvanceMs(100);
  channel.PlaySound("SHORT.WAV");
  clock.AdvanceMs(399);
  EXPECT_TRUE(channel.IsPlaying());
  clock.AdvanceMs(1);
  EXPECT_FALSE(channel.IsPlaying());
}

TEST_F(SoundChannelTest, WithoutAnAudioDeviceEveryOperationIsSilentAndSafe) {
  HeadlessAudioDevice no_device(clock, HeadlessAudioDevice::Presence::kNoDevice);
  // Uses the startup channel's number and mode from the shell's channel table.
  SoundChannel startup(no_device, folder(), shell::kStartupChannel.number,
                       shell::kStartupChannel.mode);
  startup.SetArmHook([this] { ++arm_count; });
  startup.PlaySound("SHORT.WAV");
  startup.StopAndRewind();
  // The startup watcher sees "not playing" and moves on to the start menu.
  EXPECT_FALSE(startup.IsPlaying());
  EXPECT_EQ(arm_count, 0);
  EXPECT_EQ(no_device.PlayCount("SHORT.WAV"), 0);
}

TEST(SoundChannelTable, OnlyTheLoopChannelLoops) {
  for (const shell::ChannelSlot& slot : shell::kSoundChannels) {
    // For each slot, looping must hold exactly when its number is the loop channel's number.
    EXPECT_EQ(slot.mode == PlayMode::kLooping, slot.number == shell::kLoopChannel.number)
        << slot.name;
  }
}

}  // namespace
