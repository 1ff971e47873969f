#pragma once
#include <array>
#include <functional>

#include "game/form1.h"
#include "model/player.h"
#include "toolkit/sound_channel.h"

// Once no rider at the keyboard is left alive, the computer riders ride the round out at ten
// times its speed, so nobody sits waiting for them. Each tick of Runner then runs ten intervals'
// worth of the round: in each, the round step and then a frame of every crash ring that was
// already growing, just as their timers would tick at the normal speed (the step's timer was
// made first, so it goes first). The rides, the crashes, the rings and the outcome are those of
// the normal speed; only the clock runs short. A ring still growing when the round ends grows
// on at that pace until the tick is done, then on its own timer again.
//
// Even so a round of strong riders can take a minute to watch; Skip cuts it short.
class FastFinish {
 public:
  static constexpr int kSpeedUp = 10;

  // turn_channels: each player's TurnChannel, quiet while a skipped finish is ridden.
  FastFinish(Form1& form1, const RoundModel& round,
             std::array<toolkit::SoundChannel*, 4> turn_channels)
      : form1_(form1), round_(round), turn_channels_(turn_channels) {}

  // Intervals per tick of Runner in a fast finish; 1 plays every round at its normal speed.
  int speed_up = kSpeedUp;

  // A round is being ridden out fast: it runs, computer riders are in it, and none of the
  // players at the keyboard is alive.
  bool On() const;
  // The Timer event of Runner: one step, or in a fast finish ten intervals' worth.
  void RunnerTick(const std::function<void()>& step_round);
  // The fast finish ridden to its end at once: tick after tick of Runner as above, with nothing
  // shown in between, so the crashes, the scores and the arena are those the finish would have
  // reached; the rings still growing at the end then grow on at their own pace. The riders'
  // turns are not heard (hundreds would come at once); the crashes sound as always, and since
  // no time passes between them the player hears one crash sound, the last. False, and
  // nothing done, when no fast finish runs.
  bool Skip(const std::function<void()>& step_round);

 private:
  Form1& form1_;
  const RoundModel& round_;
  std::array<toolkit::SoundChannel*, 4> turn_channels_;
};
