// What `vandrel --replay TEXT` reads: a replay file's bytes, or a reason in words.
#include "shell/replay_argument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/replay_link.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

// ReadReplayArgument turns the text after --replay into a replay's bytes or an error in words. An
// existing path is read whole as a file, whatever its name looks like. Any other text is taken as
// a link, or the fragment of one, in the form replay_link::Fragment makes.
TEST(ReplayArgument, AFileIsReadWhole) {
  TempFolder temp;
  // The bytes include 0 and 255, so the comparison covers bytes that are not printable text.
  const std::vector<uint8_t> bytes = {'V', 'R', 'P', 'L', 1, 0, 255};
  WriteBytes(temp.path() / "round.vrp", bytes);
  const shell::ReplayBytes read = shell::ReadReplayArgument((temp.path() / "round.vrp").string());
  ASSERT_TRUE(read.bytes) << read.error;
  EXPECT_EQ(*read.bytes, bytes);
}

TEST(ReplayArgument, ALinkOrItsFragmentIsReadAsTheBrowserCopiesIt) {
  const std::vector<uint8_t> bytes = {'V', 'R', 'P', 'L', 1, 12, 3, 0, 2, 2, 2, 0, 0, 0, 0};
  const std::string fragment = replay_link::Fragment(bytes);
  // A full address, the fragment with or without its '#', and a copy padded with spaces and a
  // newline must all give the same bytes.
  for (const std::string& text : {"https://example.org/vandrel/#" + fragment, "#" + fragment,
                                  fragment, "  https://example.org/#" + fragment + "\n"}) {
    SCOPED_TRACE(text);
    const shell::ReplayBytes read = shell::ReadReplayArgument(text);
    ASSERT_TRUE(read.bytes) << read.error;
    EXPECT_EQ(*read.bytes, bytes);
  }
  // A file wins, whatever its name looks like.
  TempFolder temp;
  const fs::path odd = temp.path() / "#replay=odd.vrp";
  WriteBytes(odd, {'V'});
  const shell::ReplayBytes file = shell::ReadReplayArgument(odd.string());
  ASSERT_TRUE(file.bytes) << file.error;
  EXPECT_EQ(*file.bytes, std::vector<uint8_t>{'V'});
  // A broken link says so.
  for (const std::string& text :
       {std::string("https://example.org/vandrel/"), std::string("https://example.org/#other=1"),
        "#replay=" + fragment.substr(7, 5) + "!"}) {
    SCOPED_TRACE(text);
    const shell::ReplayBytes read = shell::ReadReplayArgument(text);
    EXPECT_FALSE(read.bytes);
    EXPECT_NE(read.error.find("link"), std::string::npos) << read.error;
  }
}

TEST(ReplayArgument, WhatCannotBeAReplayIsRefusedInWords) {
  TempFolder temp;
  fs::create_directory(temp.path() / "folder.vrp");
  const fs::path large = temp.path() / "large.vrp";
  // WriteBytes creates the file empty, and the comma operator then hands the path to resize_file,
  // which makes it one byte over the limit.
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
