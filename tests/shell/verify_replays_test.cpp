// `vandrel --verify-replay`: a round recorded on the headless game and written to a file is ridden
// again and matches; a file whose hash, bytes or existence is wrong makes the whole check fail,
// each file saying why.
#include "shell/verify_replays.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/replay_file.h"
#include "game/round_fixture.h"
#include "game/round_hash.h"
#include "support/temp_folder.h"

namespace {

// A 2-player round from Space in which nobody steers, over and its rings run out.
RoundLog RecordedRound() {
  round_testing::RoundHarness r;
  r.ChooseGame(2);
  r.StartRound();
  r.Hold(200);  // player 1 turns up at once and rides into the top edge
  r.RunRoundToEnd();
  r.RunSteps(20);
  RoundLog log = r.program.round_cycle.step.tape().log();
  log.final_hash = RoundHash(r.round, r.arena);
  return log;
}

std::string Write(const vandrel_test::TempFolder& dir, const std::string& name,
                  const std::vector<uint8_t>& bytes) {
  const std::string path = (dir.path() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  return path;
}

TEST(VerifyReplaysTest, EachFileIsRiddenAgainAndCheckedAgainstItsHash) {
  vandrel_test::TempFolder dir;
  const RoundLog log = RecordedRound();
  ASSERT_GT(log.steps, 0u);
  const std::vector<uint8_t> bytes = replay_file::Encode(log);
  RoundLog wrong = log;
  wrong.final_hash ^= 1;
  std::vector<uint8_t> damaged = bytes;
  damaged[30] ^= 0x40;

  const std::string good = Write(dir, "good.vrp", bytes);
  const std::string differs = Write(dir, "differs.vrp", replay_file::Encode(wrong));
  const std::string broken = Write(dir, "broken.vrp", damaged);
  const std::string missing = (dir.path() / "missing.vrp").string();

  toolkit::headless::HeadlessBackend backend(dir.path().string(), /*with_audio=*/false,
                                             /*with_display=*/false);
  std::ostringstream out;
  EXPECT_EQ(shell::VerifyReplays(backend, {good, good}, out), 0) << out.str();
  const std::string matched = good + ": final hash " + HashText(log.final_hash) + ", matches; " +
                              std::to_string(log.steps) + " steps, ";
  EXPECT_EQ(out.str().find(matched), 0u) << out.str();
  EXPECT_NE(out.str().find(matched, 1), std::string::npos) << "the second file alike";

  std::ostringstream mixed;
  EXPECT_EQ(shell::VerifyReplays(backend, {good, differs, broken, missing}, mixed), 1);
  std::istringstream lines(mixed.str());
  std::vector<std::string> said;
  for (std::string line; std::getline(lines, line);) said.push_back(line);
  ASSERT_EQ(said.size(), 4u) << mixed.str();
  EXPECT_NE(said[0].find("matches"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("DIFFERS from the stored " + HashText(wrong.final_hash)),
            std::string::npos)
      << said[1];
  EXPECT_EQ(said[2], broken + ": refused: damaged: the checksum does not match its contents");
  EXPECT_EQ(said[3], missing + ": cannot be read");
}

}  // namespace
