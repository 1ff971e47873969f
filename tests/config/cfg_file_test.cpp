#include "config/cfg_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using CfgFileMod::ConfigFile;
using vandrel_test::FolderNames;
using vandrel_test::ReadBytes;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

int LineCount(const std::ostringstream& stream) {
  const std::string text = stream.str();
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// What the defaults write, spelled out byte by byte: 2-byte speed and level, 4-byte key codes.
std::vector<uint8_t> DefaultImage() {
  std::vector<uint8_t> bytes(5380, 0);
  bytes[0] = 0x0C;
  bytes[128] = 0x03;
  const std::map<int, uint8_t> keys = {
      {1152, 200}, {1280, 208}, {1408, 205}, {1536, 203},  // player 1
      {2432, 17},  {2560, 31},  {2688, 30},  {2816, 32},   // player 2
      {3712, 20},  {3840, 34},  {3968, 33},  {4096, 35},   // player 3
      {4992, 23},  {5120, 37},  {5248, 36},  {5376, 38},   // player 4
  };
  for (auto [offset, code] : keys) bytes[offset] = code;
  return bytes;
}

// A file whose every byte is distinct from its neighbours, to show which bytes a save touches.
std::vector<uint8_t> PatternImage() {
  std::vector<uint8_t> bytes(6000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

std::map<std::size_t, uint8_t> ChangedBytes(const std::vector<uint8_t>& before,
                                            const std::vector<uint8_t>& after) {
  std::map<std::size_t, uint8_t> changed;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const int old_byte = i < before.size() ? before[i] : -1;
    const int new_byte = i < after.size() ? after[i] : -1;
    if (old_byte != new_byte) changed[i] = static_cast<uint8_t>(new_byte);
  }
  return changed;
}

// Valid settings that differ from the defaults everywhere.
GameSettings CustomSettings() {
  GameSettings settings;
  settings.SpeedInterval = 7;
  settings.AiLevel = 2;
  settings.ComputerRiders = 2;
  settings.key_maps = {
      {{{16, 17, 18, 19}}, {{2, 3, 4, 5}}, {{71, 72, 73, 75}}, {{157, 210, 197, 88}}}};
  return settings;
}

// CustomSettings as a file holding 4-byte key values, the way the defaults are written.
std::vector<uint8_t> CustomImage() {
  std::vector<uint8_t> bytes = DefaultImage();
  const GameSettings custom = CustomSettings();
  bytes[0] = static_cast<uint8_t>(custom.SpeedInterval);
  bytes[128] = custom.AiLevel;
  bytes[256] = custom.ComputerRiders;
  for (int player = 1; player <= 4; ++player) {
    for (int slot = 1; slot <= 4; ++slot) {
      bytes[(10 * player + slot - 2) * 128] = custom.KeysOf(player)[slot];
    }
  }
  return bytes;
}

fs::file_time_type OldTime() {
  return fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 3);
}

class CfgFileTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder_.path() / "vandrel.cfg"; }
  ConfigFile Config() { return ConfigFile(File(), errors_); }

  TempFolder folder_;
  std::ostringstream errors_;
};

TEST_F(CfgFileTest, NoFileAtStartupIsCreatedWithTheDefaultsAndLoaded) {
  GameSettings settings = CustomSettings();
  ConfigFile config = Config();
  EXPECT_TRUE(config.LoadConfig(settings));

  const std::vector<uint8_t> bytes = ReadBytes(File());
  ASSERT_GE(bytes.size(), 5380u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2),
            (std::vector<uint8_t>{0x0C, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 130),
            (std::vector<uint8_t>{0x03, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1152, bytes.begin() + 1156),
            (std::vector<uint8_t>{0xC8, 0x00, 0x00, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5376, bytes.begin() + 5380),
            (std::vector<uint8_t>{0x26, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes, DefaultImage());

  EXPECT_EQ(settings, GameSettings{});
  EXPECT_EQ(errors_.str(), "");
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
  EXPECT_FALSE(config.IsOpen());
}

TEST_F(CfgFileTest, LoadingAnExistingFileLeavesItUntouched) {
  WriteBytes(File(), CustomImage());
  fs::last_write_time(File(), OldTime());
  const auto mtime = fs::last_write_time(File());

  GameSettings settings;
  EXPECT_TRUE(Config().LoadConfig(settings));

  EXPECT_EQ(settings, CustomSettings());
  EXPECT_EQ(ReadBytes(File()), CustomImage());
  EXPECT_EQ(fs::last_write_time(File()), mtime);
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(CfgFileTest, SavingSpeedAndAiChangesOnlyTheirBytes) {
  WriteBytes(File(), PatternImage());
  fs::permissions(File(), fs::perms(0604));
  GameSettings settings;
  settings.SpeedInterval = 20;
  settings.AiLevel = 5;

  EXPECT_TRUE(Config().SaveSpeedAndAi(settings));

  // The level is saved as one byte: byte 129 keeps whatever it held.
  EXPECT_EQ(ChangedBytes(PatternImage(), ReadBytes(File())),
            (std::map<std::size_t, uint8_t>{{0, 0x14}, {1, 0x00}, {128, 0x05}}));
  EXPECT_EQ(fs::status(File()).permissions(), fs::perms(0604));
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(CfgFileTest, SavingPlayerKeysChangesOnlyThatPlayersFourBytes) {
  struct Case {
    int player;
    std::vector<std::size_t> offsets;
  };
  for (const Case& c : {Case{1, {1152, 1280, 1408, 1536}}, Case{2, {2432, 2560, 2688, 2816}},
                        Case{3, {3712, 3840, 3968, 4096}}, Case{4, {4992, 5120, 5248, 5376}}}) {
    SCOPED_TRACE(c.player);
    WriteBytes(File(), PatternImage());
    GameSettings settings;
    settings.KeysOf(c.player) = {{44, 21, 157, 14}};

    EXPECT_TRUE(Config().SavePlayerKeys(settings, c.player));

    std::map<std::size_t, uint8_t> expected;
    const uint8_t codes[] = {44, 21, 157, 14};
    for (int slot = 0; slot < 4; ++slot) expected[c.offsets[slot]] = codes[slot];
    EXPECT_EQ(ChangedBytes(PatternImage(), ReadBytes(File())), expected);
  }
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(CfgFileTest, SavingTheKeysOfNoPlayerWritesNothingButStillCreatesAMissingFile) {
  for (int player : {0, 5, -1}) {
    SCOPED_TRACE(player);
    WriteBytes(File(), PatternImage());
    fs::last_write_time(File(), OldTime());
    const auto mtime = fs::last_write_time(File());
    EXPECT_TRUE(Config().SavePlayerKeys(CustomSettings(), player));
    EXPECT_EQ(ReadBytes(File()), PatternImage());
    EXPECT_EQ(fs::last_write_time(File()), mtime);

    fs::remove(File());
    EXPECT_TRUE(Config().SavePlayerKeys(CustomSettings(), player));
    EXPECT_EQ(ReadBytes(File()), DefaultImage());
  }
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(CfgFileTest, ASaveIntoAMissingFileLandsOnTheDefaults) {
  GameSettings settings;
  settings.SpeedInterval = 20;
  settings.AiLevel = 5;
  EXPECT_TRUE(Config().SaveSpeedAndAi(settings));
  EXPECT_EQ(ChangedBytes(DefaultImage(), ReadBytes(File())),
            (std::map<std::size_t, uint8_t>{{0, 0x14}, {128, 0x05}}));

  EXPECT_TRUE(Config().SavePlayerKeys(CustomSettings(), 3));
  GameSettings loaded;
  EXPECT_TRUE(Config().LoadConfig(loaded));
  EXPECT_EQ(loaded.SpeedInterval, 20);
  EXPECT_EQ(loaded.AiLevel, 5);
  EXPECT_EQ(loaded.KeysOf(3), CustomSettings().KeysOf(3));
  EXPECT_EQ(loaded.KeysOf(1), KeyMod::DefaultKeyMap(1));
  EXPECT_EQ(errors_.str(), "");
}

// Record 3 holds the number of computer riders, one byte; a file that ends before it (every file
// from before the riders) has none, and says nothing about it.
TEST_F(CfgFileTest, ComputerRidersLoadFromRecordThree) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int riders;
  };
  std::vector<Case> cases;
  for (int riders = 0; riders <= 3; ++riders) {
    std::vector<uint8_t> bytes = DefaultImage();
    bytes[256] = static_cast<uint8_t>(riders);
    cases.push_back({"in range", bytes, riders});
  }
  // Only the first byte of the record is read.
  std::vector<uint8_t> wide = DefaultImage();
  wide[256] = 1;
  wide[257] = 9;
  cases.push_back({"a byte after the value", wide, 1});
  std::vector<uint8_t> short_file = DefaultImage();
  short_file.resize(256);
  cases.push_back({"ends before the record", short_file, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.riders));
    WriteBytes(File(), c.bytes);
    std::ostringstream errors;
    GameSettings settings = CustomSettings();
    EXPECT_TRUE(ConfigFile(File(), errors).LoadConfig(settings));
    EXPECT_EQ(settings.ComputerRiders, c.riders);
    EXPECT_EQ(errors.str().find("ComputerRiders"), std::string::npos) << errors.str();
    EXPECT_EQ(ReadBytes(File()), c.bytes);
  }
}

// Saving the riders writes their one byte and nothing else; none in a file that has no record 3
// leaves that file as short as it was.
TEST_F(CfgFileTest, SavingComputerRidersChangesOnlyTheirByte) {
  for (int riders = 0; riders <= 3; ++riders) {
    SCOPED_TRACE(riders);
    WriteBytes(File(), PatternImage());
    GameSettings settings = CustomSettings();
    settings.ComputerRiders = static_cast<uint8_t>(riders);
    EXPECT_TRUE(Config().SaveComputerRiders(settings));
    std::map<std::size_t, uint8_t> expected;
    if (PatternImage()[256] != riders) expected[256] = static_cast<uint8_t>(riders);
    EXPECT_EQ(ChangedBytes(PatternImage(), ReadBytes(File())), expected);
  }

  const std::vector<uint8_t> short_file(200, 7);
  WriteBytes(File(), short_file);
  EXPECT_TRUE(Config().SaveComputerRiders(GameSettings{}));
  EXPECT_EQ(ReadBytes(File()), short_file);
  GameSettings two;
  two.ComputerRiders = 2;
  EXPECT_TRUE(Config().SaveComputerRiders(two));
  std::vector<uint8_t> grown = short_file;
  grown.resize(257, 0);
  grown[256] = 2;
  EXPECT_EQ(ReadBytes(File()), grown);

  // Into a missing file: the defaults first, then the byte.
  fs::remove(File());
  EXPECT_TRUE(Config().SaveComputerRiders(two));
  EXPECT_EQ(ChangedBytes(DefaultImage(), ReadBytes(File())),
            (std::map<std::size_t, uint8_t>{{256, 2}}));
  EXPECT_EQ(errors_.str(), "");
}

// Record 4 as a file may hold it: its length byte, then that many characters.
std::vector<uint8_t> WithServerRecord(std::vector<uint8_t> bytes, const std::string& text,
                                      int length = -1) {
  const std::size_t at = CfgFileMod::RecordOffset(CfgFileMod::kServerRecord);
  if (bytes.size() < at + 1 + text.size()) bytes.resize(at + 1 + text.size(), 0);
  bytes[at] = static_cast<uint8_t>(length < 0 ? text.size() : length);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
  return bytes;
}

// The server's address loads from record 4; a record that is no HOST:PORT takes none, with one
// line that says why, and the file is left as it was.
TEST_F(CfgFileTest, TheServerAddressLoadsFromRecordFour) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* address;  // as loaded
    const char* line;     // a piece of the one line said; empty: nothing said
  };
  std::vector<uint8_t> cut = WithServerRecord(DefaultImage(), "relay.example.org:7405");
  cut.resize(CfgFileMod::RecordOffset(4) + 5);
  const std::vector<Case> cases = {
      {"none, as a fresh file has it", DefaultImage(), "", ""},
      {"a name", WithServerRecord(DefaultImage(), "relay.example.org:7405"),
       "relay.example.org:7405", ""},
      {"IPv4", WithServerRecord(DefaultImage(), "10.1.2.3:80"), "10.1.2.3:80", ""},
      {"IPv6", WithServerRecord(DefaultImage(), "[::1]:7405"), "[::1]:7405", ""},
      {"ends before the record", std::vector<uint8_t>(300, 0), "", ""},
      {"no port", WithServerRecord(DefaultImage(), "relay.example.org"), "",
       "ServerAddress 'relay.example.org' is no HOST:PORT ('relay.example.org' has no port"},
      {"port zero", WithServerRecord(DefaultImage(), "a:0"), "",
       "ServerAddress 'a:0' is no HOST:PORT (the port 0 is not 1 to 65535); using none"},
      {"not text", WithServerRecord(DefaultImage(), std::string("a\x01:1")), "",
       "ServerAddress (not text) is no HOST:PORT"},
      {"too long", WithServerRecord(DefaultImage(), "a:1", 127), "",
       "ServerAddress is 127 characters long, more than 126; using none"},
      {"cut by the end", cut, "", "ServerAddress is cut off by the file's end; using none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    std::ostringstream errors;
    GameSettings settings = CustomSettings();
    settings.ServerAddress = "left.over:1";
    ConfigFile(File(), errors).LoadConfig(settings);
    EXPECT_EQ(settings.ServerAddress, c.address);
    if (std::string(c.line).empty()) {
      EXPECT_EQ(errors.str().find("ServerAddress"), std::string::npos) << errors.str();
    } else {
      EXPECT_NE(errors.str().find(c.line), std::string::npos) << errors.str();
      // One line for the address (a file cut inside it also misses the keys, said apart).
      const std::string text = errors.str();
      EXPECT_EQ(text.find("ServerAddress"), text.rfind("ServerAddress")) << text;
    }
    EXPECT_EQ(ReadBytes(File()), c.bytes);
  }
}

// Saving the address writes its length and characters and nothing else; it loads back as saved.
// None in a file without record 4 leaves that file as short as it was, and a fresh file (which
// has none) is the same as ever, byte for byte.
TEST_F(CfgFileTest, TheServerAddressRoundTripsThroughItsRecordAlone) {
  const std::size_t at = CfgFileMod::RecordOffset(CfgFileMod::kServerRecord);
  for (const std::string address : {"relay.example.org:7405", "[fe80::1]:9", "", "h:1"}) {
    SCOPED_TRACE(address);
    WriteBytes(File(), PatternImage());
    GameSettings settings = CustomSettings();
    settings.ServerAddress = address;
    ASSERT_TRUE(Config().SaveServerAddress(settings));
    std::vector<uint8_t> expected_bytes = PatternImage();
    expected_bytes[at] = static_cast<uint8_t>(address.size());
    std::copy(address.begin(), address.end(), expected_bytes.begin() + at + 1);
    EXPECT_EQ(ChangedBytes(PatternImage(), ReadBytes(File())),
              ChangedBytes(PatternImage(), expected_bytes));
    GameSettings loaded;
    std::ostringstream errors;
    ConfigFile(File(), errors).LoadConfig(loaded);
    EXPECT_EQ(loaded.ServerAddress, address);
  }

  const std::vector<uint8_t> short_file(300, 7);
  WriteBytes(File(), short_file);
  EXPECT_TRUE(Config().SaveServerAddress(GameSettings{}));
  EXPECT_EQ(ReadBytes(File()), short_file);

  fs::remove(File());
  GameSettings fresh;
  ASSERT_TRUE(Config().LoadConfig(fresh));
  EXPECT_EQ(ReadBytes(File()), DefaultImage());
  EXPECT_EQ(fresh.ServerAddress, "");
  EXPECT_EQ(errors_.str(), "");
}

// Two programs on one file (two windows, or two pages of the browser edition): each save writes
// the values its own program changed, and what the other saved in between stands.
TEST_F(CfgFileTest, TwoProgramsOnOneFileKeepEachOthersSaves) {
  WriteBytes(File(), DefaultImage());
  ConfigFile a = Config();
  ConfigFile b = Config();
  GameSettings in_a;
  GameSettings in_b;
  ASSERT_TRUE(a.LoadConfig(in_a));
  ASSERT_TRUE(b.LoadConfig(in_b));
  using Changes = std::map<std::size_t, uint8_t>;
  auto save_panel = [](ConfigFile& config, const GameSettings& settings) {
    return config.SaveSpeedAndAi(settings) && config.SaveComputerRiders(settings);
  };

  in_a.ComputerRiders = 3;
  ASSERT_TRUE(save_panel(a, in_a));
  in_b.AiLevel = 5;  // b still shows no riders, as it read them
  ASSERT_TRUE(save_panel(b, in_b));
  EXPECT_EQ(ChangedBytes(DefaultImage(), ReadBytes(File())), (Changes{{128, 5}, {256, 3}}));
  // Saved again unchanged, from either side, nothing moves back.
  ASSERT_TRUE(save_panel(b, in_b));
  ASSERT_TRUE(save_panel(a, in_a));
  EXPECT_EQ(ChangedBytes(DefaultImage(), ReadBytes(File())), (Changes{{128, 5}, {256, 3}}));

  // One player's keys on one side, the speed on the other; then b sets riders of its own.
  in_a.KeysOf(2) = CustomSettings().KeysOf(2);
  ASSERT_TRUE(a.SavePlayerKeys(in_a, 2));
  in_b.SpeedInterval = 5;
  ASSERT_TRUE(save_panel(b, in_b));
  in_b.ComputerRiders = 1;
  ASSERT_TRUE(save_panel(b, in_b));
  GameSettings stored;
  ASSERT_TRUE(Config().LoadConfig(stored));
  EXPECT_EQ(stored.SpeedInterval, 5);
  EXPECT_EQ(stored.AiLevel, 5);
  EXPECT_EQ(stored.ComputerRiders, 1);
  EXPECT_EQ(stored.KeysOf(2), CustomSettings().KeysOf(2));
  EXPECT_EQ(stored.KeysOf(1), GameSettings{}.KeysOf(1));
  EXPECT_EQ(errors_.str(), "");
}

// What the program read is no reason to keep a value the file cannot hold, nor to spare a file
// made anew since: a save writes its values over a damaged record and into a recreated file.
TEST_F(CfgFileTest, ASaveRepairsABadValueAndFillsAFileMadeSinceTheLoad) {
  std::vector<uint8_t> damaged = CustomImage();
  damaged[0] = 99;
  WriteBytes(File(), damaged);
  ConfigFile config = Config();
  GameSettings settings;
  config.LoadConfig(settings);
  ASSERT_EQ(settings.SpeedInterval, kDefaultSpeedInterval);
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));
  EXPECT_EQ(ChangedBytes(damaged, ReadBytes(File())),
            (std::map<std::size_t, uint8_t>{{0, kDefaultSpeedInterval}}));

  fs::remove(File());
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));
  ASSERT_TRUE(config.SaveComputerRiders(settings));
  EXPECT_EQ(ChangedBytes(DefaultImage(), ReadBytes(File())),
            (std::map<std::size_t, uint8_t>{{128, 2}, {256, 2}}));
}

// A stand-in for the browser's storage: the latest stored bytes, what the saves asked of it, and
// a failure at either end when a test wants one.
class FakeStore : public CfgFileMod::ConfigStore {
 public:
  bool BeginSave(const fs::path& file, std::string& reason) override {
    calls.push_back("begin");
    if (begin_fails) {
      reason = "the storage cannot be opened";
      return false;
    }
    if (stored) WriteBytes(file, *stored);
    return true;
  }
  bool EndSave(const fs::path& file, bool saved, std::string& reason) override {
    calls.push_back(saved ? "end saved" : "end unsaved");
    if (!saved) return true;
    if (end_fails) {
      reason = "the storage is full";
      return false;
    }
    stored = ReadBytes(file);
    return true;
  }

  std::optional<std::vector<uint8_t>> stored;
  std::vector<std::string> calls;
  bool begin_fails = false;
  bool end_fails = false;
};

TEST_F(CfgFileTest, ASaveStartsFromTheStoredFileAndIsSavedOnlyOnceStored) {
  FakeStore store;
  store.stored = DefaultImage();
  WriteBytes(File(), DefaultImage());
  ConfigFile config = Config();
  config.SetStore(&store);
  GameSettings settings;
  ASSERT_TRUE(config.LoadConfig(settings));
  EXPECT_EQ(store.calls, std::vector<std::string>{}) << "loading stores nothing";

  // Another page has stored riders since; this save's speed goes over them.
  std::vector<uint8_t> theirs = DefaultImage();
  theirs[256] = 3;
  store.stored = theirs;
  settings.SpeedInterval = 5;
  EXPECT_TRUE(config.SaveSpeedAndAi(settings));
  EXPECT_TRUE(config.SaveComputerRiders(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"begin", "end saved", "begin", "end saved"}));
  EXPECT_EQ(ChangedBytes(DefaultImage(), *store.stored),
            (std::map<std::size_t, uint8_t>{{0, 5}, {256, 3}}));
  EXPECT_EQ(errors_.str(), "");

  // The latest stored bytes cannot be had: nothing is written, and the line says why.
  const std::vector<uint8_t> kept = *store.stored;
  store.calls.clear();
  store.begin_fails = true;
  settings.AiLevel = 1;
  EXPECT_FALSE(config.SaveSpeedAndAi(settings));
  EXPECT_EQ(store.calls, std::vector<std::string>{"begin"});
  EXPECT_EQ(ReadBytes(File()), kept);
  EXPECT_EQ(LineCount(errors_), 1);
  EXPECT_NE(errors_.str().find("the storage cannot be opened"), std::string::npos) << errors_.str();

  // They cannot be stored: not saved, and the next save stores the value though it is unchanged.
  store.begin_fails = false;
  store.end_fails = true;
  errors_.str("");
  EXPECT_FALSE(config.SaveSpeedAndAi(settings));
  EXPECT_EQ(*store.stored, kept);
  EXPECT_EQ(LineCount(errors_), 1);
  EXPECT_NE(errors_.str().find("the storage is full"), std::string::npos) << errors_.str();
  store.end_fails = false;
  EXPECT_TRUE(config.SaveSpeedAndAi(settings));
  EXPECT_EQ((*store.stored)[128], 1);

  // A save that fails on the file itself still ends what it began, and stores nothing.
  store.calls.clear();
  store.stored.reset();
  fs::remove(File());
  fs::create_directory(File());
  EXPECT_FALSE(config.SaveSpeedAndAi(settings));
  EXPECT_EQ(store.calls, (std::vector<std::string>{"begin", "end unsaved"}));
  EXPECT_FALSE(store.stored.has_value());
}

// Defaults write key codes 4 bytes wide, saves 1 byte over whatever the record held; the loader
// reads the low byte of both.
TEST_F(CfgFileTest, WideAndNarrowKeyRecordsLoadTheSameCodes) {
  for (const GameSettings& wanted : {GameSettings{}, CustomSettings()}) {
    std::vector<uint8_t> wide = wanted == GameSettings{} ? DefaultImage() : CustomImage();
    for (std::size_t i = 0; i < wide.size(); ++i) {
      ASSERT_TRUE(i % 128 < 2 || wide[i] == 0) << "the wide image must carry zero high bytes";
    }
    WriteBytes(File(), wide);
    GameSettings from_wide = CustomSettings();
    from_wide.key_maps = {};
    EXPECT_TRUE(Config().LoadConfig(from_wide));

    // Narrow records over a pattern leave non-zero bytes right after each code.
    WriteBytes(File(), PatternImage());
    for (int player = 1; player <= 4; ++player) {
      EXPECT_TRUE(Config().SavePlayerKeys(wanted, player));
    }
    EXPECT_EQ(ReadBytes(File())[1153], PatternImage()[1153]);
    GameSettings from_narrow;
    from_narrow.key_maps = {};
    Config().LoadConfig(from_narrow);  // the pattern's speed and level are out of range

    EXPECT_EQ(from_wide.key_maps, wanted.key_maps);
    EXPECT_EQ(from_narrow.key_maps, wanted.key_maps);
  }
}

// Each bad value takes its default in memory alone, with one line naming it and the file, and
// the file stays exactly as it was.
TEST_F(CfgFileTest, BadValuesTakeTheirDefaultsWithOneLineEach) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    std::function<void(GameSettings&)> expect;
    std::vector<std::string> lines;  // a piece of each expected line, in order
  };
  const std::vector<Case> cases = {
      {"speed too low",
       [](auto& b) { b[0] = 4; },
       [](auto& s) { s.SpeedInterval = 12; },
       {"SpeedInterval 4 is outside 5 to 20; using 12"}},
      {"speed too high",
       [](auto& b) { b[0] = 21; },
       [](auto& s) { s.SpeedInterval = 12; },
       {"SpeedInterval 21 "}},
      {"speed negative",
       [](auto& b) { b[0] = 0xFF, b[1] = 0xFF; },
       [](auto& s) { s.SpeedInterval = 12; },
       {"SpeedInterval -1 "}},
      // The low byte alone would read as a fine 12: the speed is two bytes wide.
      {"speed with a high byte",
       [](auto& b) { b[1] = 1; },
       [](auto& s) { s.SpeedInterval = 12; },
       {"SpeedInterval 263 "}},
      {"AI level zero",
       [](auto& b) { b[128] = 0; },
       [](auto& s) { s.AiLevel = 3; },
       {"AiLevel 0 is outside 1 to 5; using 3"}},
      {"AI level six", [](auto& b) { b[128] = 6; }, [](auto& s) { s.AiLevel = 3; }, {"AiLevel 6 "}},
      {"four computer riders",
       [](auto& b) { b[256] = 4; },
       [](auto& s) { s.ComputerRiders = 0; },
       {"ComputerRiders 4 is outside 0 to 3; using 0"}},
      {"computer riders 255",
       [](auto& b) { b[256] = 0xFF; },
       [](auto& s) { s.ComputerRiders = 0; },
       {"ComputerRiders 255 "}},
      {"Esc as a key",
       [](auto& b) { b[2688] = 1; },
       [](auto& s) { s.KeysOf(2)[KeyMod::kSlotRight] = 30; },
       {"key code 1 of player 2 Right key is not an assignable key; using 30 (A)"}},
      {"key code zero",
       [](auto& b) { b[5376] = 0; },
       [](auto& s) { s.KeysOf(4)[KeyMod::kSlotLeft] = 38; },
       {"key code 0 of player 4 Left key"}},
      {"speed and level both bad",
       [](auto& b) { b[0] = 0, b[128] = 9; },
       [](auto& s) { s.SpeedInterval = 12, s.AiLevel = 3; },
       {"SpeedInterval 0 ", "AiLevel 9 "}},
      {"cut before the last key",
       [](auto& b) { b.resize(5376); },
       [](auto& s) { s.KeysOf(4)[KeyMod::kSlotLeft] = 38; },
       {"is only 5376 bytes long; using the defaults for player 4 Left key"}},
      {"cut inside player 2",
       [](auto& b) { b.resize(2600); },
       [](auto& s) {
         s.KeysOf(2)[KeyMod::kSlotRight] = 30, s.KeysOf(2)[KeyMod::kSlotLeft] = 32;
         s.KeysOf(3) = KeyMod::DefaultKeyMap(3), s.KeysOf(4) = KeyMod::DefaultKeyMap(4);
       },
       {"using the defaults for player 2 Right key, player 2 Left key, player 3 keys, player 4 "
        "keys"}},
      {"cut inside the speed",
       [](auto& b) { b.resize(1); },
       [](auto& s) { s = GameSettings{}; },
       {"is only 1 byte long; using the defaults for SpeedInterval, AiLevel, player 1 keys, "
        "player 2 keys, player 3 keys, player 4 keys"}},
      {"empty",
       [](auto& b) { b.clear(); },
       [](auto& s) { s = GameSettings{}; },
       {"is only 0 bytes long"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = CustomImage();
    c.spoil(bytes);
    WriteBytes(File(), bytes);
    fs::last_write_time(File(), OldTime());
    const auto mtime = fs::last_write_time(File());
    GameSettings expected = CustomSettings();
    c.expect(expected);
    std::ostringstream errors;

    GameSettings settings = CustomSettings();
    EXPECT_TRUE(ConfigFile(File(), errors).LoadConfig(settings));

    EXPECT_EQ(settings, expected);
    std::istringstream text(errors.str());
    std::string line;
    for (const std::string& piece : c.lines) {
      ASSERT_TRUE(std::getline(text, line));
      EXPECT_NE(line.find(piece), std::string::npos) << line;
      EXPECT_NE(line.find(File().string()), std::string::npos) << line;
    }
    EXPECT_FALSE(std::getline(text, line)) << "one line too many: " << line;
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_EQ(fs::last_write_time(File()), mtime);
  }
}

TEST_F(CfgFileTest, OnlyNormalFilesExist) {
  const fs::path folder = folder_.path();
  WriteBytes(folder / "file", {1});
  fs::create_directory(folder / "folder");
  fs::create_symlink(folder / "file", folder / "link");
  fs::create_symlink(folder / "nowhere", folder / "dangling");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool exists;
  };
  for (const Case& c : {Case{folder / "file", true}, Case{folder / "link", true},
                        Case{folder / "missing", false}, Case{folder / "folder", false},
                        Case{folder / "dangling", false}, Case{folder / "fifo", false},
                        Case{folder / "file" / "vandrel.cfg", false}, Case{"", false}}) {
    EXPECT_EQ(CfgFileMod::ConfigExists(c.path), c.exists) << c.path;
  }
}

TEST_F(CfgFileTest, AFolderNamedLikeTheFileIsLeftAlone) {
  fs::create_directory(File());
  WriteBytes(File() / "keep", {42});
  ConfigFile config = Config();
  GameSettings settings = CustomSettings();

  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  for (const Step& step : {Step{"load", [&] { return config.LoadConfig(settings); }},
                           Step{"save speed", [&] { return config.SaveSpeedAndAi(settings); }},
                           Step{"save keys", [&] { return config.SavePlayerKeys(settings, 1); }},
                           Step{"defaults", [&] { return config.WriteDefaultConfig(); }}}) {
    SCOPED_TRACE(step.name);
    errors_.str("");
    EXPECT_FALSE(step.run());
    EXPECT_EQ(LineCount(errors_), 1);
    EXPECT_NE(errors_.str().find(File().string()), std::string::npos) << errors_.str();
    EXPECT_NE(errors_.str().find("folder"), std::string::npos) << errors_.str();
  }
  EXPECT_EQ(settings, CustomSettings());
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(ReadBytes(File() / "keep"), std::vector<uint8_t>{42});
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
}

// Paths no one can write, not even root: a folder that is missing, or one that is a file.
TEST_F(CfgFileTest, AnUnreachableFolderReportsAndKeepsTheSettingsInMemory) {
  WriteBytes(folder_.path() / "plain", {1});
  for (const fs::path& path :
       {folder_.path() / "missing" / "vandrel.cfg", folder_.path() / "plain" / "vandrel.cfg"}) {
    SCOPED_TRACE(path);
    std::ostringstream errors;
    ConfigFile config(path, errors);
    GameSettings settings = CustomSettings();
    EXPECT_FALSE(config.LoadConfig(settings));
    EXPECT_EQ(LineCount(errors), 1) << errors.str();
    EXPECT_EQ(settings, CustomSettings());
    EXPECT_FALSE(config.SaveSpeedAndAi(settings));
    EXPECT_FALSE(config.SavePlayerKeys(settings, 2));
    EXPECT_EQ(LineCount(errors), 3) << errors.str();
    EXPECT_FALSE(config.IsOpen());
  }
  EXPECT_EQ(ReadBytes(folder_.path() / "plain"), std::vector<uint8_t>{1});
}

// Writing past the file size limit fails for root too: the save dies half-way through its new
// file, the way a full disk would stop it.
TEST_F(CfgFileTest, AFailedSaveLeavesTheOldFileWhole) {
  WriteBytes(File(), PatternImage());
  GameSettings settings;
  settings.SpeedInterval = 20;

  bool saved = true;
  {
    const vandrel_test::FileSizeLimit limit(4096);
    saved = Config().SaveSpeedAndAi(settings);
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(LineCount(errors_), 1);
  EXPECT_NE(errors_.str().find("cannot save settings to " + File().string()), std::string::npos)
      << errors_.str();
  EXPECT_EQ(ReadBytes(File()), PatternImage());
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});

  EXPECT_TRUE(Config().SaveSpeedAndAi(settings));
  EXPECT_EQ(ReadBytes(File())[0], 20);
}

// Permission bits do not stop root; the cases above fail for everyone.
TEST_F(CfgFileTest, AReadOnlyFolderOrFileIsReadButNeverWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  GameSettings settings = CustomSettings();

  fs::permissions(folder_.path(), fs::perms(0555));
  EXPECT_FALSE(Config().LoadConfig(settings));
  EXPECT_EQ(LineCount(errors_), 1);
  EXPECT_EQ(settings, CustomSettings());
  EXPECT_FALSE(fs::exists(File()));

  fs::permissions(folder_.path(), fs::perms(0755));
  WriteBytes(File(), DefaultImage());
  for (auto [folder_mode, file_mode] : {std::pair{0555, 0644}, std::pair{0755, 0444}}) {
    fs::permissions(File(), fs::perms(file_mode));
    fs::permissions(folder_.path(), fs::perms(folder_mode));
    errors_.str("");
    EXPECT_TRUE(Config().LoadConfig(settings));
    EXPECT_EQ(settings, GameSettings{});
    settings.SpeedInterval = 20;
    EXPECT_FALSE(Config().SaveSpeedAndAi(settings));
    EXPECT_EQ(LineCount(errors_), 1) << errors_.str();
    EXPECT_EQ(ReadBytes(File()), DefaultImage());
    fs::permissions(folder_.path(), fs::perms(0755));
    EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
  }
}

TEST_F(CfgFileTest, AnUnreadableFileIsNeverWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  WriteBytes(File(), CustomImage());
  fs::permissions(File(), fs::perms::none);
  GameSettings settings;
  EXPECT_FALSE(Config().LoadConfig(settings));
  EXPECT_FALSE(Config().SaveSpeedAndAi(settings));
  EXPECT_EQ(LineCount(errors_), 2) << errors_.str();
  EXPECT_EQ(settings, GameSettings{});
  fs::permissions(File(), fs::perms(0644));
  EXPECT_EQ(ReadBytes(File()), CustomImage());
}

// A sparse file costs no disk, but reading one of gigabytes whole would exhaust memory. A
// megabyte is read (the records are at its start); anything larger is left alone.
TEST_F(CfgFileTest, AHugeFileIsRefusedAndNeverWritten) {
  const std::uintmax_t mib = std::uintmax_t{1} << 20;
  for (std::uintmax_t size : {mib + 1, std::uintmax_t{4} << 30}) {
    SCOPED_TRACE(size);
    errors_.str("");
    WriteBytes(File(), CustomImage());
    fs::resize_file(File(), size);
    GameSettings settings;
    EXPECT_FALSE(Config().LoadConfig(settings));
    EXPECT_EQ(settings, GameSettings{});
    EXPECT_FALSE(Config().SaveSpeedAndAi(settings));
    EXPECT_EQ(LineCount(errors_), 2) << errors_.str();
    EXPECT_NE(errors_.str().find("too large"), std::string::npos) << errors_.str();
    EXPECT_EQ(fs::file_size(File()), size);
    EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});
  }
  WriteBytes(File(), CustomImage());
  fs::resize_file(File(), mib);
  GameSettings settings;
  EXPECT_TRUE(Config().LoadConfig(settings));
  EXPECT_EQ(settings, CustomSettings());
}

// A save replaces the file by renaming; through a link it must land in the file the link names.
TEST_F(CfgFileTest, ASaveThroughALinkChangesTheLinkedFile) {
  fs::create_directory(folder_.path() / "real");
  const fs::path real = folder_.path() / "real" / "vandrel.cfg";
  WriteBytes(real, DefaultImage());
  fs::create_symlink(real, File());
  GameSettings settings;
  settings.AiLevel = 5;
  EXPECT_TRUE(Config().SaveSpeedAndAi(settings));
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(ReadBytes(real)[128], 5);
  EXPECT_EQ(FolderNames(folder_.path() / "real"), std::vector<std::string>{"vandrel.cfg"});
}

// Whatever lies at the name a temporary file once had (the process id's) is neither followed
// nor overwritten: the new file is made under a name nobody can guess, only where none exists.
TEST_F(CfgFileTest, ASaveNeitherFollowsNorOverwritesWhatLiesAtAnOldTemporaryName) {
  TempFolder elsewhere;
  const fs::path victim = elsewhere.path() / "victim";
  const std::vector<uint8_t> victim_bytes = {'k', 'e', 'e', 'p'};
  const std::string planted_name = ".vandrel.cfg." + std::to_string(::getpid()) + ".tmp";
  const fs::path planted = folder_.path() / planted_name;
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    WriteBytes(File(), DefaultImage());
    WriteBytes(victim, victim_bytes);
    if (link) {
      fs::create_symlink(victim, planted);
    } else {
      WriteBytes(planted, victim_bytes);
    }
    GameSettings settings;
    settings.SpeedInterval = 20;
    EXPECT_TRUE(Config().SaveSpeedAndAi(settings)) << errors_.str();
    EXPECT_EQ(ReadBytes(File())[0], 20);
    EXPECT_EQ(fs::is_symlink(planted), link);
    EXPECT_EQ(ReadBytes(planted), victim_bytes);
    EXPECT_EQ(ReadBytes(victim), victim_bytes);
    EXPECT_EQ(FolderNames(folder_.path()), (std::vector<std::string>{planted_name, "vandrel.cfg"}));
    fs::remove(planted);
  }
}

// A file not yet located is never touched: every save and load says false, and nothing else.
TEST_F(CfgFileTest, NothingIsSavedBeforeTheFileIsLocated) {
  const fs::path old_folder = fs::current_path();
  fs::current_path(folder_.path());  // where a save to an empty path would land
  ConfigFile file(errors_);
  GameSettings settings = CustomSettings();
  const std::pair<const char*, std::function<bool()>> calls[] = {
      {"LoadConfig", [&] { return file.LoadConfig(settings); }},
      {"SaveSpeedAndAi", [&] { return file.SaveSpeedAndAi(settings); }},
      {"SaveComputerRiders", [&] { return file.SaveComputerRiders(settings); }},
      {"SavePlayerKeys", [&] { return file.SavePlayerKeys(settings, 1); }},
      {"SaveRecords", [&] {
         return file.SaveRecords(settings, {CfgFileMod::WriteSpeedAndAiRecords,
                                            CfgFileMod::WriteComputerRidersRecord});
       }},
  };
  for (const auto& [name, call] : calls) EXPECT_FALSE(call()) << name;
  fs::current_path(old_folder);
  EXPECT_EQ(errors_.str(), "");
  EXPECT_EQ(settings, CustomSettings());
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{});
}

// Several records in one save land together; a save that dies part-way leaves none of them.
TEST_F(CfgFileTest, RecordsSavedTogetherLandTogetherOrNotAtAll) {
  // A file that ends before the riders' record: the speed fits under the limit below, the
  // riders' record does not.
  std::vector<uint8_t> short_file(200, 0);
  short_file[0] = 12;
  short_file[128] = 3;
  WriteBytes(File(), short_file);
  GameSettings settings;
  settings.SpeedInterval = 7;
  settings.ComputerRiders = 2;
  bool saved = true;
  {
    const vandrel_test::FileSizeLimit limit(256);
    saved = Config().SaveRecords(settings, {CfgFileMod::WriteSpeedAndAiRecords,
                                            CfgFileMod::WriteComputerRidersRecord});
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(File()), short_file);
  EXPECT_EQ(FolderNames(folder_.path()), std::vector<std::string>{"vandrel.cfg"});

  EXPECT_TRUE(Config().SaveRecords(settings, {CfgFileMod::WriteSpeedAndAiRecords,
                                              CfgFileMod::WriteComputerRidersRecord}));
  const std::vector<uint8_t> bytes = ReadBytes(File());
  ASSERT_EQ(bytes.size(), 257u);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[256], 2);
}

// What a load found wrong, for the screen: nothing for a sound, a fresh or an older file, and
// the load's own judgement beside its lines on the error stream otherwise.
TEST_F(CfgFileTest, ALoadSaysWhatItFoundWrong) {
  using CfgFileMod::LoadTrouble;
  std::vector<uint8_t> bad_speed = DefaultImage();
  bad_speed[0] = 99;
  std::vector<uint8_t> bad_key = CustomImage();
  bad_key[CfgFileMod::RecordOffset(CfgFileMod::KeyRecord(2, 3))] = 1;  // Esc
  std::vector<uint8_t> short_file = DefaultImage();
  short_file.resize(256);  // cut before the keys
  struct Case {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& seed)> setup;
    LoadTrouble trouble;
  };
  const Case cases[] = {
      {"a sound file", [](const fs::path& f, const fs::path&) { WriteBytes(f, CustomImage()); },
       LoadTrouble::kNone},
      {"no file", [](const fs::path&, const fs::path&) {}, LoadTrouble::kNone},
      {"a speed out of range", [&](const fs::path& f, const fs::path&) { WriteBytes(f, bad_speed); },
       LoadTrouble::kDamaged},
      {"a key no player may take", [&](const fs::path& f, const fs::path&) { WriteBytes(f, bad_key); },
       LoadTrouble::kDamaged},
      {"a short file", [&](const fs::path& f, const fs::path&) { WriteBytes(f, short_file); },
       LoadTrouble::kDamaged},
      {"a folder in the way", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
       LoadTrouble::kUnreadable},
      {"a sound seed", [](const fs::path&, const fs::path& s) { WriteBytes(s, CustomImage()); },
       LoadTrouble::kNone},
      {"a seed too large to read",
       [](const fs::path&, const fs::path& s) {
         WriteBytes(s, CustomImage());
         fs::resize_file(s, std::uintmax_t{2} << 20);
       },
       LoadTrouble::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.path() / "vandrel.cfg";
    const fs::path seed = folder.path() / "seed.cfg";
    c.setup(file, seed);
    std::ostringstream errors;
    ConfigFile config(errors);
    config.SetPath(file, seed);
    GameSettings settings;
    config.LoadConfig(settings);
    EXPECT_EQ(config.LastLoadTrouble(), c.trouble);
    EXPECT_EQ(errors.str().empty(), c.trouble == LoadTrouble::kNone) << errors.str();
  }
}

}  // namespace
