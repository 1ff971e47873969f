// The desktop's replay shelf: names that sort by time and never collide, the newest hundred
// kept and nothing else touched, and a folder that cannot take a file said in words.
#include "shell/disk_replay_shelf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using shell::DiskReplayShelf;
using std::chrono::milliseconds;
using std::chrono::system_clock;
using vandrel_test::ReadBytes;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

// 2026-12-13 17:12:34.567 UTC.
const system_clock::time_point kMoment = system_clock::time_point(milliseconds(1797181954567));

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DiskReplayShelf, NamesAreTheMomentInUtcAndSortByTime) {
  EXPECT_EQ(DiskReplayShelf::NameFor(kMoment, 0), "20261213-171234-567-00.vrp");
  EXPECT_EQ(DiskReplayShelf::NameFor(kMoment, 7), "20261213-171234-567-07.vrp");
  // Moments from a millisecond to years apart, in order: their names are in the same order.
  const std::vector<system_clock::time_point> moments = {
      system_clock::time_point(milliseconds(0)),
      system_clock::time_point(milliseconds(999)),
      kMoment - std::chrono::hours(24 * 400),
      kMoment - milliseconds(1000),
      kMoment - milliseconds(1),
      kMoment,
      kMoment + milliseconds(9),
      kMoment + milliseconds(10),
      kMoment + std::chrono::hours(24 * 40),
  };
  std::vector<std::string> names;
  for (const auto& moment : moments) {
    names.push_back(DiskReplayShelf::NameFor(moment, 0));
    names.push_back(DiskReplayShelf::NameFor(moment, 1));
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const std::string& name : names) EXPECT_TRUE(DiskReplayShelf::IsShelfName(name)) << name;
}

TEST(DiskReplayShelf, OnlyItsOwnNamesAreItsOwn) {
  for (const char* name : {"best.vrp", "20261213-171234-567-00.vrp.tmp", "20261213-171234-567.vrp",
                           "20261213-171234-567-0x.vrp", "x0261213-171234-567-00.vrp",
                           ".20261213-171234-567-00.vrp", "20261213-171234-567-00.VRP", ""})
    EXPECT_FALSE(DiskReplayShelf::IsShelfName(name)) << name;
}

TEST(DiskReplayShelf, KeepsEachFileWholeUnderANameOfItsOwnInAFolderItMakes) {
  TempFolder temp;
  const fs::path folder = temp.path() / "data" / "vandrel" / "replays";
  DiskReplayShelf shelf(folder, [] { return kMoment; });
  const std::vector<uint8_t> first = {'V', 'R', 'P', 'L', 1, 2, 3};
  const std::vector<uint8_t> second = {'V', 'R', 'P', 'L', 4};
  // Three rounds kept within one millisecond, one of them by another game: none replaces another.
  EXPECT_EQ(shelf.Keep(first), "");
  WriteBytes(folder / "20261213-171234-567-01.vrp", {'o', 't', 'h', 'e', 'r'});
  EXPECT_EQ(shelf.Keep(second), "");
  EXPECT_EQ(NamesIn(folder),
            (std::vector<std::string>{"20261213-171234-567-00.vrp", "20261213-171234-567-01.vrp",
                                      "20261213-171234-567-02.vrp"}));
  EXPECT_EQ(ReadBytes(folder / "20261213-171234-567-00.vrp"), first);
  EXPECT_EQ(ReadBytes(folder / "20261213-171234-567-01.vrp"),
            (std::vector<uint8_t>{'o', 't', 'h', 'e', 'r'}));
  EXPECT_EQ(ReadBytes(folder / "20261213-171234-567-02.vrp"), second);
}

TEST(DiskReplayShelf, KeepsTheNewestHundredOfItsOwnAndTouchesNothingElse) {
  TempFolder temp;
  const fs::path folder = temp.path() / "replays";
  fs::create_directories(folder);
  // 105 older replays of the shelf's, in no order of making, and what else a folder may hold.
  std::vector<std::string> old;
  for (int i = 0; i < 105; ++i)
    old.push_back(DiskReplayShelf::NameFor(kMoment - std::chrono::minutes(105 - i), 0));
  for (int i = 104; i >= 0; --i) WriteBytes(folder / old[i], {static_cast<uint8_t>(i)});
  const std::vector<std::string> others = {"best.vrp", "notes.txt", "00000000-000000-000-00.vrp"};
  for (const std::string& name : others) WriteBytes(folder / name, {1});
  const std::string old_folder = DiskReplayShelf::NameFor(kMoment - std::chrono::hours(900), 0);
  fs::create_directory(folder / old_folder);
  const std::string old_link = DiskReplayShelf::NameFor(kMoment - std::chrono::hours(901), 0);
  fs::create_symlink(folder / "best.vrp", folder / old_link);
  // The shelf's oldest file is the folder of that name, and then the link: neither is a file.

  DiskReplayShelf shelf(folder, [] { return kMoment; });
  ASSERT_EQ(shelf.Keep(std::vector<uint8_t>{'V'}), "");

  // Of the shelf's 107 files, "00000000-..." (of the shelf's form, so the oldest) and the five
  // oldest replays go.
  std::vector<std::string> expected(old.begin() + 6, old.end());
  expected.push_back(DiskReplayShelf::NameFor(kMoment, 0));
  for (const std::string& name : {others[0], others[1], old_folder, old_link})
    expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(folder), expected);
  EXPECT_TRUE(fs::is_directory(folder / old_folder));
  EXPECT_EQ(ReadBytes(folder / "best.vrp"), std::vector<uint8_t>{1});

  // Once at a hundred, each round kept makes the oldest go.
  DiskReplayShelf later(folder, [] { return kMoment + milliseconds(1); });
  ASSERT_EQ(later.Keep(std::vector<uint8_t>{'W'}), "");
  EXPECT_FALSE(fs::exists(folder / old[6]));
  EXPECT_TRUE(fs::exists(folder / old[7]));
  EXPECT_TRUE(fs::exists(folder / DiskReplayShelf::NameFor(kMoment + milliseconds(1), 0)));
}

TEST(DiskReplayShelf, AFolderThatCannotTakeTheFileIsToldAndNothingIsLost) {
  TempFolder temp;
  const std::vector<uint8_t> replay(300, 'x');
  struct Case {
    const char* name;
    fs::path folder;
    const char* words;
  };
  // A file where the folder would be, or where one of its parents would be.
  WriteBytes(temp.path() / "replays", {1, 2});
  WriteBytes(temp.path() / "data", {3});
  const Case cases[] = {
      {"a file in the folder's place", temp.path() / "replays", "replays"},
      {"a file in a parent's place", temp.path() / "data" / "vandrel" / "replays", "replays"},
      {"no folder at all", fs::path(), "XDG_DATA_HOME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskReplayShelf shelf(c.folder, [] { return kMoment; });
    const std::string why = shelf.Keep(replay);
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
  }
  EXPECT_EQ(ReadBytes(temp.path() / "replays"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(ReadBytes(temp.path() / "data"), std::vector<uint8_t>{3});

  // A disk that fills up halfway: the replays there before are whole, and no part is left.
  const fs::path folder = temp.path() / "full";
  DiskReplayShelf shelf(folder, [] { return kMoment; });
  ASSERT_EQ(shelf.Keep(std::vector<uint8_t>{'A'}), "");
  std::string why;
  {
    vandrel_test::FileSizeLimit limit(100);
    DiskReplayShelf later(folder, [] { return kMoment + milliseconds(5); });
    why = later.Keep(replay);
  }
  EXPECT_NE(why.find(folder.string()), std::string::npos) << why;
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{DiskReplayShelf::NameFor(kMoment, 0)});
  EXPECT_EQ(ReadBytes(folder / DiskReplayShelf::NameFor(kMoment, 0)), std::vector<uint8_t>{'A'});
}

}  // namespace
