#include "config/form8.h"

#include <algorithm>

#include "config/cfg_file.h"
#include "model/sounds.h"
#include "menus/menu_panel.h"
#include "toolkit/shape.h"

namespace {

using toolkit::Rect;

// The fixed texts at the two ends of each bar, each in a green-bordered box.
struct EndText {
  Rect box;
  Rect label;
  const char* text;
};
constexpr EndText kEndTexts[] = {
    {{24, 40, 65, 25}, {32, 44, 49, 17}, "fast"},      // Shape1, Label2
    {{224, 40, 65, 25}, {232, 44, 49, 17}, "slow"},    // Shape2, Label1
    {{24, 104, 65, 25}, {32, 108, 49, 17}, "smart"},   // Shape9, Label7
    {{224, 104, 65, 25}, {232, 108, 49, 17}, "dump"},  // Shape10, Label6 (docs/quirks.md)
    {{24, 168, 65, 25}, {32, 172, 49, 17}, "none"},
    {{224, 168, 65, 25}, {232, 172, 49, 17}, "three"},
};

// The two items keep their half-width cells, moved down by the extra row.
toolkit::MenuItemLayout BelowTheRiders(toolkit::MenuItemLayout item) {
  item.label.y += Form8::kRowPitch;
  item.box.y += Form8::kRowPitch;
  return item;
}

void SetClamped(toolkit::HScrollBar& bar, int value) {
  bar.SetValue(std::clamp(value, bar.Min(), bar.Max()));
}

}  // namespace

Form8::Form8(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
             GameSettings& settings, CfgFileMod::ConfigFile& config_file,
             toolkit::Window& options_menu)
    : window(menus::CreatePanel(screen, "Form8", kHeight)),
      items(window, panel_channel, sounds::kSelect),
      HScroll1(window.Add<toolkit::HScrollBar>(Rect{88, 40, 137, 25}, kMinSpeedInterval,
                                                kMaxSpeedInterval, kDefaultSpeedInterval)),
      HScroll2(window.Add<toolkit::HScrollBar>(Rect{88, 104, 137, 25}, kMinAiLevel, kMaxAiLevel,
                                                kDefaultAiLevel)),
      HScroll3(window.Add<toolkit::HScrollBar>(Rect{88, 168, 137, 25}, 0, kMaxComputerRiders, 0)),
      panel_channel_(panel_channel),
      settings_(settings),
      config_file_(config_file),
      options_menu_(options_menu),
      save_note_(window, items, kSaveItem) {
  row_titles[0] = &window.Add<toolkit::Label>(  // Label5
      Rect{24, 16, 265, 17}, "Game Speed:", toolkit::PanelLabelStyle(toolkit::Align::Left));
  row_titles[1] = &window.Add<toolkit::Label>(  // Label8
      Rect{24, 80, 265, 17}, "Game A.I.:", toolkit::PanelLabelStyle(toolkit::Align::Left));
  row_titles[2] = &window.Add<toolkit::Label>(
      Rect{24, 144, 265, 17}, "Computer riders:", toolkit::PanelLabelStyle(toolkit::Align::Left));
  for (const EndText& end : kEndTexts) {
    window.Add<toolkit::Shape>(end.box, toolkit::kItemFillNormal, toolkit::kItemBorder);
    window.Add<toolkit::Label>(end.label, end.text, toolkit::PanelLabelStyle());
  }
  // For the keys, each bar's row is a stop above the two items: its title lights up, and Left
  // and Right move the bar one step, as its arrows do.
  for (int row = 0; row < 3; ++row) {
    toolkit::HScrollBar* bar = row == 0 ? &HScroll1 : row == 1 ? &HScroll2 : &HScroll3;
    toolkit::Label* title = row_titles[row];
    items.AddKeyRow({[title](bool lit) {
                       title->SetTextColor(lit ? toolkit::kItemTextHighlighted
                                               : toolkit::kItemTextNormal);
                     },
                     [bar](int delta) { bar->Step(delta); }});
  }
  items.Add(BelowTheRiders(menus::HalfItem(kBackItem, 0, 3, "Back to Config")),
            [this] { BackToConfig(); });
  items.Add(BelowTheRiders(menus::HalfItem(kSaveItem, 1, 3, "Save Config")),
            [this] { SaveConfig(); });
  items.back_item = kBackItem;
}

void Form8::ShowSettings(const GameSettings& settings) {
  save_note_.Clear();
  SetClamped(HScroll1, settings.SpeedInterval);
  SetClamped(HScroll2, settings.AiLevel);
  SetClamped(HScroll3, settings.ComputerRiders);
}

void Form8::SaveConfig() {
  panel_channel_.PlaySound(sounds::kConfig);
  settings_.SpeedInterval = static_cast<int16_t>(HScroll1.Value());
  settings_.AiLevel = static_cast<uint8_t>(HScroll2.Value());
  settings_.ComputerRiders = static_cast<uint8_t>(HScroll3.Value());
  // The round timers take the new speed at the next round reset, never in a running round; the
  // riders join the next game chosen. Unsaved, the new values still hold until the game ends.
  // One click, one write: the three values land together or not at all.
  if (config_file_.SaveRecords(settings_, {CfgFileMod::WriteSpeedAndAiRecords,
                                           CfgFileMod::WriteComputerRidersRecord}))
    save_note_.Clear();
  else
    save_note_.Show();
}

void Form8::BackToConfig() {
  panel_channel_.PlaySound(sounds::kBack);
  menus::ShowInsteadOf(options_menu_, window);
}
