// Watching the last round again at the prompt: the round as it went, at every speed, paused,
// stepped, taken back and started over, and afterwards the game exactly as it stood.
#include "game/round_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "game/replay_file.h"
#include "game/replay_fixture.h"
#include "game/round_hash.h"
#include "shell/replay_shelf.h"

namespace {

using round_testing::RoundHarness;

// Everything of the game that watching could leave changed, as it can be looked at.
struct Standing {
  std::string hash;
  std::array<int16_t, 4> scores{};
  std::array<std::string, 8> labels;
  GameSettings settings;
  RoundLog tape;
  bool tape_live = false;
  std::array<int, 4> levels{};
  uint8_t player_count = 0, game_mode = 0, keyboard_riders = 0;
  bool runner = false, warten = false, prompt = false, mark = false;
  int runner_ms = 0;
  ArenaField::Fresh fresh = ArenaField::Fresh::kClear;
  std::vector<uint8_t> cfg;
  friend bool operator==(const Standing&, const Standing&) = default;
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Standing StandingOf(RoundHarness& r) {
  Program& program = r.program;
  Standing s;
  s.hash = HashText(RoundHash(r.round, r.arena));
  for (int p = 1; p <= 4; ++p) {
    s.scores[p - 1] = r.round.PlayerOf(p).Score;
    s.labels[p - 1] = r.form1.NameLabel(p).Text();
    s.labels[p + 3] = r.form1.ScoreLabel(p).Text();
    s.levels[p - 1] = program.computer_riders.LevelOf(p);
  }
  s.settings = program.settings;
  s.tape = program.round_cycle.step.tape().log();
  s.tape_live = program.round_cycle.step.tape().Live();
  s.player_count = r.round.PlayerCount;
  s.game_mode = r.round.GameMode;
  s.keyboard_riders = r.round.KeyboardRiders;
  s.runner = r.form1.Runner.Enabled();
  s.runner_ms = r.form1.Runner.Interval();
  s.warten = r.form1.Warten.Enabled();
  s.prompt = r.form3.window.Visible();
  s.mark = program.replay_mark.window.Visible();
  s.fresh = r.arena.Freshness();
  s.cfg = FileBytes(r.h.dir.path() / "vandrel.cfg");
  return s;
}

// A game of the given riders at the prompt after one round: player 1 turns up at step 40 and
// back right at step 200, player 2 (where there is one at the keys) down at step 90.
struct Game {
  explicit Game(int keyboard, int computer = 0, int level = 3) {
    r.program.settings.ComputerRiders = static_cast<uint8_t>(computer);
    r.program.settings.AiLevel = static_cast<uint8_t>(level);
    r.ChooseGame(keyboard);
  }

  void PlayRound(bool turns = true) {
    r.StartRound();
    sounds_from = r.audio.log().size();
    r.after_step = [this, turns] {
      if (!turns) return;
      const int s = r.step_in_round;
      r.h.backend.SetKey(200, s == 39);                               // player 1 up
      r.h.backend.SetKey(205, s == 199);                              // player 1 right
      r.h.backend.SetKey(31, r.round.KeyboardRiders > 1 && s == 89);  // player 2 down
    };
    r.RunRoundToEnd(50000);
    r.after_step = nullptr;
    played_sounds = replay_testing::RoundSounds(r.audio, sounds_from);
    // The prompt comes back: the round is over and kept.
    r.Advance(Form1::kWartenMs);
  }

  RoundWatch& watch() { return r.program.round_watch; }
  void Key(int key) { r.h.KeyPress(key); }
  void Nav(toolkit::Nav nav) {
    r.h.backend.Navigate(nav);
    r.h.Run(0);
  }
  void Intervals(int n) { r.Advance(static_cast<uint64_t>(n) * r.Interval()); }
  // Watches on until the game is back at the prompt (at most max_intervals of the round).
  void WatchToTheEnd(int max_intervals = 20000) {
    for (int i = 0; i < max_intervals && watch().Watching(); ++i) Intervals(1);
  }

  RoundHarness r;
  size_t sounds_from = 0;
  std::vector<std::string> played_sounds;
};

struct Case {
  const char* name;
  int keyboard, computer, level;
};
constexpr Case kCases[] = {
    {"two at the keys", 2, 0, 3},
    {"one at the keys and two computer riders", 1, 2, 4},
    {"four at the keys", 4, 0, 3},
    {"alone", 1, 0, 3},
};

TEST(RoundWatchTest, WatchedToItsEndTheRoundGoesAsItWentAndTheGameStandsAsBefore) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Game g(c.keyboard, c.computer, c.level);
    g.PlayRound();
    ASSERT_TRUE(g.r.form3.window.Visible()) << g.r.round.Steps;
    ASSERT_TRUE(g.watch().LastRound());
    const uint64_t final_hash = g.watch().LastRound()->final_hash;
    EXPECT_EQ(HashText(final_hash), HashText(RoundHash(g.r.round, g.r.arena)));
    const Standing before = StandingOf(g.r);

    const size_t sounds_from = g.r.audio.log().size();
    g.Key('r');
    ASSERT_TRUE(g.watch().Watching());
    EXPECT_TRUE(g.r.program.replay_mark.window.Visible());
    EXPECT_FALSE(g.r.form3.window.Visible());
    EXPECT_EQ(g.r.program.replay_mark.Title.Text(), "Replay");
    EXPECT_EQ(g.r.program.replay_mark.Speed.Text(), "Speed 1x");
    // Its start: the pads alone, everyone at the start.
    EXPECT_EQ(g.r.round.Steps, 0u);
    EXPECT_EQ(g.r.arena.Freshness(), ArenaField::Fresh::kPads);

    // The round's end, held a moment before the prompt is back.
    uint64_t end_hash = 0;
    for (int i = 0; i < 20000 && g.watch().Watching(); ++i) {
      g.Intervals(1);
      if (!g.r.form1.Runner.Enabled() && end_hash == 0 && !g.r.form1.DeadPA.Enabled() &&
          !g.r.form1.DeadPB.Enabled() && !g.r.form1.DeadPC.Enabled() && !g.r.form1.DeadPD.Enabled())
        end_hash = RoundHash(g.r.round, g.r.arena);
    }
    EXPECT_FALSE(g.watch().Watching());
    EXPECT_EQ(HashText(end_hash), HashText(final_hash));
    // Heard as it was played: the loop, every turn and every crash.
    EXPECT_EQ(replay_testing::RoundSounds(g.r.audio, sounds_from), g.played_sounds);
    EXPECT_TRUE(StandingOf(g.r) == before);
    EXPECT_EQ(StandingOf(g.r).hash, before.hash);
    EXPECT_EQ(StandingOf(g.r).labels, before.labels);
    EXPECT_EQ(StandingOf(g.r).levels, before.levels);
  }
}

TEST(RoundWatchTest, EscAtAnyMomentPutsTheGameBackAsItStood) {
  for (const Case& c : kCases) {
    for (int intervals : {0, 1, 150, 450}) {
      SCOPED_TRACE(std::string(c.name) + ", Esc after " + std::to_string(intervals));
      Game g(c.keyboard, c.computer, c.level);
      g.PlayRound();
      const Standing before = StandingOf(g.r);
      g.Key('R');
      ASSERT_TRUE(g.watch().Watching());
      g.Intervals(intervals);
      g.Key(Form3::kEsc);
      EXPECT_FALSE(g.watch().Watching());
      EXPECT_TRUE(StandingOf(g.r) == before);
      EXPECT_EQ(StandingOf(g.r).hash, before.hash);
      // Nothing of the watched round goes on: no step, no ring, no prompt timer.
      g.r.Advance(5000);
      EXPECT_TRUE(StandingOf(g.r) == before);
    }
  }
}

TEST(RoundWatchTest, TheNextRoundAfterWatchingIsTheRoundItWouldHaveBeen) {
  // One game watches between its rounds, the other does not; computer riders remember rounds.
  Game watched(1, 2, 4), not_watched(1, 2, 4);
  for (Game* g : {&watched, &not_watched}) g->PlayRound();
  watched.Key('r');
  watched.Intervals(300);
  watched.Key(Form3::kEsc);
  watched.Key('r');
  watched.WatchToTheEnd();
  for (Game* g : {&watched, &not_watched}) g->PlayRound();
  EXPECT_EQ(HashText(RoundHash(watched.r.round, watched.r.arena)),
            HashText(RoundHash(not_watched.r.round, not_watched.r.arena)));
  EXPECT_EQ(watched.played_sounds, not_watched.played_sounds);
  ASSERT_TRUE(watched.watch().LastRound() && not_watched.watch().LastRound());
  EXPECT_EQ(*watched.watch().LastRound(), *not_watched.watch().LastRound());
}

// Nobody turns in a two-player game: the round has 601 steps, time enough for every speed.
TEST(RoundWatchTest, RightAndLeftChangeTheSpeed) {
  Game g(2);
  g.PlayRound(/*turns=*/false);
  g.Key('r');
  const uint32_t& steps = g.r.round.Steps;
  const auto speed = [&] { return g.r.program.replay_mark.Speed.Text(); };
  g.Intervals(40);
  EXPECT_EQ(steps, 40u);
  g.Nav(toolkit::Nav::Right);
  EXPECT_EQ(speed(), "Speed 4x");
  g.Intervals(20);
  EXPECT_EQ(steps, 120u);
  g.Nav(toolkit::Nav::Right);
  EXPECT_EQ(speed(), "Speed 16x");
  g.Intervals(10);
  EXPECT_EQ(steps, 280u);
  g.Nav(toolkit::Nav::Right);  // as fast as it goes
  EXPECT_EQ(speed(), "Speed 16x");
  for (int i = 0; i < 3; ++i) g.Nav(toolkit::Nav::Left);
  EXPECT_EQ(speed(), "Speed 1/4x");
  g.Intervals(40);
  EXPECT_EQ(steps, 290u);
  g.Nav(toolkit::Nav::Left);  // as slow as it goes
  EXPECT_EQ(speed(), "Speed 1/4x");
  g.Nav(toolkit::Nav::Right);
  EXPECT_EQ(speed(), "Speed 1x");
  g.Intervals(10);
  EXPECT_EQ(steps, 300u);
  // Up and Down are no speed.
  g.Nav(toolkit::Nav::Up);
  g.Nav(toolkit::Nav::Down);
  EXPECT_EQ(speed(), "Speed 1x");
}

TEST(RoundWatchTest, PausedItStepsGoesBackASecondAndStartsOver) {
  Game g(2);
  g.PlayRound();
  const RoundLog log = *g.watch().LastRound();
  const uint32_t& steps = g.r.round.Steps;
  // Another game rides the same log to any step, for comparison.
  const auto hash_at = [&](uint32_t s) {
    replay_testing::Replayer other;
    EXPECT_EQ(other.Start(log), "");
    for (uint32_t i = 0; i < s; ++i) other.playback.Step();
    return HashText(other.Hash());
  };
  g.Key('r');
  g.Intervals(300);
  ASSERT_EQ(steps, 300u);

  g.Key(Form3::kSpace);
  EXPECT_TRUE(g.watch().Paused());
  EXPECT_EQ(g.r.program.replay_mark.State.Text(), "Paused");
  g.r.Advance(3000);
  EXPECT_EQ(steps, 300u);
  // Paused, the loop is silent.
  EXPECT_FALSE(g.r.audio.IsPlaying(RoundHarness::kLoopChannel));

  g.Key(RoundWatch::kKeyStep);
  g.Key(RoundWatch::kKeyStep);
  EXPECT_EQ(steps, 302u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(302));
  EXPECT_FALSE(g.r.audio.IsPlaying(RoundHarness::kLoopChannel));

  // A second back is 84 steps of 12 ms; the stretch ridden again to get there is not heard.
  const size_t heard = replay_testing::RoundSounds(g.r.audio).size();
  g.Nav(toolkit::Nav::Left);
  EXPECT_EQ(steps, 302u - 84u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(302 - 84));
  g.Nav(toolkit::Nav::Left);
  EXPECT_EQ(steps, 302u - 168u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(302 - 168));
  EXPECT_EQ(replay_testing::RoundSounds(g.r.audio).size(), heard);

  // Going on from there, the round goes as it went.
  g.Key(Form3::kSpace);
  EXPECT_FALSE(g.watch().Paused());
  EXPECT_EQ(g.r.program.replay_mark.State.Text(), "Esc: back");
  g.Intervals(100);
  EXPECT_EQ(steps, 302u - 168u + 100u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(302 - 168 + 100));
  EXPECT_TRUE(g.r.audio.IsPlaying(RoundHarness::kLoopChannel));

  // Home: from the start again, at the speed chosen.
  g.Nav(toolkit::Nav::Right);
  g.Key(toolkit::kKeyHome);
  EXPECT_EQ(steps, 0u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(0));
  g.Intervals(10);
  EXPECT_EQ(steps, 40u);
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), hash_at(40));

  // Stepped and taken back at the very end: still the same end.
  g.WatchToTheEnd();
  EXPECT_EQ(HashText(RoundHash(g.r.round, g.r.arena)), HashText(log.final_hash));
}

TEST(RoundWatchTest, PausedAtTheEndItWaitsAndCanGoBack) {
  Game g(2);
  g.PlayRound(/*turns=*/false);
  const Standing before = StandingOf(g.r);
  g.Key('r');
  g.Nav(toolkit::Nav::Right);
  g.Nav(toolkit::Nav::Right);
  g.Intervals(40);  // 601 steps and ten ring frames, at 16 a tick
  ASSERT_FALSE(g.r.form1.Runner.Enabled());
  g.Key(Form3::kSpace);
  g.r.Advance(10000);
  EXPECT_TRUE(g.watch().Watching());
  g.Nav(toolkit::Nav::Left);
  EXPECT_EQ(g.r.round.Steps, 601u - 84u);
  EXPECT_TRUE(g.r.form1.Runner.Enabled());
  g.Key(Form3::kSpace);
  g.WatchToTheEnd();
  EXPECT_TRUE(StandingOf(g.r) == before);
}

TEST(RoundWatchTest, PadButtonsWatchAndSteerTheWatching) {
  Game g(2);
  g.PlayRound();
  const Standing before = StandingOf(g.r);
  g.r.h.backend.PressPadButton(1, toolkit::PadButton::X);
  g.r.h.Run(0);
  ASSERT_TRUE(g.watch().Watching());
  g.Intervals(50);
  g.r.h.backend.PressPadButton(2, toolkit::PadButton::A);  // pause
  g.r.h.Run(0);
  EXPECT_TRUE(g.watch().Paused());
  g.r.h.backend.PressPadButton(2, toolkit::PadButton::X);  // start over
  g.r.h.Run(0);
  EXPECT_EQ(g.r.round.Steps, 0u);
  g.r.h.backend.PressPadButton(3, toolkit::PadButton::B);  // leave
  g.r.h.Run(0);
  EXPECT_FALSE(g.watch().Watching());
  EXPECT_TRUE(StandingOf(g.r) == before);
}

TEST(RoundWatchTest, APadsXInARoundIsNoSkipOfItsFastFinish) {
  Game g(1, 2, 1);
  g.r.StartRound();
  for (int i = 0; i < 5000 && !g.r.program.round_cycle.fast_finish.On(); ++i) g.Intervals(1);
  ASSERT_TRUE(g.r.program.round_cycle.fast_finish.On());
  const uint32_t steps = g.r.round.Steps;
  g.r.h.backend.PressPadButton(1, toolkit::PadButton::X);
  g.r.h.Run(0);
  EXPECT_TRUE(g.r.form1.Runner.Enabled());
  EXPECT_EQ(g.r.round.Steps, steps);
  g.r.h.backend.PressPadButton(1, toolkit::PadButton::A);
  g.r.h.Run(0);
  EXPECT_FALSE(g.r.form1.Runner.Enabled());
}

TEST(RoundWatchTest, TheAbortSpotUnderTheMarkCannotStopAWatchedRound) {
  Game g(2);
  g.PlayRound();
  const Standing before = StandingOf(g.r);
  g.Key('r');
  g.Intervals(50);
  // The middle of Label10, the abort spot, where the mark lies while watching.
  g.r.h.Click(656 + 137 / 2, 520 + 73 / 2);
  EXPECT_TRUE(g.watch().Watching());
  EXPECT_FALSE(g.r.StartMenuShown());
  g.Intervals(10);
  EXPECT_EQ(g.r.round.Steps, 60u);
  g.WatchToTheEnd();
  EXPECT_TRUE(StandingOf(g.r) == before);
}

TEST(RoundWatchTest, RWatchesOnlyARoundPlayedAndNeverDuringTheCountdown) {
  Game g(2);
  // At the prompt before any round: nothing to watch.
  g.Key('r');
  EXPECT_FALSE(g.watch().Watching());
  EXPECT_TRUE(g.r.form3.window.Visible());
  g.PlayRound();
  g.Key(Form3::kSpace);  // the next countdown
  g.r.Advance(1500);
  g.Key('r');
  EXPECT_FALSE(g.watch().Watching());
  EXPECT_TRUE(g.r.form3.GS_Timer.Enabled());
}

// A shelf that keeps in memory, or refuses.
class MemoryShelf : public shell::ReplayShelf {
 public:
  std::string Keep(std::span<const uint8_t> file) override {
    if (!refusal.empty()) return refusal;
    files.emplace_back(file.begin(), file.end());
    return "";
  }
  std::vector<std::vector<uint8_t>> files;
  std::string refusal;
};

TEST(RoundWatchTest, EveryRoundPlayedGoesToTheShelfAndNoRoundWatched) {
  Game g(2);
  MemoryShelf shelf;
  g.r.program.replay_shelf = &shelf;
  g.PlayRound();
  ASSERT_EQ(shelf.files.size(), 1u);
  const replay_file::Decoded decoded = replay_file::Decode(shelf.files[0]);
  ASSERT_TRUE(decoded.log) << decoded.error;
  EXPECT_EQ(*decoded.log, *g.watch().LastRound());
  g.Key('r');
  g.WatchToTheEnd();
  g.r.Advance(5000);
  EXPECT_EQ(shelf.files.size(), 1u);
  g.PlayRound();
  EXPECT_EQ(shelf.files.size(), 2u);
  EXPECT_NE(shelf.files[0], shelf.files[1]);
}

TEST(RoundWatchTest, AShelfThatCannotKeepIsToldAndTheGameGoesOn) {
  Game g(2);
  MemoryShelf shelf;
  shelf.refusal = "the disk is full";
  g.r.program.replay_shelf = &shelf;
  // An earlier test's write past a file size limit may have left the stream failed, where stderr
  // is a file.
  std::cerr.clear();
  testing::internal::CaptureStderr();
  g.PlayRound();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
  EXPECT_TRUE(g.r.program.replay_note.Showing());
  EXPECT_NE(g.r.program.replay_note.label().Text().find("replay"), std::string::npos);
  // The round is still there to watch, and the next key goes where it always went.
  ASSERT_TRUE(g.watch().LastRound());
  g.Key('r');
  EXPECT_TRUE(g.watch().Watching());
  EXPECT_FALSE(g.r.program.replay_note.Showing());
}

}  // namespace

namespace {

// A game opened on a replay file: the round is watched once the startup is over, then the start
// menu shows over the game as it stood, and a game can be played.
TEST(RoundWatchTest, AGameOpenedOnAReplayWatchesItThenOffersToPlay) {
  Game played(2);
  played.PlayRound();
  const RoundLog log = *played.watch().LastRound();

  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "to the end");
    testing_support::HeadlessProgram h;
    Program& program = h.program;
    program.replay_on_start = log;
    ASSERT_TRUE(program.Start());
    const std::string fresh = HashText(RoundHash(program.round, program.form1.arena));
    // The startup sound first, as always; then the round, not the start menu.
    h.Run(5000);
    ASSERT_TRUE(program.round_watch.Watching());
    EXPECT_FALSE(program.form2.window.Visible());
    EXPECT_GT(program.round.Steps, 0u);
    if (esc) {
      h.KeyPress(Form3::kEsc);
    } else {
      for (int i = 0; i < 100 && program.round_watch.Watching(); ++i) h.Run(1000);
    }
    EXPECT_FALSE(program.round_watch.Watching());
    EXPECT_TRUE(program.form2.window.Visible());
    EXPECT_EQ(HashText(RoundHash(program.round, program.form1.arena)), fresh);
    EXPECT_FALSE(program.round_watch.LastRound());
    // A game from the start menu is played and logged as any other.
    h.Click(171 + 152, 199 + 40);
    EXPECT_TRUE(program.form3.window.Visible());
    h.KeyPress(Form3::kSpace);
    h.Run(5000 + 3000);
    EXPECT_TRUE(program.round_cycle.step.tape().Live());
    EXPECT_GT(program.round_cycle.step.tape().log().steps, 0u);
  }
}

}  // namespace
