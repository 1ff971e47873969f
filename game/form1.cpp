#include "game/form1.h"

#include <string>

#include "model/player.h"

namespace {

using toolkit::Rect;

struct BarLayout {
  const char* name;
  Rect rect;
};

// The grey frame bars; those that reach past the window's edge are cut off by it.
constexpr BarLayout kBars[] = {
    {"Shape10", {0, 0, 801, 6}},    {"Shape2", {0, 30, 801, 6}},    {"Shape8", {0, 595, 801, 6}},
    {"Shape1", {0, 0, 6, 598}},     {"Shape9", {650, 0, 6, 598}},   {"Shape7", {795, 0, 6, 598}},
    {"Shape3", {648, 150, 153, 6}}, {"Shape4", {648, 270, 153, 6}}, {"Shape5", {648, 390, 153, 6}},
    {"Shape6", {648, 510, 153, 6}},
};

constexpr Rect kPicture1{5, 35, 645, 560};
constexpr Rect kLabel5{5, 7, 645, 20};
constexpr Rect kLabel10{656, 520, 137, 73};
// Name labels Label1 to Label4 and score labels Label6 to Label9, one row per player.
constexpr int kRowTop[4] = {35, 155, 275, 395};
constexpr Rect NameRect(int i) { return {658, kRowTop[i], 67, 20}; }
constexpr Rect ScoreRect(int i) { return {728, kRowTop[i], 61, 20}; }

toolkit::Label::Style SidePanelStyle(toolkit::Color color) {
  return {color, toolkit::kBlack, toolkit::Align::Left, toolkit::Font::Menu,
          Form1::kLabelBorder};
}

}  // namespace

Form1::Form1(toolkit::Screen& screen, toolkit::SoundChannel& startup_channel)
    : window(screen.CreateWindow("Form1", 800, 600)),
      Picture1(window.Add<toolkit::Picture>(kPicture1)),
      arena(Picture1),
      Label5(window.Add<toolkit::Label>(
          kLabel5, "Vandrel",
          toolkit::Label::Style{kTitleGreen, toolkit::kBlack, toolkit::Align::Center,
                                 toolkit::Font::Menu, kLabelBorder})),
      Label10(window.Add<toolkit::Label>(kLabel10, "", toolkit::Label::Style{})),
      name_labels{},
      score_labels{},
      ST_Start(window.AddTimer(kStartupPollMs)),
      Runner(window.AddTimer(12)),
      Warten(window.AddTimer(kWartenMs)),
      DeadPA(window.AddTimer(12)),
      DeadPB(window.AddTimer(12)),
      DeadPC(window.AddTimer(12)),
      DeadPD(window.AddTimer(12)) {
  for (const BarLayout& bar : kBars) window.Add<toolkit::Shape>(bar.rect, kGrey);
  for (int i = 0; i < 4; ++i) {
    toolkit::Color c = kPlayerLooks[i].color;
    name_labels[i] = &window.Add<toolkit::Label>(
        NameRect(i), "Player " + std::to_string(i + 1) + ":", SidePanelStyle(c));
    score_labels[i] = &window.Add<toolkit::Label>(ScoreRect(i), "0", SidePanelStyle(c));
  }
  // The startup watcher runs from the moment the window exists, and again whenever the startup
  // channel takes a sound.
  ST_Start.SetEnabled(true);
  startup_channel.SetArmHook([this] { ST_Start.SetEnabled(true); });
}

toolkit::Timer& Form1::CrashTimer(int player) {
  switch (player) {
    case 1:
      return DeadPA;
    case 2:
      return DeadPB;
    case 3:
      return DeadPC;
    default:
      return DeadPD;
  }
}
