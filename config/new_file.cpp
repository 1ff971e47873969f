/*
 * CreateTempFile makes a new hidden file with a random name beside the target and WriteAll fills
 * its descriptor; both report failure as strerror text in reason.
 */
#include "config/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace CfgFileMod {

bool WriteAll(int fd, std::span<const uint8_t> bytes, std::string& reason) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    // Interrupted by a signal: the same bytes are tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      reason = std::strerror(errno);
      return false;
    }
    // A short write moves done on: of 100 bytes with 60 written, the next call sends the last 40.
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int CreateTempFile(const std::filesystem::path& folder, const std::string& file_name,
                   std::filesystem::path& temp, std::string& reason) {
  constexpr int kAttempts = 16;
  std::random_device random;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    temp = folder / ("." + file_name + "." + suffix + ".tmp");
    // O_EXCL refuses a name that already exists and O_NOFOLLOW refuses a link, so only a file made
    // by this call is returned.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // Only a name clash tries a new suffix; any other error ends at once.
    if (errno != EEXIST) {
      reason = std::strerror(errno);
      return -1;
    }
  }
  reason = "no free name for a temporary file";
  return -1;
}

}  // namespace CfgFileMod
