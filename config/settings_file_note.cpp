/*
 * Turns a load result into one of two note texts; kNone returns without showing anything.
 */
#include "config/settings_file_note.h"

#include <string>

void SettingsFileNote::Show(CfgFileMod::LoadTrouble trouble) {
  switch (trouble) {
    case CfgFileMod::LoadTrouble::kNone:
      return;
    case CfgFileMod::LoadTrouble::kDamaged:
      note_.Show(std::string(kDamagedText));
      break;
    case CfgFileMod::LoadTrouble::kUnreadable:
      note_.Show(std::string(kUnreadableText));
      break;
  }
}
