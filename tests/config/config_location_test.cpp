#include "config/config_location.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "config/cfg_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using CfgFileMod::LocateConfigFile;
using vandrel_test::TempFolder;
using vandrel_test::WriteBytes;

CfgFileMod::EnvironmentGetter FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

CfgFileMod::FolderWritableCheck Writable(bool answer) {
  return [answer](const fs::path&) { return answer; };
}

class ConfigLocationTest : public ::testing::Test {
 protected:
  ConfigLocationTest() { fs::create_directories(ProgramFolder()); }
  fs::path ProgramFolder() const { return folder_.path() / "lib" / "vandrel"; }
  fs::path Home() const { return folder_.path() / "home"; }

  TempFolder folder_;
};

TEST_F(ConfigLocationTest, AWritableProgramFolderKeepsTheFile) {
  const auto environment = FakeEnvironment({{"HOME", Home().string()}});
  EXPECT_EQ(LocateConfigFile(ProgramFolder(), environment, Writable(true)),
            ProgramFolder() / "vandrel.cfg");
  EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(ConfigLocationTest, AFileInAReadOnlyProgramFolderIsStillUsed) {
  WriteBytes(ProgramFolder() / "vandrel.cfg", {12, 0});
  const auto environment = FakeEnvironment({{"HOME", Home().string()}});
  EXPECT_EQ(LocateConfigFile(ProgramFolder(), environment, Writable(false)),
            ProgramFolder() / "vandrel.cfg");
  EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(ConfigLocationTest, AReadOnlyInstallUsesTheUsersFolder) {
  const fs::path xdg = folder_.path() / "xdg";
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    fs::path expected_folder;
  };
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
    const fs::path located =
        LocateConfigFile(ProgramFolder(), FakeEnvironment(c.variables), Writable(false));
    EXPECT_EQ(located, c.expected_folder / "vandrel.cfg");
    EXPECT_TRUE(fs::is_directory(located.parent_path())) << "the folder is made when needed";
  }
}

// The whole road of a system-wide install: the first start creates the file in the user's
// folder, and a save there lasts to the next start.
TEST_F(ConfigLocationTest, SavesInTheUsersFolderLast) {
  const auto environment = FakeEnvironment({{"HOME", Home().string()}});
  const fs::path path = LocateConfigFile(ProgramFolder(), environment, Writable(false));
  std::ostringstream errors;
  GameSettings settings;
  CfgFileMod::ConfigFile config(path, errors);
  ASSERT_TRUE(config.LoadConfig(settings));
  settings.SpeedInterval = 5;
  ASSERT_TRUE(config.SaveSpeedAndAi(settings));

  GameSettings next_start;
  CfgFileMod::ConfigFile(LocateConfigFile(ProgramFolder(), environment, Writable(false)), errors)
      .LoadConfig(next_start);
  EXPECT_EQ(next_start.SpeedInterval, 5);
  EXPECT_EQ(errors.str(), "");
  EXPECT_FALSE(fs::exists(ProgramFolder() / "vandrel.cfg"));
}

TEST_F(ConfigLocationTest, TheRealChecksSeeTheSystem) {
  WriteBytes(folder_.path() / "plain", {1});
  EXPECT_TRUE(CfgFileMod::FolderIsWritable(folder_.path()));
  EXPECT_FALSE(CfgFileMod::FolderIsWritable(folder_.path() / "plain" / "sub"));
  EXPECT_FALSE(CfgFileMod::FolderIsWritable(folder_.path() / "missing"));
  EXPECT_EQ(CfgFileMod::SystemEnvironment("VANDREL_SURELY_UNSET_VARIABLE"), std::nullopt);
}

}  // namespace
