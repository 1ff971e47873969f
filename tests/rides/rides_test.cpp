// Ride scripts: whole games played from a script of timed events, each checked against the
// golden summary beside it (name.ride -> name.golden).
//
// After a deliberate change of the round rules, regenerate the goldens with
//   VANDREL_UPDATE_RIDES=1 <build>/vandrel_tests --gtest_filter='Rides*'
// and review the diff before committing it. Nothing else ever writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rides/ride_runner.h"

namespace {

namespace fs = std::filesystem;

using rides::kRideDir;
using rides::ReadAll;
using rides::Scripts;

bool Updating() {
  const char* flag = std::getenv("VANDREL_UPDATE_RIDES");
  return flag != nullptr && std::string(flag) == "1";
}

TEST(RidesTest, EveryScriptMatchesItsGoldenSummary) {
  const std::vector<fs::path> scripts = Scripts();
  ASSERT_FALSE(scripts.empty()) << "no ride scripts in " << kRideDir;
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    const std::string actual = rides::RunRide(ReadAll(script));
    fs::path golden = script;
    golden.replace_extension(".golden");
    if (Updating()) {
      std::ofstream(golden, std::ios::binary) << actual;
      std::printf("rewrote %s\n", golden.c_str());
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << "no golden summary; actual:\n" << actual;
    const std::string expected = ReadAll(golden);
    EXPECT_EQ(actual, expected) << "ride " << script.filename() << " differs\n--- expected\n"
                                << expected << "--- actual\n"
                                << actual;
  }
}

// The runner itself: a broken script is reported, never played half.
TEST(RidesTest, AScriptErrorNamesTheLine) {
  EXPECT_EQ(rides::RunRide("game 2\nspace\njump 3\n"),
            "script error: line 3: unknown command \"jump\"\n");
  EXPECT_EQ(rides::RunRide("# a comment\nwait\n"),
            "script error: line 2: \"wait\" takes 1 number(s)\n");
  EXPECT_EQ(rides::RunRide("hold 30 x\n"), "script error: line 1: \"hold\" takes 1 number(s)\n");
}

// A summary catches a change anywhere on the arena, not only in the crashes.
TEST(RidesTest, TheArenaHashSeesOnePixel) {
  round_testing::RoundHarness r;
  const std::string before = rides::ArenaHash(r.arena);
  r.arena.SetPixel(644, 559, 0x00000001);
  EXPECT_NE(rides::ArenaHash(r.arena), before);
}

}  // namespace
