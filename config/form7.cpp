#include "config/form7.h"

#include <string>

#include "config/cfg_file.h"
#include "config/form6.h"
#include "input/keyboards.h"
#include "model/sounds.h"
#include "toolkit/keyboard.h"
#include "menus/menu_panel.h"

namespace {

using toolkit::Rect;

struct DirectionItem {
  toolkit::MenuItemLayout layout;
  int slot;  // KeySlot: 1 Up, 2 Down, 3 Right, 4 Left
};

// The item numbers follow the labels, not the slots: Right is item 2 but slot 3.
constexpr DirectionItem kDirectionItems[] = {
    {{Form7::kUpItem, {32, 48, 41, 17}, {24, 40, 57, 33}, "Up"}, KeyMod::kSlotUp},
    {{Form7::kRightItem, {168, 48, 41, 17}, {160, 40, 57, 33}, "Right"}, KeyMod::kSlotRight},
    {{Form7::kDownItem, {32, 88, 41, 17}, {24, 80, 57, 33}, "Down"}, KeyMod::kSlotDown},
    {{Form7::kLeftItem, {168, 88, 41, 17}, {160, 80, 57, 33}, "Left"}, KeyMod::kSlotLeft},
};

// Label6 to Label9: the key boxes of slots 1 to 4.
constexpr Rect kKeyBoxes[] = {
    {88, 48, 65, 17}, {88, 88, 65, 17}, {224, 48, 65, 17}, {224, 88, 65, 17}};

toolkit::Label::Style KeyBoxStyle() {
  return {toolkit::kBlack, Form7::kKeyBoxBackground, toolkit::Align::Center, toolkit::Font::Menu,
          std::nullopt};
}

}  // namespace

int Form7::DirectionItemOf(int slot) {
  for (const DirectionItem& item : kDirectionItems)
    if (item.slot == slot) return item.layout.number;
  return 0;
}

Form7::Form7(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
             GameSettings& settings, const KeyMod::KeyTable& key_table,
             DIModule::Keyboards& keyboards, CfgFileMod::ConfigFile& config_file,
             Form6& control_panel)
    : window(menus::CreatePanel(screen, "Form7")),
      items(window, panel_channel, sounds::kSelect),
      Label10(window.Add<toolkit::Label>(Rect{24, 16, 265, 17}, "",
                                          toolkit::PanelLabelStyle(toolkit::Align::Left))),
      Timer1(window.AddTimer(kCapturePollMs, [this] { CaptureKey(SelectedSlot); })),
      panel_channel_(panel_channel),
      settings_(settings),
      key_table_(key_table),
      keyboards_(keyboards),
      config_file_(config_file),
      control_panel_(control_panel),
      save_note_(window, items, kSaveItem) {
  for (const DirectionItem& item : kDirectionItems) {
    const int slot = item.slot;
    items.Add(item.layout, [this, slot] { SelectDirection(slot); });
  }
  items.Add(menus::HalfItem(kBackItem, 0, 3, "Back to Config"), [this] { BackToConfig(); });
  items.Add(menus::HalfItem(kSaveItem, 1, 3, "Save Config"), [this] { SaveConfig(); });
  for (int slot = 1; slot <= 4; ++slot)
    key_boxes_[slot - 1] = &window.Add<toolkit::Label>(kKeyBoxes[slot - 1], "", KeyBoxStyle());
  // The selected direction stays as the selection painted it: the hover passes it by.
  items.held_item = [this] { return DirectionItemOf(SelectedSlot); };
  items.back_item = kBackItem;
  // A capture polls the whole keyboard: the arrows are captured, so they must not steer the
  // panel too (docs/quirks.md).
  items.keys_taken = [this] { return SelectedSlot != 0; };
  // Enter and Esc can never be captured, so at the keyboard they end a capture; the panel stays.
  window.on_key_press = [this, menu_keys = window.on_key_press](int char_code) {
    const bool ends_capture = char_code == toolkit::MenuItems::kEnter ||
                              char_code == toolkit::MenuItems::kEsc;
    if (SelectedSlot != 0 && ends_capture) {
      EndCaptureByKey();
      return;
    }
    menu_keys(char_code);
  };
}

void Form7::OpenFor(int player) {
  save_note_.Clear();
  ConfigPlayer = static_cast<uint8_t>(player);
  Label10.SetText("Player " + std::to_string(player) + " KeyConfig:");
  const KeyMod::KeyMap& keys = settings_.KeysOf(player);
  for (int slot = 1; slot <= 4; ++slot) KeyBox(slot).SetText(key_table_.NameOf(keys[slot]));
}

void Form7::SelectDirection(int slot) {
  panel_channel_.PlaySound(sounds::kConfig);
  const int selected = DirectionItemOf(slot);
  for (const DirectionItem& direction : kDirectionItems) {
    toolkit::MenuItem item = items.Item(direction.layout.number);
    item.PaintNormal();
    if (item.number == selected) item.box.SetFill(kSelectedFill);
  }
  SelectedSlot = static_cast<uint8_t>(slot);
  Timer1.SetEnabled(true);
}

void Form7::CaptureKey(uint8_t slot) {
  toolkit::KeyboardState state{};
  keyboards_.Poll(1, state);
  if (slot < 1 || slot > 4) return;
  const bool has_player = ConfigPlayer >= 1 && ConfigPlayer <= 4;
  for (int i = 0; i <= 255; ++i) {
    // A listed column's code is the column itself (as steering reads it); unlisted ones are
    // passed over.
    const auto code = static_cast<uint8_t>(i);
    if (!key_table_.IsListed(code) || !toolkit::IsKeyDown(state, code)) continue;
    // No early stop: with several keys down the highest code is stored last and wins
    // (docs/quirks.md).
    KeyBox(slot).SetText(key_table_.NameOf(code));
    if (has_player) settings_.KeysOf(ConfigPlayer)[slot] = code;
  }
}

void Form7::EndCapture() {
  Timer1.SetEnabled(false);
  SelectedSlot = 0;
}

void Form7::EndCaptureByKey() {
  const int direction = DirectionItemOf(SelectedSlot);
  EndCapture();
  // The direction just set is highlighted as the keys' own place, to walk on from.
  items.Reset();
  items.Hover(direction);
}

void Form7::SaveConfig() {
  panel_channel_.PlaySound(sounds::kBack);
  const bool saved = config_file_.SavePlayerKeys(settings_, ConfigPlayer);
  EndCapture();
  // Unsaved, the panel stays to say so; the captured keys still steer until the game ends.
  if (!saved) {
    save_note_.Show();
    return;
  }
  save_note_.Clear();
  menus::ShowInsteadOf(control_panel_.window, window);
}

void Form7::BackToConfig() {
  panel_channel_.PlaySound(sounds::kBack);
  EndCapture();
  menus::ShowInsteadOf(control_panel_.window, window);
}
