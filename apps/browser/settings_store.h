#pragma once
#include <filesystem>
#include <string>

#include "config/cfg_file.h"

namespace web {

// vandrel.cfg in the browser's storage (IndexedDB, page_glue.js). The page reads the stored file
// into the settings folder before main; each save then starts from the latest stored file
// (another page of the game may have saved since) and is saved only once the browser has stored
// it. A stored file that could not be read at the page's load is never written over: every save
// fails until the page is loaded again.
class SettingsStore : public CfgFileMod::ConfigStore {
 public:
  bool BeginSave(const std::filesystem::path& file, std::string& reason) override;
  bool EndSave(const std::filesystem::path& file, bool saved, std::string& reason) override;
};

}  // namespace web
