/*
 * Decides where the settings file is read and saved, from the program folder, an environment
 * reader and a folder check, each passed in so tests can replace them. LocateConfigFile prefers
 * the program folder, then falls back to the user's config folder from UserConfigFolder, creating
 * it on the way. While the user has no file of their own, the program folder's file is returned as
 * the seed. UserDataFolder follows the same XDG-then-HOME fallback for data.
 */
#include "config/config_location.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "config/cfg_file.h"

namespace CfgFileMod {
namespace {

// Paths the XDG rules allow: set, non-empty and absolute.
std::optional<std::filesystem::path> AbsolutePathFrom(const EnvironmentGetter& environment,
                                                      std::string_view name) {
  const std::optional<std::string> value = environment(name);
  // An empty value counts as unset, just as a missing one does.
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> SystemEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool FolderIsWritable(const std::filesystem::path& folder) {
  // Write permission lets the folder take new entries, and search permission lets them be reached;
  // access checks these against the real user ID.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::filesystem::path> UserConfigFolder(const EnvironmentGetter& environment) {
  if (auto base = AbsolutePathFrom(environment, "XDG_CONFIG_HOME")) return *base / "vandrel";
  if (auto home = AbsolutePathFrom(environment, "HOME")) return *home / ".config" / "vandrel";
  return std::nullopt;
}

std::optional<std::filesystem::path> UserDataFolder(const EnvironmentGetter& environment) {
  if (auto base = AbsolutePathFrom(environment, "XDG_DATA_HOME")) return *base / "vandrel";
  if (auto home = AbsolutePathFrom(environment, "HOME"))
    return *home / ".local" / "share" / "vandrel";
  return std::nullopt;
}

bool IsInstalledUnderUsr(const std::filesystem::path& program_folder) {
  // Normalizing first means "/opt/../usr/games" counts as under /usr; symlinks are not followed.
  const std::filesystem::path normal = program_folder.lexically_normal();
  auto part = normal.begin();
  // The first part of an absolute path is its root, so the second part is the first folder name:
  // "/usr/local/games" gives "usr", while "/opt/usr" gives "opt" and "/" alone gives false.
  if (!normal.is_absolute() || part == normal.end() || ++part == normal.end()) return false;
  return *part == "usr";
}

ConfigPlace LocateConfigFile(const std::filesystem::path& program_folder,
                             const EnvironmentGetter& environment,
                             const FolderWritableCheck& writable) {
  const std::filesystem::path beside_program = program_folder / kConfigFileName;
  // A save writes a new file beside the old one and renames it over: the folder is what must be
  // writable, whatever the file's own permissions.
  if (!IsInstalledUnderUsr(program_folder) && writable(program_folder)) return {beside_program, {}};

  const std::optional<std::filesystem::path> user_folder = UserConfigFolder(environment);
  // With no usable user folder, the program folder is used even though it may not be writable.
  if (!user_folder) return {beside_program, {}};
  std::error_code error;
  // A failure here is ignored, and the path inside the folder is still returned.
  std::filesystem::create_directories(*user_folder, error);
  const std::filesystem::path own = *user_folder / kConfigFileName;
  // The user's own file wins when it exists, and with neither file present the user's file is made
  // fresh; only a program-folder file with no user file becomes the seed.
  if (ConfigExists(own) || !ConfigExists(beside_program)) return {own, {}};
  return {own, beside_program};
}

}  // namespace CfgFileMod
