#pragma once
#include <array>
#include <cstdint>

#include "config/save_failure_note.h"
#include "input/key_table.h"
#include "model/settings.h"
#include "toolkit/label.h"
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"

class Form6;
namespace CfgFileMod {
class ConfigFile;
}
namespace DIModule {
class Keyboards;
}

// The key panel of one player: a direction item per key slot, whose click starts capturing the
// keyboard into that slot; "Save Config" writes the player's four keys to the settings file,
// "Back to Config" leaves without writing. Captured keys steer at once, saved or not.
class Form7 {
 public:
  // The items are numbered after their labels, not their key slots: Right is item 2 but slot 3
  // (a kept quirk, see docs/quirks.md).
  enum Item : int {
    kUpItem = 1,     // "Up", slot 1
    kRightItem = 2,  // "Right", slot 3
    kDownItem = 3,   // "Down", slot 2
    kBackItem = 4,   // Label4, "Back to Config"
    kLeftItem = 5,   // "Left", slot 4
    kSaveItem = 6,   // Label11, "Save Config"
  };
  static constexpr int kCapturePollMs = 1;
  // The selected direction item's box.
  static constexpr toolkit::Color kSelectedFill = 0x00008000;
  static constexpr toolkit::Color kKeyBoxBackground = 0x00C0C0C0;

  // Created hidden. panel_channel: this panel's PanelChannel. settings: the key maps that
  // captured keys go into. keyboards: device 1 is polled for the capture. config_file: where
  // "Save Config" writes. control_panel: where both leaving items lead.
  Form7(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel, GameSettings& settings,
        const KeyMod::KeyTable& key_table, DIModule::Keyboards& keyboards,
        CfgFileMod::ConfigFile& config_file, Form6& control_panel);

  // Steps of the player choice on the control panel: the player whose keys are edited, the title,
  // and the names of the keys held in memory now.
  void OpenFor(int player);

  // One poll of keyboard device 1: every listed key that is down goes into the slot (1 to 4) of
  // ConfigPlayer's key map and its name into the slot's key box, in ascending code order, so the
  // highest code wins. Slot 0 does nothing.
  void CaptureKey(uint8_t slot);

  // The direction item (number) of a key slot, and the key box of a slot.
  static int DirectionItemOf(int slot);
  toolkit::Label& KeyBox(int slot) { return *key_boxes_[slot - 1]; }

  toolkit::Window& window;
  toolkit::MenuItems items;
  toolkit::Label& Label10;  // title, "Player n KeyConfig:"
  toolkit::Timer& Timer1;   // the capture poll, enabled exactly while SelectedSlot is not 0
  uint8_t ConfigPlayer = 0;  // 1 to 4; 0 until a player is first chosen
  uint8_t SelectedSlot = 0;  // the KeySlot being captured, 0 for none

 private:
  void SelectDirection(int slot);
  void EndCapture();
  // Enter or Esc during a capture: it ends, and the keys steer the panel again.
  void EndCaptureByKey();
  void SaveConfig();
  void BackToConfig();

  toolkit::SoundChannel& panel_channel_;
  GameSettings& settings_;
  const KeyMod::KeyTable& key_table_;
  DIModule::Keyboards& keyboards_;
  CfgFileMod::ConfigFile& config_file_;
  Form6& control_panel_;
  SaveFailureNote save_note_;
  std::array<toolkit::Label*, 4> key_boxes_{};  // Label6 to Label9, slots 1 to 4
};
