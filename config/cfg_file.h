#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/settings.h"

namespace CfgFileMod {

inline constexpr std::string_view kConfigFileName = "vandrel.cfg";

// The file is a row of fixed 128-byte records; each value stands at the first byte of its record,
// little-endian. Records that hold no value, and the bytes of a record after its value, are never
// read, and writers keep whatever they hold.
inline constexpr std::size_t kRecordLength = 128;
inline constexpr int kSpeedRecord = 1;   // SpeedInterval, 2 bytes signed
inline constexpr int kAiRecord = 2;      // AiLevel, read as 1 byte
inline constexpr int kRidersRecord = 3;  // ComputerRiders, 1 byte; a file without it has none
// ServerAddress: its length (1 byte, 0 for none), then its characters; a file without it has none.
inline constexpr int kServerRecord = 4;

// Byte offset of record 1, 2, ...
constexpr std::size_t RecordOffset(int record) {
  return static_cast<std::size_t>(record - 1) * kRecordLength;
}
// The record of player 1 to 4, slot 1 to 4: records 10 to 13 hold player 1, 20 to 23 player 2...
constexpr int KeyRecord(int player, int slot) { return 10 * player + (slot - 1); }

// The defaults: SpeedInterval and AiLevel as 2 bytes, every key code as 4 bytes. Grows bytes as
// needed (with zeros) and changes nothing outside those values.
void WriteDefaultRecords(std::vector<uint8_t>& bytes);
// SpeedInterval as 2 bytes, AiLevel as 1 byte.
void WriteSpeedAndAiRecords(std::vector<uint8_t>& bytes, const GameSettings& settings);
// ComputerRiders as 1 byte. None in a file that ends before the record is already what it
// says, so that file is left as short as it was.
void WriteComputerRidersRecord(std::vector<uint8_t>& bytes, const GameSettings& settings);
// ServerAddress as its length and characters. None in a file that ends before the record is
// already what it says, so that file is left as short as it was.
void WriteServerRecord(std::vector<uint8_t>& bytes, const GameSettings& settings);
// The four key codes of player 1 to 4, 1 byte each; any other player writes nothing.
void WritePlayerKeyRecords(std::vector<uint8_t>& bytes, const GameSettings& settings, int player);

// Reads SpeedInterval, AiLevel, ComputerRiders, ServerAddress and the four key maps from the bytes
// of a file. A value that the bytes do not reach, or that is out of range (SpeedInterval outside
// 5..20, AiLevel outside 1..5, ComputerRiders above 3, a ServerAddress that is no HOST:PORT, a
// key code no player may assign), takes its default, and one line on errors names it and the
// file (file_name); only a missing ComputerRiders or ServerAddress goes unmentioned, since files
// from before them never had one. Values wider in
// the file than in memory are read from their low byte. True when nothing had to be said.
bool ReadSettings(std::span<const uint8_t> bytes, std::string_view file_name,
                  GameSettings& settings, std::ostream& errors);

// What a load found wrong with the file, beside the lines it wrote on the error stream.
enum class LoadTrouble {
  kNone,
  kDamaged,     // read, but some values were missing or out of range and took their defaults
  kUnreadable,  // could not be read (or made); the settings in memory were kept
};

// True when path names a normal file (a folder of that name is not one). Errors give false.
bool ConfigExists(const std::filesystem::path& path);

// Where the file is also kept when the file system the game reads does not last: the browser
// edition keeps vandrel.cfg in the browser's storage and gives the game a copy of it. A save
// begins by bringing the copy up to date (another page of the game may have saved since) and
// ends by storing it; it succeeds only when both did.
class ConfigStore {
 public:
  virtual ~ConfigStore() = default;
  // Before a save opens the file: puts the latest stored bytes in its place, if any are stored.
  // False, with the reason, when they cannot be had; the save then writes nothing.
  virtual bool BeginSave(const std::filesystem::path& file, std::string& reason) = 0;
  // After every BeginSave that succeeded: when saved, stores the file as it now is (else only
  // ends what BeginSave began). False, with the reason, when that store failed.
  virtual bool EndSave(const std::filesystem::path& file, bool saved, std::string& reason) = 0;
};

// The settings file at one path. Between OpenConfig and CloseConfig the whole file is held in
// memory; CloseConfig writes it back only if it changed, and then as a whole new file renamed
// over the old one, so the file on disk is always either the old one or the new one.
//
// A save writes the values that this program changed since it last read or saved the file; a
// value it left as it was keeps what the file holds now, so that another program's save in
// between (a second window, another page of the browser edition) is not undone.
//
// Failures never throw and never end the game: each prints one line on the error stream, and
// the settings in memory stay as they are. A file that cannot be read is never written.
class ConfigFile {
 public:
  ConfigFile(std::filesystem::path path, std::ostream& errors);
  // A file not yet located: building one touches no disk, and until SetPath every load and save
  // does nothing and returns false, silently (the game's startup sequence locates it).
  explicit ConfigFile(std::ostream& errors) : errors_(errors) {}

  // Where the file lives; not to be changed while it is open. seed: a file to start from while
  // the file itself does not exist yet (a shared install's file that this user may not write):
  // it is read in the file's place, and the first save that changes a byte makes the file from
  // its bytes. Without a usable seed a missing file is created with the defaults as usual.
  void SetPath(std::filesystem::path path, std::filesystem::path seed = {}) {
    path_ = std::move(path);
    seed_ = std::move(seed);
    known_.reset();
  }
  // Where the file is also kept (the browser's storage); none by default. Not owned.
  void SetStore(ConfigStore* store) { store_ = store; }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Seed() const { return seed_; }
  bool Located() const { return !path_.empty(); }
  bool IsOpen() const { return open_; }

  // Creates the file with the defaults when it is missing, then reads all of it. False (after a
  // line on the error stream) when it could not be created or read; the file is not open then.
  bool OpenConfig();
  // Writes the default records into the file, creating it when missing; other bytes are kept.
  // Not to be called while the file is open.
  bool WriteDefaultConfig();
  // Writes the file back if anything changed since OpenConfig. False when that write failed; the
  // old file is then left as it was.
  bool CloseConfig();

  // Replaces the settings with the file's (creating it with the defaults when missing). Bad
  // values take their defaults in memory only: loading never writes an existing file.
  bool LoadConfig(GameSettings& settings);
  // What the last LoadConfig found wrong, for the player at the screen.
  LoadTrouble LastLoadTrouble() const { return load_trouble_; }
  // Writes some records of the settings into the bytes of a file.
  using RecordWriter = void (*)(std::vector<uint8_t>& bytes, const GameSettings& settings);
  // Saves the records of every writer in one replace of the file: all of them land, or (when
  // the save fails) none, and the file stays as it was.
  bool SaveRecords(const GameSettings& settings, std::initializer_list<RecordWriter> writers);
  // Saves SpeedInterval (2 bytes) and AiLevel (1 byte).
  bool SaveSpeedAndAi(const GameSettings& settings);
  // Saves ComputerRiders (1 byte).
  bool SaveComputerRiders(const GameSettings& settings);
  // Saves ServerAddress.
  bool SaveServerAddress(const GameSettings& settings);
  // Saves the four key codes of player 1 to 4 (1 byte each). Any other player saves nothing,
  // though the file is still created with the defaults when missing.
  bool SavePlayerKeys(const GameSettings& settings, int player);

 private:
  using BytesWriter = std::function<void(std::vector<uint8_t>& bytes)>;

  // Reads the seed in the missing file's place; false when there is none or it cannot be read.
  bool OpenSeed();
  // One save: write_bytes puts the save's values into the bytes of a file; the result goes over
  // the latest file, keeping another program's changes (above), through the store if any.
  bool Save(const BytesWriter& write_bytes);

  std::filesystem::path path_;
  std::filesystem::path seed_;
  std::filesystem::path read_from_;  // the file the open bytes came from
  std::ostream& errors_;
  bool open_ = false;
  bool changed_ = false;
  bool seed_unreadable_ = false;  // the last OpenSeed found a seed it could not read
  LoadTrouble load_trouble_ = LoadTrouble::kNone;
  std::vector<uint8_t> bytes_;  // the whole file while open
  // The file as this program last read or saved it, with its own saves applied; none before the
  // first load. What a save changes is measured against it.
  std::optional<std::vector<uint8_t>> known_;
  ConfigStore* store_ = nullptr;
};

}  // namespace CfgFileMod
