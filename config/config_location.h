#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace CfgFileMod {

// Reads one environment variable; std::nullopt when it is not set. Passed in so that tests need
// no real environment.
using EnvironmentGetter = std::function<std::optional<std::string>(std::string_view name)>;
// Whether new files can be made in a folder.
using FolderWritableCheck = std::function<bool(const std::filesystem::path& folder)>;

// The process environment.
std::optional<std::string> SystemEnvironment(std::string_view name);
// Asks the system whether the folder can take new files.
bool FolderIsWritable(const std::filesystem::path& folder);

// The game's folder among the user's settings: $XDG_CONFIG_HOME/vandrel, else
// $HOME/.config/vandrel. Empty and relative values are ignored; std::nullopt when none is left.
std::optional<std::filesystem::path> UserConfigFolder(const EnvironmentGetter& environment);

// Where vandrel.cfg is read and saved.
struct ConfigPlace {
  std::filesystem::path file;  // read, and written by every save
  std::filesystem::path seed;  // empty, or the file read in its place until it exists
  bool operator==(const ConfigPlace&) const = default;
};

// Whether the program folder lies in /usr: there the package manager (or, in /usr/local, the
// administrator) owns every file, so settings are never kept there, not even root's.
bool IsInstalledUnderUsr(const std::filesystem::path& program_folder);

// The game's folder among the user's data (the kept replays): $XDG_DATA_HOME/vandrel, else
// $HOME/.local/share/vandrel. Empty and relative values are ignored; std::nullopt when none is
// left.
std::optional<std::filesystem::path> UserDataFolder(const EnvironmentGetter& environment);

// Where vandrel.cfg lives. In the program folder whenever this user may write there and it is
// not installed under /usr. Any other program folder (a shared install) sends the file to the
// user's own folder, created here when missing: the user's own file when there is one; otherwise
// the program folder's file, if any, is the starting point (the seed) and the first save makes
// the user's own from it, which from then on is the one read. With no user folder to be found
// the file stays in the program folder, where saves fail unless this user may write there.
ConfigPlace LocateConfigFile(const std::filesystem::path& program_folder,
                             const EnvironmentGetter& environment = SystemEnvironment,
                             const FolderWritableCheck& writable = FolderIsWritable);

}  // namespace CfgFileMod
