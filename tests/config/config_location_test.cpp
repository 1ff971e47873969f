/*
 * Tests how the config file's place is chosen from a program folder, an environment lookup and a
 * writability check, all injected so each case can be staged inside a temporary folder.
 * LocateConfigFile returns a ConfigPlace: the file that is read and saved, plus an optional seed
 * that is read while that file is absent. Later tests hand that place to ConfigFile to show that
 * loading writes nothing and that saving lands in the chosen file. Each fixture uses lib/vandrel
 * under its temporary root as the program folder and home as the user's home. The permission tests
 * set mode 0755 back on the program folder at their end.
 */
#include "config/config_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/cfg_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using CfgFileMod::LocateConfigFile;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

// Builds an environment lookup from a fixed map, captured by value so it outlives the argument. A
// name missing from the map reads as unset (nullopt), while a name mapped to "" is present but
// empty; the cases below treat these as different inputs.
CfgFileMod::EnvironmentGetter FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

// A writability check that ignores the folder it is given and returns the fixed answer, so a case
// can claim a writable or read-only program folder without touching permissions.
CfgFileMod::FolderWritableCheck Writable(bool answer) {
  return [answer](const fs::path&) { return answer; };
}

class ConfigLocationTest : public ::testing::Test {
 protected:
  // The program folder exists from the start of every test, but home is not made here, so a test
  // can check whether locating creates it.
  ConfigLocationTest() { fs::create_directories(ProgramFolder()); }
  fs::path ProgramFolder() const { return folder_.path() / "lib" / "vandrel"; }
  fs::path Home() const { return folder_.path() / "home"; }

  // Temporary root that both ProgramFolder and Home are derived from.
  TempFolder folder_;
};

// The four states of an install as one user finds them: whether the program folder may be
// written, and which of the two files exist.
TEST_F(ConfigLocationTest, EachUserReadsAndSavesWhereTheyMay) {
  const fs::path beside = ProgramFolder() / "vandrel.cfg";
  const fs::path own = Home() / ".config" / "vandrel" / "vandrel.cfg";
  struct Case {
    const char* name;
    bool folder_writable;
    bool program_file;
    bool own_file;
    CfgFileMod::ConfigPlace expected;
  };
  // Expected places read as {file, seed}, and an empty seed means nothing is read before the file.
  // Only a read-only folder that holds a program file, with no own file, yields a seed: the
  // program file is read as the starting point, and saves go to the user's own path.
  const Case cases[] = {
      {"writable folder, no file", true, false, false, {beside, {}}},
      {"writable folder with its file", true, true, false, {beside, {}}},
      {"writable folder, an old own file too", true, true, true, {beside, {}}},
      {"read-only folder without a file", false, false, false, {own, {}}},
      {"read-only file: read as the start, saved as the user's own",
       false,
       true,
       false,
       {own, beside}},
      {"own file present: it wins", false, true, true, {own, {}}},
      {"own file present, no program file", false, false, true, {own, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no home folder and no program file, so nothing left by the previous
    // case can sway it.
    fs::remove_all(Home());
    fs::remove(beside);
    // Only whether the file exists is varied here.
    if (c.program_file) WriteBytes(beside, {12, 0});
    if (c.own_file) {
      fs::create_directories(own.parent_path());
      WriteBytes(own, {7, 0});
    }
    const auto environment = FakeEnvironment({{"HOME", Home().string()}});
    EXPECT_EQ(LocateConfigFile(ProgramFolder(), environment, Writable(c.folder_writable)),
              c.expected);
    // Home exists afterwards only when the own path was chosen (a read-only folder) or the case
    // wrote the own file itself. For example, the writable case with an old own file expects home
    // to exist only because the case made it.
    EXPECT_EQ(fs::exists(Home()), !c.folder_writable || c.own_file)
        << "the user's folder is made only when it is needed";
  }
}

TEST_F(ConfigLocationTest, AReadOnlyInstallUsesTheUsersFolder) {
  const fs::path xdg = folder_.path() / "xdg";
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    fs::path expected_folder;
  };
  // XDG_CONFIG_HOME is used only when it is set, non-empty and absolute; otherwise HOME/.config is
  // used. A relative HOME such as "home" is not usable either, and then the program folder is the
  // fallback.
  const Case cases[] = {
      {"XDG_CONFIG_HOME first",
       {{"XDG_CONFIG_HOME", xdg.string()}, {"HOME", Home().string()}},
       xdg / "vandrel"},
      {"HOME when XDG_CONFIG_HOME is unset",
       {{"HOME", Home().string()}},
       Home() / ".config" / "vandrel"},
      {"HOME when XDG_CONFIG_HOME is empty",
       {{"XDG_CONFIG_HOME", ""}, {"HOME", Home().string()}},
       Home() / ".config" / "vandrel"},
      {"HOME when XDG_CONFIG_HOME is relative",
       {{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", Home().string()}},
       Home() / ".config" / "vandrel"},
      {"the program folder when neither is usable", {{"HOME", "home"}}, ProgramFolder()},
      {"the program folder when nothing is set", {}, ProgramFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writable(false) forces the search for a user folder; whichever folder is chosen, the file
    // inside it is named vandrel.cfg.
    const fs::path located =
        LocateConfigFile(ProgramFolder(), FakeEnvironment(c.variables), Writable(false)).file;
    EXPECT_EQ(located, c.expected_folder / "vandrel.cfg");
    // Checked in every case, including the program-folder fallback, where the fixture already made
    // the folder.
    EXPECT_TRUE(fs::is_directory(located.parent_path())) << "the folder is made when needed";
  }
}

TEST(ConfigLocation, OnlyAProgramFolderUnderUsrCountsAsInstalledThere) {
  struct Case {
    const char* folder;
    bool under_usr;
  };
  // Paths are judged after their . and .. components collapse: "/usr/games/.." becomes /usr, while
  // "/usr/../home" leaves /usr. "/usrlocal" only shares a string prefix, and a usr component
  // deeper in the path, a relative path and the root never count.
  const Case cases[] = {
      {"/usr/lib/vandrel", true},
      {"/usr/lib/vandrel/", true},
      {"/usr/local/lib/vandrel", true},
      {"/usr/games/../lib/vandrel", true},
      {"/usr", true},
      {"/usrlocal/lib/vandrel", false},
      {"/opt/../home/u/usr/lib", false},
      {"/home/u/usr/lib/vandrel", false},
      {"/usr/../home/u/vandrel", false},
      {"usr/lib/vandrel", false},
      {"/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CfgFileMod::IsInstalledUnderUsr(c.folder), c.under_usr) << c.folder;
  }
}

// An installed game's folder under /usr belongs to its package: even a user who may write there
// (root) keeps the settings in their own folder, and the first save writes nothing beside the
// game. A folder elsewhere that the user may write keeps them beside the game (the case above).
TEST_F(ConfigLocationTest, AnInstallUnderUsrKeepsEvenRootsSettingsInTheirOwnFolder) {
  // This path under /usr is never created. Writable(true) claims it can be written, so only the
  // /usr rule can send the settings to home.
  const fs::path installed = "/usr/lib/vandrel-config-location-test";
  const auto environment = FakeEnvironment({{"HOME", Home().string()}});
  const CfgFileMod::ConfigPlace place = LocateConfigFile(installed, environment, Writable(true));
  EXPECT_EQ(place, (CfgFileMod::ConfigPlace{Home() / ".config" / "vandrel" / "vandrel.cfg", {}}));
  EXPECT_TRUE(fs::is_directory(place.file.parent_path()));

  std::ostringstream errors;
  GameSettings settings;
  CfgFileMod::ConfigFile config(place.file, errors);
  // Loading succeeds even though the own file does not exist yet.
  ASSERT_TRUE(config.LoadConfig(settings));
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));
  EXPECT_TRUE(fs::exists(place.file));
  // The installed folder still does not exist, so the save wrote nothing beside the game.
  EXPECT_FALSE(fs::exists(installed));
}

// The whole road of a system-wide install: the first start creates the file in the user's
// folder, and a save there lasts to the next start.
TEST_F(ConfigLocationTest, SavesInTheUsersFolderLast) {
  const auto environment = FakeEnvironment({{"HOME", Home().string()}});
  // Writable(false) stands for a system-wide install that this user cannot write.
  const fs::path path = LocateConfigFile(ProgramFolder(), environment, Writable(false)).file;
  std::ostringstream errors;
  GameSettings settings;
  CfgFileMod::ConfigFile config(path, errors);
  ASSERT_TRUE(config.LoadConfig(settings));
  settings.SpeedInterval = 5;
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));

  GameSettings next_start;
  // A fresh locate and a fresh ConfigFile stand for the next start, which must find the file the
  // first save wrote.
  CfgFileMod::ConfigFile(LocateConfigFile(ProgramFolder(), environment, Writable(false)).file,
                         errors)
      .LoadConfig(next_start);
  EXPECT_EQ(next_start.SpeedInterval, 5);
  // Both ConfigFile objects report into errors, so an empty string means neither the loads nor the
  // save reported anything.
  EXPECT_EQ(errors.str(), "");
  EXPECT_FALSE(fs::exists(ProgramFolder() / "vandrel.cfg"));
}

// A second user of a shared install whose file the first user made: the shared file is the
// starting point, a save makes the user's own file from its bytes, atomically, and from then on
// the own file is read, whatever becomes of the shared one.
void RideASharedInstall(const fs::path& program_folder, const CfgFileMod::EnvironmentGetter& env,
                        const CfgFileMod::FolderWritableCheck& writable,
                        const std::function<void()>& lock_program_folder) {
  const fs::path shared = program_folder / "vandrel.cfg";
  std::vector<uint8_t> shared_bytes(5380, 0);
  {
    // The first user writes the shared file while the program folder still counts as writable.
    GameSettings first_user;
    std::ostringstream quiet;
    CfgFileMod::ConfigFile config(shared, quiet);
    ASSERT_TRUE(config.LoadConfig(first_user));
    first_user.SpeedInterval = 12;
    first_user.AiLevel = 4;
    ASSERT_TRUE(config.SaveSpeedAndAi(first_user));
    shared_bytes = vandrel_test::ReadBytes(shared);
    shared_bytes.push_back(0x5A);  // a byte past the records, which every save keeps
    WriteBytes(shared, shared_bytes);
  }
  // From here on the program folder counts as read-only, through either the injected flag or real
  // permissions, depending on the caller.
  lock_program_folder();

  std::ostringstream errors;
  const CfgFileMod::ConfigPlace place = LocateConfigFile(program_folder, env, writable);
  // With a shared file present and no own file, locating names the shared file as the seed.
  ASSERT_EQ(place.seed, shared);
  CfgFileMod::ConfigFile config(errors);
  // SetPath gives this ConfigFile both places: the load below reads the seed because the own file
  // is absent, and the save goes to the own file.
  config.SetPath(place.file, place.seed);
  GameSettings settings;
  ASSERT_TRUE(config.LoadConfig(settings));
  EXPECT_EQ(settings.SpeedInterval, 12);
  EXPECT_EQ(settings.AiLevel, 4);
  EXPECT_FALSE(fs::exists(place.file)) << "loading writes nothing";

  settings.SpeedInterval = 5;
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));
  std::vector<uint8_t> expected = shared_bytes;
  // The save starts from the seed's bytes, trailing byte included, and changes only the speed:
  // byte 0 goes from 12 to 5, while AiLevel 4 and every other byte carry over.
  expected[0] = 5;
  EXPECT_EQ(vandrel_test::ReadBytes(place.file), expected) << "the shared bytes, saved anew";
  // The own folder holds only the new file, so the save left no temporary file behind.
  EXPECT_EQ(vandrel_test::FolderNames(place.file.parent_path()),
            std::vector<std::string>{"vandrel.cfg"});
  EXPECT_EQ(vandrel_test::ReadBytes(shared), shared_bytes) << "the shared file is untouched";

  const CfgFileMod::ConfigPlace next = LocateConfigFile(program_folder, env, writable);
  // Once the own file exists, no seed is returned.
  EXPECT_EQ(next, (CfgFileMod::ConfigPlace{place.file, {}}));
  GameSettings next_start;
  CfgFileMod::ConfigFile(next.file, errors).LoadConfig(next_start);
  EXPECT_EQ(next_start.SpeedInterval, 5);
  EXPECT_EQ(next_start.AiLevel, 4);
  EXPECT_EQ(errors.str(), "");
}

TEST_F(ConfigLocationTest, ASecondUserOfASharedInstallKeepsTheirOwnSettings) {
  const auto environment = FakeEnvironment({{"XDG_CONFIG_HOME", (Home() / "xdg").string()}});
  bool locked = false;
  // The check answers writable until the lock callback sets the flag. So the first user's save
  // goes beside the program, and the later locate sees a read-only folder.
  RideASharedInstall(
      ProgramFolder(), environment, [&](const fs::path&) { return !locked; },
      [&] { locked = true; });
}

// The same with the system's own permission checks, as a user who is not root.
TEST_F(ConfigLocationTest, ASharedInstallLockedByPermissionsKeepsEachUsersSettings) {
  // Root's writes are not stopped by permission bits, so a read-only folder would not force the
  // user's folder.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  const auto environment = FakeEnvironment({{"XDG_CONFIG_HOME", (Home() / "xdg").string()}});
  RideASharedInstall(ProgramFolder(), environment, CfgFileMod::FolderIsWritable, [&] {
    fs::permissions(ProgramFolder() / "vandrel.cfg", fs::perms(0444));
    fs::permissions(ProgramFolder(), fs::perms(0555));
  });
  // A non-root user cannot remove entries from a 0555 folder, so the writable mode is given back.
  fs::permissions(ProgramFolder(), fs::perms(0755));
}

TEST_F(ConfigLocationTest, TheSystemsChecksSendEachInstallWhereItMayBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  const fs::path xdg = Home() / "xdg";
  const auto environment = FakeEnvironment({{"XDG_CONFIG_HOME", xdg.string()}});
  const fs::path beside = ProgramFolder() / "vandrel.cfg";
  const fs::path own = xdg / "vandrel" / "vandrel.cfg";
  // A writable folder, even with a read-only file in it: the save renames a new file over it.
  WriteBytes(beside, {12, 0});
  fs::permissions(beside, fs::perms(0444));
  // With no check argument, the folder's real permissions decide: the folder is writable even
  // though the file in it is read-only.
  EXPECT_EQ(LocateConfigFile(ProgramFolder(), environment), (CfgFileMod::ConfigPlace{beside, {}}));
  fs::remove(beside);
  // A read-only folder without a file.
  fs::permissions(ProgramFolder(), fs::perms(0555));
  // The fake environment has no HOME, so the own path comes from XDG_CONFIG_HOME.
  EXPECT_EQ(LocateConfigFile(ProgramFolder(), environment), (CfgFileMod::ConfigPlace{own, {}}));
  fs::permissions(ProgramFolder(), fs::perms(0755));
}

TEST_F(ConfigLocationTest, TheRealChecksSeeTheSystem) {
  WriteBytes(folder_.path() / "plain", {1});
  EXPECT_TRUE(CfgFileMod::FolderIsWritable(folder_.path()));
  // A path that runs through a regular file and a missing folder both count as not writable.
  EXPECT_FALSE(CfgFileMod::FolderIsWritable(folder_.path() / "plain" / "sub"));
  EXPECT_FALSE(CfgFileMod::FolderIsWritable(folder_.path() / "missing"));
  EXPECT_EQ(CfgFileMod::SystemEnvironment("VANDREL_SURELY_UNSET_VARIABLE"), std::nullopt);
}

}  // namespace

namespace {

TEST(UserDataFolder, XdgDataHomeFirstThenHome) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    std::optional<fs::path> folder;
  };
  // This is the same choice as for settings, but with XDG_DATA_HOME and HOME/.local/share, and
  // there is no fallback folder. When neither variable is usable, the result is nullopt.
  const Case cases[] = {
      {"XDG_DATA_HOME first",
       {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/a"}},
       fs::path("/data/vandrel")},
      {"HOME when XDG_DATA_HOME is unset",
       {{"HOME", "/home/a"}},
       fs::path("/home/a/.local/share/vandrel")},
      {"HOME when XDG_DATA_HOME is empty",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}},
       fs::path("/home/a/.local/share/vandrel")},
      {"HOME when XDG_DATA_HOME is relative",
       {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/a"}},
       fs::path("/home/a/.local/share/vandrel")},
      {"the settings' variable is not the data's",
       {{"XDG_CONFIG_HOME", "/config"}, {"HOME", "/home/a"}},
       fs::path("/home/a/.local/share/vandrel")},
      {"none when HOME is relative too", {{"XDG_DATA_HOME", "d"}, {"HOME", "h"}}, std::nullopt},
      {"none at all", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CfgFileMod::UserDataFolder(FakeEnvironment(c.environment)), c.folder);
  }
}

}  // namespace
