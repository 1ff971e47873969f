#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writing a file so that nobody sees it half written: the bytes go to a new temporary file beside
// it, which is then renamed into place. Used by the settings file and the kept replays.
namespace CfgFileMod {

// Writes every byte to fd, going on after an interrupted write. False, with the reason, on an
// error.
bool WriteAll(int fd, std::span<const uint8_t> bytes, std::string& reason);

// A new file in folder, named after file_name under a name nobody can guess, made only if nothing
// of that name exists: a file or link planted there beforehand is neither followed nor
// overwritten. Readable by all and writable by its owner, as the user's umask allows. Returns the
// open descriptor and sets temp, or -1 with the reason.
int CreateTempFile(const std::filesystem::path& folder, const std::string& file_name,
                   std::filesystem::path& temp, std::string& reason);

}  // namespace CfgFileMod
