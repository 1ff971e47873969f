// What `vandrel --replay TEXT` reads: a replay file's bytes, or a reason in words.
#include "shell/replay_argument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

TEST(ReplayArgument, AFileIsReadWhole) {
  TempFolder temp;
  const std::vector<uint8_t> bytes = {'V', 'R', 'P', 'L', 1, 0, 255};
  WriteBytes(temp.path() / "round.vrp", bytes);
  const shell::ReplayBytes read = shell::ReadReplayArgument((temp.path() / "round.vrp").string());
  ASSERT_TRUE(read.bytes) << read.error;
  EXPECT_EQ(*read.bytes, bytes);
}

TEST(ReplayArgument, WhatCannotBeAReplayIsRefusedInWords) {
  TempFolder temp;
  fs::create_directory(temp.path() / "folder.vrp");
  const fs::path large = temp.path() / "large.vrp";
  fs::resize_file((WriteBytes(large, {}), large), shell::kMaxReplayFileBytes + 1);
  struct Case {
    const char* name;
    std::string text;
    const char* words;
  };
  const Case cases[] = {
      {"nothing named", "", "no replay file"},
      {"no such file", (temp.path() / "missing.vrp").string(), "cannot be read"},
      {"a folder", (temp.path() / "folder.vrp").string(), "folder"},
      {"far too large", large.string(), "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const shell::ReplayBytes read = shell::ReadReplayArgument(c.text);
    EXPECT_FALSE(read.bytes);
    EXPECT_NE(read.error.find(c.words), std::string::npos) << read.error;
  }
}

}  // namespace
