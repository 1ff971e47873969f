#include "config/cfg_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "config/new_file.h"
#include "input/key_table.h"
#include "model/server_address.h"

namespace CfgFileMod {
namespace {

constexpr std::string_view kSlotNames[] = {"Up", "Down", "Right", "Left"};

std::string ErrnoText(int error) { return std::strerror(error); }

std::string DescribeNonRegular(mode_t mode) {
  return S_ISDIR(mode) ? "it is a folder, not a file" : "it is not a regular file";
}

void PutValue(std::vector<uint8_t>& bytes, int record, uint32_t value, int width) {
  const std::size_t offset = RecordOffset(record);
  if (bytes.size() < offset + width) bytes.resize(offset + width, 0);
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads the whole file. A missing file is told apart from one that cannot be read: the first may
// be created, the second must be left alone.
enum class ReadOutcome { kRead, kMissing, kFailed };

constexpr std::size_t kLargestReadableFile = 1 << 20;  // bytes

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                          std::string& reason) {
  // Non-blocking so that a FIFO of that name cannot hang the game; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::kMissing;
    reason = ErrnoText(errno);
    return ReadOutcome::kFailed;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = ErrnoText(errno);
    ::close(fd);
    return ReadOutcome::kFailed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = DescribeNonRegular(info.st_mode);
    ::close(fd);
    return ReadOutcome::kFailed;
  }
  // The records end at a few kilobytes; a huge file is not ours, and reading it whole could
  // exhaust memory. It is left alone like any other unreadable file.
  const auto too_large = [&](long long size) {
    reason = "it is " + std::to_string(size) + " bytes long, too large to be a settings file";
    ::close(fd);
    return ReadOutcome::kFailed;
  };
  if (static_cast<std::size_t>(info.st_size) > kLargestReadableFile) return too_large(info.st_size);
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  uint8_t chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = ErrnoText(errno);
      ::close(fd);
      return ReadOutcome::kFailed;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A file that grew after it was measured is held to the same limit.
    if (bytes.size() > kLargestReadableFile) return too_large(static_cast<long long>(bytes.size()));
  }
  ::close(fd);
  return ReadOutcome::kRead;
}

// Replaces the file at path by one holding exactly bytes: written beside it under a temporary
// name, flushed to disk and renamed over it, so an interrupted save leaves the old file whole.
bool ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                 std::string& reason) {
  std::filesystem::path target = path;
  std::error_code error;
  // Renaming over a link would replace the link; write where it points instead.
  if (std::filesystem::is_symlink(path, error)) {
    target = std::filesystem::canonical(path, error);
    if (error) {
      reason = error.message();
      return false;
    }
  }
  struct stat old_info {};
  const bool exists = ::stat(target.c_str(), &old_info) == 0;
  if (!exists && errno != ENOENT) {
    reason = ErrnoText(errno);
    return false;
  }
  if (exists && !S_ISREG(old_info.st_mode)) {
    reason = DescribeNonRegular(old_info.st_mode);
    return false;
  }
  // A file the user made read-only stays as it is, though its folder would allow a rename.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    reason = errno == EACCES ? "the file is read-only" : ErrnoText(errno);
    return false;
  }

  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::filesystem::path temp;
  const int fd = CreateTempFile(folder, target.filename().string(), temp, reason);
  if (fd < 0) return false;
  if (exists) ::fchmod(fd, old_info.st_mode & 07777);  // keep the old file's permissions

  bool ok = WriteAll(fd, bytes, reason);
  if (ok && ::fsync(fd) != 0) {
    reason = ErrnoText(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = ErrnoText(errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    reason = ErrnoText(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself last; if the folder cannot be synced the data is still in place.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return true;
}

// bytes: the latest file with a save's values written over it. Where that changed a byte of the
// latest file which this program's own view (base, the file as it knew it; view, the same with
// the save's values written) leaves as it was, the latest byte stands: another program put it
// there since. Bytes past the latest file's end are the save's own.
void KeepOthersChanges(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& latest,
                       const std::vector<uint8_t>& base, const std::vector<uint8_t>& view) {
  for (std::size_t i = 0; i < latest.size() && i < bytes.size(); ++i) {
    if (bytes[i] == latest[i]) continue;
    const bool changed_here = i < view.size() && (i >= base.size() || view[i] != base[i]);
    if (!changed_here) bytes[i] = latest[i];
  }
}

std::string KeyValueName(int player, int slot) {
  return "player " + std::to_string(player) + " " + std::string(kSlotNames[slot - 1]) + " key";
}

}  // namespace

void WriteDefaultRecords(std::vector<uint8_t>& bytes) {
  PutValue(bytes, kSpeedRecord, static_cast<uint16_t>(kDefaultSpeedInterval), 2);
  PutValue(bytes, kAiRecord, kDefaultAiLevel, 2);
  for (int player = 1; player <= KeyMod::kKeyMapCount; ++player) {
    const KeyMod::KeyMap defaults = KeyMod::DefaultKeyMap(player);
    for (int slot = 1; slot <= KeyMod::kSlotCount; ++slot) {
      PutValue(bytes, KeyRecord(player, slot), defaults[slot], 4);
    }
  }
}

void WriteSpeedAndAiRecords(std::vector<uint8_t>& bytes, const GameSettings& settings) {
  PutValue(bytes, kSpeedRecord, static_cast<uint16_t>(settings.SpeedInterval), 2);
  PutValue(bytes, kAiRecord, settings.AiLevel, 1);
}

void WriteComputerRidersRecord(std::vector<uint8_t>& bytes, const GameSettings& settings) {
  if (settings.ComputerRiders == 0 && bytes.size() <= RecordOffset(kRidersRecord)) return;
  PutValue(bytes, kRidersRecord, settings.ComputerRiders, 1);
}

void WriteServerRecord(std::vector<uint8_t>& bytes, const GameSettings& settings) {
  const std::string& address = settings.ServerAddress;
  if (address.empty() && bytes.size() <= RecordOffset(kServerRecord)) return;
  // Only a valid address is ever in memory; the length byte keeps it within its record anyway.
  const size_t length = std::min(address.size(), kMaxServerAddressChars);
  PutValue(bytes, kServerRecord, static_cast<uint32_t>(length), 1);
  const size_t at = RecordOffset(kServerRecord) + 1;
  if (bytes.size() < at + length) bytes.resize(at + length, 0);
  std::copy(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(length), bytes.begin() + at);
}

void WritePlayerKeyRecords(std::vector<uint8_t>& bytes, const GameSettings& settings, int player) {
  if (player < 1 || player > KeyMod::kKeyMapCount) return;
  for (int slot = 1; slot <= KeyMod::kSlotCount; ++slot) {
    PutValue(bytes, KeyRecord(player, slot), settings.KeysOf(player)[slot], 1);
  }
}

bool ReadSettings(std::span<const uint8_t> bytes, std::string_view file_name,
                  GameSettings& settings, std::ostream& errors) {
  bool sound = true;
  const std::string prefix = "vandrel: settings file " + std::string(file_name);
  auto reaches = [&](int record, int width) {
    return bytes.size() >= RecordOffset(record) + width;
  };
  // Values past the end of a short file: named together on one line at the end.
  std::vector<std::string> missing;

  if (reaches(kSpeedRecord, 2)) {
    const std::size_t at = RecordOffset(kSpeedRecord);
    const auto speed = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (speed >= kMinSpeedInterval && speed <= kMaxSpeedInterval) {
      settings.SpeedInterval = speed;
    } else {
      settings.SpeedInterval = kDefaultSpeedInterval;
      sound = false;
      errors << prefix << ": SpeedInterval " << speed << " is outside " << kMinSpeedInterval
             << " to " << kMaxSpeedInterval << "; using " << kDefaultSpeedInterval << '\n';
    }
  } else {
    settings.SpeedInterval = kDefaultSpeedInterval;
    missing.push_back("SpeedInterval");
  }

  if (reaches(kAiRecord, 1)) {
    const uint8_t level = bytes[RecordOffset(kAiRecord)];
    if (level >= kMinAiLevel && level <= kMaxAiLevel) {
      settings.AiLevel = level;
    } else {
      settings.AiLevel = kDefaultAiLevel;
      sound = false;
      errors << prefix << ": AiLevel " << int{level} << " is outside " << int{kMinAiLevel} << " to "
             << int{kMaxAiLevel} << "; using " << int{kDefaultAiLevel} << '\n';
    }
  } else {
    settings.AiLevel = kDefaultAiLevel;
    missing.push_back("AiLevel");
  }

  settings.ComputerRiders = 0;
  if (reaches(kRidersRecord, 1)) {
    const uint8_t riders = bytes[RecordOffset(kRidersRecord)];
    if (riders <= kMaxComputerRiders) {
      settings.ComputerRiders = riders;
    } else {
      sound = false;
      errors << prefix << ": ComputerRiders " << int{riders} << " is outside 0 to "
             << int{kMaxComputerRiders} << "; using 0\n";
    }
  }

  settings.ServerAddress.clear();
  if (reaches(kServerRecord, 1)) {
    const std::size_t at = RecordOffset(kServerRecord);
    const size_t length = bytes[at];
    std::string error;
    if (length == 0) {
      // none
    } else if (length > kMaxServerAddressChars) {
      sound = false;
      errors << prefix << ": ServerAddress is " << length << " characters long, more than "
             << kMaxServerAddressChars << "; using none\n";
    } else if (!reaches(kServerRecord, static_cast<int>(1 + length))) {
      sound = false;
      errors << prefix << ": ServerAddress is cut off by the file's end; using none\n";
    } else {
      const std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length));
      if (ParseServerAddress(text, &error)) {
        settings.ServerAddress = text;
      } else {
        sound = false;
        // Printed only when it is plain text: a damaged record says so without its bytes.
        bool printable = true;
        for (char c : text) printable = printable && c >= 32 && c <= 126;
        errors << prefix << ": ServerAddress " << (printable ? "'" + text + "'" : std::string("(not text)"))
               << " is no HOST:PORT (" << error << "); using none\n";
      }
    }
  }

  for (int player = 1; player <= KeyMod::kKeyMapCount; ++player) {
    const KeyMod::KeyMap defaults = KeyMod::DefaultKeyMap(player);
    KeyMod::KeyMap& keys = settings.KeysOf(player);
    int slots_missing = 0;
    for (int slot = 1; slot <= KeyMod::kSlotCount; ++slot) {
      const int record = KeyRecord(player, slot);
      if (!reaches(record, 1)) {
        keys[slot] = defaults[slot];
        ++slots_missing;
        continue;
      }
      const uint8_t code = bytes[RecordOffset(record)];
      if (KeyMod::IsListedKeyCode(code)) {
        keys[slot] = code;
      } else {
        keys[slot] = defaults[slot];
        sound = false;
        errors << prefix << ": key code " << int{code} << " of " << KeyValueName(player, slot)
               << " is not an assignable key; using " << int{defaults[slot]} << " ("
               << KeyMod::ListedKeyName(defaults[slot]) << ")\n";
      }
    }
    // A short file cuts the records off from the end, so the missing slots are the last ones.
    if (slots_missing == KeyMod::kSlotCount) {
      missing.push_back("player " + std::to_string(player) + " keys");
    } else {
      for (int slot = KeyMod::kSlotCount - slots_missing + 1; slot <= KeyMod::kSlotCount; ++slot) {
        missing.push_back(KeyValueName(player, slot));
      }
    }
  }

  if (!missing.empty()) {
    errors << prefix << " is only " << bytes.size() << (bytes.size() == 1 ? " byte" : " bytes")
           << " long; using the defaults for ";
    for (std::size_t i = 0; i < missing.size(); ++i) errors << (i ? ", " : "") << missing[i];
    errors << '\n';
    sound = false;
  }
  return sound;
}

bool ConfigExists(const std::filesystem::path& path) {
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(path, error);
  return regular && !error;
}

ConfigFile::ConfigFile(std::filesystem::path path, std::ostream& errors)
    : path_(std::move(path)), errors_(errors) {}

bool ConfigFile::OpenSeed() {
  seed_unreadable_ = false;
  if (seed_.empty() || !ConfigExists(seed_)) return false;
  std::string reason;
  if (ReadWholeFile(seed_, bytes_, reason) == ReadOutcome::kRead) {
    read_from_ = seed_;
    open_ = true;
    changed_ = false;
    return true;
  }
  bytes_.clear();
  seed_unreadable_ = true;
  errors_ << "vandrel: cannot read settings file " << seed_.string() << ": " << reason
          << "; starting from the defaults in " << path_.string() << "\n";
  return false;
}

bool ConfigFile::OpenConfig() {
  if (open_) return true;
  if (!ConfigExists(path_) && OpenSeed()) return true;
  if (!ConfigExists(path_) && !WriteDefaultConfig()) return false;
  std::string reason;
  switch (ReadWholeFile(path_, bytes_, reason)) {
    case ReadOutcome::kRead:
      read_from_ = path_;
      open_ = true;
      changed_ = false;
      return true;
    case ReadOutcome::kMissing:
      reason = "it has vanished";
      break;
    case ReadOutcome::kFailed:
      break;
  }
  bytes_.clear();
  errors_ << "vandrel: cannot read settings file " << path_.string() << ": " << reason
          << "; going on with the settings in memory\n";
  return false;
}

bool ConfigFile::WriteDefaultConfig() {
  std::vector<uint8_t> bytes;
  std::string reason;
  const ReadOutcome read = ReadWholeFile(path_, bytes, reason);
  if (read != ReadOutcome::kFailed) {
    const std::vector<uint8_t> before = bytes;
    WriteDefaultRecords(bytes);
    if (read == ReadOutcome::kRead && bytes == before) return true;  // already the defaults
    if (ReplaceFile(path_, bytes, reason)) return true;
  }
  const char* verb = read == ReadOutcome::kMissing ? "create"
                     : read == ReadOutcome::kRead  ? "write"
                                                   : "use";
  errors_ << "vandrel: cannot " << verb << " settings file " << path_.string() << ": " << reason
          << "; going on with the settings in memory\n";
  return false;
}

bool ConfigFile::CloseConfig() {
  if (!open_) return true;
  open_ = false;
  const bool write = changed_;
  changed_ = false;
  std::vector<uint8_t> bytes = std::move(bytes_);
  bytes_.clear();
  if (!write) return true;
  std::string reason;
  if (ReplaceFile(path_, bytes, reason)) return true;
  errors_ << "vandrel: cannot save settings to " << path_.string() << ": " << reason
          << "; the file is left as it was\n";
  return false;
}

bool ConfigFile::LoadConfig(GameSettings& settings) {
  load_trouble_ = LoadTrouble::kNone;
  if (!Located()) return false;
  seed_unreadable_ = false;
  if (!OpenConfig()) {
    load_trouble_ = LoadTrouble::kUnreadable;
    return false;
  }
  // A seed that could not be read is the file this player would have had.
  if (seed_unreadable_) load_trouble_ = LoadTrouble::kUnreadable;
  if (!ReadSettings(bytes_, read_from_.string(), settings, errors_) &&
      load_trouble_ == LoadTrouble::kNone)
    load_trouble_ = LoadTrouble::kDamaged;
  known_ = bytes_;
  return CloseConfig();
}

bool ConfigFile::Save(const BytesWriter& write_bytes) {
  if (!Located()) return false;
  std::string reason;
  if (store_ != nullptr && !store_->BeginSave(path_, reason)) {
    errors_ << "vandrel: cannot save settings to " << path_.string() << ": " << reason
            << "; the stored file is left as it was\n";
    return false;
  }
  const bool existed = ConfigExists(path_);
  std::optional<std::vector<uint8_t>> view;
  bool saved = false;
  if (OpenConfig()) {
    const std::vector<uint8_t> latest = bytes_;
    write_bytes(bytes_);
    // This program's own view of the file, with the save's values written: what differs from
    // what it knew is what this save changes. A file this save has just made holds nothing of
    // anyone else's.
    const bool made_now = !existed && read_from_ == path_;
    const std::vector<uint8_t>& base = known_ && !made_now ? *known_ : latest;
    view = base;
    write_bytes(*view);
    KeepOthersChanges(bytes_, latest, base, *view);
    changed_ = bytes_ != latest;
    saved = CloseConfig();
  }
  if (store_ != nullptr && !store_->EndSave(path_, saved, reason) && saved) {
    errors_ << "vandrel: cannot save settings to " << path_.string() << ": " << reason
            << "; the stored file is left as it was\n";
    saved = false;
  }
  // Only a save that is kept moves what this program knows: a failed one is tried whole again.
  if (saved) known_ = std::move(view);
  return saved;
}

bool ConfigFile::SaveRecords(const GameSettings& settings,
                             std::initializer_list<RecordWriter> writers) {
  return Save([&](std::vector<uint8_t>& bytes) {
    for (RecordWriter write : writers) write(bytes, settings);
  });
}

bool ConfigFile::SaveSpeedAndAi(const GameSettings& settings) {
  return SaveRecords(settings, {WriteSpeedAndAiRecords});
}

bool ConfigFile::SaveComputerRiders(const GameSettings& settings) {
  return SaveRecords(settings, {WriteComputerRidersRecord});
}

bool ConfigFile::SaveServerAddress(const GameSettings& settings) {
  return SaveRecords(settings, {WriteServerRecord});
}

bool ConfigFile::SavePlayerKeys(const GameSettings& settings, int player) {
  return Save([&](std::vector<uint8_t>& bytes) { WritePlayerKeyRecords(bytes, settings, player); });
}

}  // namespace CfgFileMod
