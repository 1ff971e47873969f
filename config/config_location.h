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

// Where vandrel.cfg lives. Normally in the program folder, and always when one is there, even
// read-only (its saves then report their failure). A program folder that cannot be written and
// holds none (a system-wide install) sends the file to the user's folder instead, which is
// created here when missing; if that cannot be created either, opening the file will say so.
std::filesystem::path LocateConfigFile(const std::filesystem::path& program_folder,
                                       const EnvironmentGetter& environment = SystemEnvironment,
                                       const FolderWritableCheck& writable = FolderIsWritable);

}  // namespace CfgFileMod
