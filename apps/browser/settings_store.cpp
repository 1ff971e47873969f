/*
 * Hands the start and end of each settings save to the page's storage, turning a refusal into the
 * reason text the page wrote.
 */
#include "apps/browser/settings_store.h"

#include "apps/browser/page_glue.h"

namespace web {
namespace {

constexpr int kReasonSize = 512;

}  // namespace

bool SettingsStore::BeginSave(const std::filesystem::path& file, std::string& reason) {
  // Starts empty, so a refusal that the page gives no words for yields an empty reason.
  char why[kReasonSize] = "";
  if (vandrel_settings_begin(file.c_str(), why, kReasonSize)) return true;
  reason = why;
  return false;
}

bool SettingsStore::EndSave(const std::filesystem::path& file, bool saved, std::string& reason) {
  char why[kReasonSize] = "";
  if (vandrel_settings_end(file.c_str(), saved ? 1 : 0, why, kReasonSize)) return true;
  reason = why;
  return false;
}

}  // namespace web
