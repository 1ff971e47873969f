// The replay file: a log through the file and back is the same log, and the reader refuses every
// file that is not whole, undamaged and of its own version, saying why, never crashing.
#include "game/replay_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/player.h"

namespace {

// A log touching every field: both arenas are covered by the table below.
RoundLog SampleLog() {
  RoundLog log;
  log.speed_interval_ms = 7;
  log.ai_level = 2;
  log.computer_riders = 2;
  log.game_mode = MultiPlayer;
  log.player_count = 4;
  log.keyboard_riders = 2;
  log.rider_levels = {0, 0, 1, 5};
  log.arena = RoundLog::Arena::kClear;
  log.riders = {{{24, 547, kRight, true, 3},
                 {618, 14, kLeft, true, 32767},
                 {-5, 600, kDown, true, 0},
                 {629, 536, kUp, false, 1}}};
  log.steps = 70000;
  log.changes = {{1, 1, 0x01}, {1, 2, 0x0F}, {2, 1, 0}, {200, 2, 0x04}, {69999, 1, 0x08}};
  log.final_hash = 0x0123456789ABCDEFull;
  return log;
}

std::string Refusal(const std::vector<uint8_t>& bytes) {
  const replay_file::Decoded decoded = replay_file::Decode(bytes);
  return decoded.log ? "" : decoded.error;
}

TEST(ReplayFileTest, ALogThroughTheFileAndBackIsTheSameLog) {
  for (RoundLog::Arena arena : {RoundLog::Arena::kPads, RoundLog::Arena::kClear}) {
    RoundLog log = SampleLog();
    log.arena = arena;
    const std::vector<uint8_t> bytes = replay_file::Encode(log);
    const replay_file::Decoded decoded = replay_file::Decode(bytes);
    ASSERT_TRUE(decoded.log) << decoded.error;
    EXPECT_EQ(*decoded.log, log);
    EXPECT_EQ(replay_file::Encode(*decoded.log), bytes) << "one spelling for every log";
  }
  // A press 100 steps after the last toggle takes two bytes, its release two steps later one.
  RoundLog small = SampleLog();
  small.changes = {{100, 1, 0x01}, {102, 1, 0}};
  RoundLog smaller = small;
  smaller.changes.clear();
  EXPECT_EQ(replay_file::Encode(small).size() - replay_file::Encode(smaller).size(), 3u);
}

TEST(ReplayFileTest, AFileCutShortAnywhereIsRefused) {
  const std::vector<uint8_t> bytes = replay_file::Encode(SampleLog());
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string why =
        Refusal(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
    EXPECT_NE(why, "");
    if (length >= 5) {
      EXPECT_NE(why.find("ends early"), std::string::npos) << why;
    }
  }
}

// The checksum catches every damaged byte, wherever it lies.
TEST(ReplayFileTest, EveryDamagedByteIsRefused) {
  const std::vector<uint8_t> bytes = replay_file::Encode(SampleLog());
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> damaged = bytes;
      damaged[at] ^= flip;
      EXPECT_NE(Refusal(damaged), "") << "byte " << at << " ^ " << int{flip};
    }
  }
}

// The reasons, one bad file each.
TEST(ReplayFileTest, BadFilesAreRefusedWithTheirReason) {
  const auto encoded = [](auto change) {
    RoundLog log = SampleLog();
    change(log);
    return replay_file::Encode(log);
  };
  const auto patched = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // The checksum over everything before it, made right again after a patch.
  const auto resealed = [](std::vector<uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i + 4 < bytes.size(); ++i) {
      crc ^= bytes[i];
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
  };
  const std::vector<uint8_t> good = replay_file::Encode(SampleLog());
  std::vector<uint8_t> longer = good;
  longer.push_back(0);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "not a Vandrel replay"},
      {"another format", {'R', 'I', 'F', 'F', 1, 2, 3, 4}, "not a Vandrel replay"},
      {"a newer version", resealed(patched(good, 4, 3)), "made by a newer Vandrel"},
      {"version 2 with nobody leaving", resealed(patched(good, 4, 2)), "leave"},
      {"version 0", resealed(patched(good, 4, 0)), "unknown replay version 0"},
      {"damaged", patched(good, 20, good[20] ^ 0x10), "checksum"},
      {"bytes left over", resealed(longer), "unexpected bytes"},
      {"speed out of range", encoded([](RoundLog& l) { l.speed_interval_ms = 4; }), "speed 4"},
      {"no player", encoded([](RoundLog& l) { l.player_count = 0; }), "player count 0"},
      {"a game mode of none", encoded([](RoundLog& l) { l.game_mode = 0; }), "game mode 0"},
      {"a level on a keyboard seat", encoded([](RoundLog& l) { l.rider_levels[0] = 3; }),
       "computer rider level"},
      {"a level past 5", encoded([](RoundLog& l) { l.rider_levels[3] = 6; }),
       "computer rider level 6"},
      {"no start direction", encoded([](RoundLog& l) { l.riders[1].direction = 0; }),
       "start direction 0"},
      {"a negative score", encoded([](RoundLog& l) { l.riders[1].score = -1; }), "score -1"},
      {"a held change for a computer rider", encoded([](RoundLog& l) {
         l.changes.push_back({69999, 3, 1});
       }),
       "rides by computer"},
      {"two changes of one player in a step", encoded([](RoundLog& l) {
         l.changes[1] = {1, 1, 2};
       }),
       "out of order"},
      {"a change after the last step", encoded([](RoundLog& l) {
         l.changes.push_back({70001, 1, 1});
       }),
       "outside the steps played"},
      {"more steps than any round", encoded([](RoundLog& l) { l.steps = kMaxLoggedSteps + 1; }),
       "more than any can have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = Refusal(c.bytes);
    EXPECT_NE(why.find(c.reason), std::string::npos) << "refused for: " << why;
  }
}

// A change must change something: the tape never writes one that does not.
TEST(ReplayFileTest, ALogWhoseChangeHoldsWhatWasHeldIsNoRoundsLog) {
  RoundLog log = SampleLog();
  EXPECT_EQ(CheckLog(log), "");
  log.changes.push_back({69999, 2, 0x04});
  EXPECT_NE(CheckLog(log).find("nothing changes"), std::string::npos) << CheckLog(log);
  log.changes.back() = {69999, 2, 0};
  EXPECT_EQ(CheckLog(log), "");
}

// A count that claims more than the file could hold is refused before anything is allocated
// for it; so is a number spelt with more bytes than it needs.
TEST(ReplayFileTest, CountsAndNumbersAreCheckedBeforeTheyAreBelieved) {
  RoundLog log = SampleLog();
  log.changes.clear();
  std::vector<uint8_t> bytes = replay_file::Encode(log);
  // The toggle count is the byte before the final hash and the checksum; the step count (70000)
  // takes the three before it.
  const size_t count_at = bytes.size() - 12 - 1;
  ASSERT_EQ(bytes[count_at], 0);
  std::vector<uint8_t> huge(bytes.begin(), bytes.begin() + static_cast<long>(count_at));
  for (uint8_t b : {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) huge.push_back(b);  // 4294967295 toggles
  huge.insert(huge.end(), bytes.end() - 12, bytes.end());
  EXPECT_NE(Refusal(huge).find("toggles cannot be in a round"), std::string::npos) << Refusal(huge);

  std::vector<uint8_t> overlong(bytes.begin(), bytes.begin() + static_cast<long>(count_at));
  overlong.push_back(0x80);
  overlong.push_back(0x00);  // 0, spelt in two bytes
  overlong.insert(overlong.end(), bytes.end() - 12, bytes.end());
  EXPECT_NE(Refusal(overlong).find("spelt too long"), std::string::npos) << Refusal(overlong);
}

}  // namespace
