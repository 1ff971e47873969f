#pragma once
// What the replay tests share: a round's sounds as a list, and a round ridden again from its log
// on a fresh headless program.
#include <array>
#include <string>
#include <vector>

#include "backends/headless/headless_audio.h"
#include "game/round_fixture.h"
#include "game/round_hash.h"
#include "game/round_log.h"
#include "game/round_playback.h"

namespace replay_testing {

// The round's own sounds from the audio log, from entry `from` on: what plays on the loop,
// crash and turn channels, and where a sound is stopped (a channel dropping its last sound for a
// new one is the channel's own business, not a sound of the round).
inline std::vector<std::string> RoundSounds(const toolkit::headless::HeadlessAudioDevice& audio,
                                            size_t from = 0) {
  using Event = toolkit::headless::AudioEvent;
  std::vector<const Event*> events;
  for (size_t i = from; i < audio.log().size(); ++i) {
    const Event& e = audio.log()[i];
    const bool round_channel = e.channel >= round_testing::RoundHarness::kLoopChannel &&
                               e.channel <= round_testing::RoundHarness::TurnChannelNumber(4);
    if (round_channel && (e.op == Event::Op::kPlay || e.op == Event::Op::kHalt))
      events.push_back(&e);
  }
  std::vector<std::string> sounds;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = *events[i];
    if (e.op == Event::Op::kHalt) {
      size_t next = i + 1;
      while (next < events.size() && events[next]->channel != e.channel) ++next;
      if (next < events.size() && events[next]->op == Event::Op::kPlay) continue;
      sounds.push_back(std::to_string(e.channel) + " stop");
    } else {
      sounds.push_back(std::to_string(e.channel) + " play " +
                       e.path.substr(e.path.find_last_of('/') + 1));
    }
  }
  return sounds;
}

// A headless program that rides logged rounds again.
class Replayer {
 public:
  // sound: whether the steps play their sounds.
  explicit Replayer(bool sound = false) { r.program.round_cycle.step.quiet = !sound; }

  // Sets the log's round up; "" or why it cannot be ridden.
  std::string Start(const RoundLog& log) {
    sounds_from = r.audio.log().size();
    r.crashes.clear();
    return playback.Start(log);
  }
  uint64_t Hash() const { return RoundHash(r.round, r.arena); }
  std::vector<std::string> Sounds() const { return RoundSounds(r.audio, sounds_from); }
  RoundParts Parts() {
    return {r.program.round, r.program.form1, r.program.round_cycle, r.program.computer_riders};
  }

  round_testing::RoundHarness r;
  RoundPlayback playback{Parts()};
  size_t sounds_from = 0;
};

}  // namespace replay_testing
