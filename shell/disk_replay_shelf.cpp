#include "shell/disk_replay_shelf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "config/new_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr int kNumbersPerMs = 100;
// "YYYYMMDD-HHMMSS-mmm-NN.vrp": where each part is a digit ('9') or that very character.
constexpr std::string_view kNamePattern = "99999999-999999-999-99.vrp";

// Puts the temporary file in its place under name, unless a file of that name exists: false
// with errno EEXIST then.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE  // Linux's C library; not the browser build's
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system that cannot refuse to replace: a name still free is taken.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

DiskReplayShelf::DiskReplayShelf(fs::path folder, Clock now)
    : folder_(std::move(folder)), now_(std::move(now)) {}

std::string DiskReplayShelf::NameFor(std::chrono::system_clock::time_point t, int n) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char name[96];
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%03d-%02d.vrp", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000), n % kNumbersPerMs);
  return name;
}

bool DiskReplayShelf::IsShelfName(std::string_view name) {
  if (name.size() != kNamePattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kNamePattern[i] == '9' ? !digit : name[i] != kNamePattern[i]) return false;
  }
  return true;
}

std::string DiskReplayShelf::Keep(std::span<const uint8_t> file) {
  if (folder_.empty())
    return "there is no folder for replays (neither XDG_DATA_HOME nor HOME is set)";
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return "cannot make the folder " + folder_.string() + ": " + error.message();

  const auto now = now_();
  std::string reason;
  fs::path temp;
  const int fd = CfgFileMod::CreateTempFile(folder_, NameFor(now, 0), temp, reason);
  if (fd < 0) return "cannot write in " + folder_.string() + ": " + reason;
  bool ok = CfgFileMod::WriteAll(fd, file, reason);
  if (ok && ::fsync(fd) != 0) {
    reason = std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = std::strerror(errno);
    ok = false;
  }
  fs::path kept;
  for (int n = 0; ok && kept.empty(); ++n) {
    if (n == kNumbersPerMs) {
      reason = "no free name for the replay";
      ok = false;
      break;
    }
    const fs::path target = folder_ / NameFor(now, n);
    if (RenameNoReplace(temp, target)) {
      kept = target;
    } else if (errno != EEXIST) {
      reason = std::strerror(errno);
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return "cannot write in " + folder_.string() + ": " + reason;
  }
  // Make the rename itself last; if the folder cannot be synced the file is still in place.
  const int folder_fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  Forget();
  return "";
}

void DiskReplayShelf::Forget() {
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Only the shelf's own files: not a link, not a folder, not a file the player named.
    std::error_code status_error;
    if (IsShelfName(name) && it->symlink_status(status_error).type() == fs::file_type::regular)
      names.push_back(name);
  }
  if (names.size() <= kKept) return;
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i + kKept < names.size(); ++i) fs::remove(folder_ / names[i], error);
}

}  // namespace shell
