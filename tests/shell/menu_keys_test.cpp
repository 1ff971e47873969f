// The menus by the keys and a pad: the arrows walk the hover protocol, Enter and pad A click,
// Esc and pad B go back, Left and Right move the speed panel's bars.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "menu_test_driver.h"
#include "model/sounds.h"
#include "toolkit/menu_item.h"
#include "support/case_name.h"

namespace {

using menu_testing::HighlightedItem;
using menu_testing::ItemsOf;
using menu_testing::PanelOf;
using menu_testing::StartedProgram;
using toolkit::Nav;
using toolkit::PadButton;

constexpr int kEnter = toolkit::MenuItems::kEnter;
constexpr int kEsc = toolkit::MenuItems::kEsc;

struct Step {
  int form;
  int item;
};

// The clicks that open each panel from the start menu.
std::vector<Step> PathTo(int form) {
  switch (form) {
    case 4:
      return {{2, Form2::kOptionsItem}};
    case 5:
      return {{2, Form2::kMultiPlayerItem}};
    case 6:
      return {{2, Form2::kOptionsItem}, {4, Form4::kControlItem}};
    case 7:
      return {{2, Form2::kOptionsItem}, {4, Form4::kControlItem}, {6, Form6::kPlayer2Item}};
    case 8:
      return {{2, Form2::kOptionsItem}, {4, Form4::kSpeedItem}};
    default:
      return {};
  }
}

void OpenByMouse(StartedProgram& h, int form) {
  for (const Step& s : PathTo(form)) h.ClickItem(ItemsOf(h.program, s.form), s.item);
  ASSERT_TRUE(PanelOf(h.program, form).Visible());
}

void OpenByKeys(StartedProgram& h, int form) {
  for (const Step& s : PathTo(form)) h.ChooseByKeys(ItemsOf(h.program, s.form), s.item);
  ASSERT_TRUE(PanelOf(h.program, form).Visible());
}

int Selects(StartedProgram& h, int form) {
  return h.audio().PlayCount(sounds::kSelect, StartedProgram::PanelChannel(form));
}

int Plays(StartedProgram& h) {
  int plays = 0;
  for (const auto& event : h.audio().log())
    plays += event.op == toolkit::headless::AudioEvent::Op::kPlay ? 1 : 0;
  return plays;
}

// A stop of the keys' order: an item's number, or a bar's row of the speed panel as -1 - row.
constexpr int Row(int row) { return -1 - row; }

struct OrderCase {
  std::string name;
  int form;
  std::vector<int> stops;  // in the order Down walks them
  friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<OrderCase> OrderCases() {
  return {
      {"start menu", 2, {1, 2, 3, 4}},
      {"options menu", 4, {1, 2, 3, 4}},
      {"multiplayer menu", 5, {1, 2, 3, 4}},
      // Row by row, left to right: player 4's item (5) before the back item (4).
      {"control panel",
       6,
       {Form6::kPlayer1Item, Form6::kPlayer2Item, Form6::kPlayer3Item, Form6::kPlayer4Item,
        Form6::kBackItem}},
      {"key panel",
       7,
       {Form7::kUpItem, Form7::kRightItem, Form7::kDownItem, Form7::kLeftItem, Form7::kBackItem,
        Form7::kSaveItem}},
      {"speed panel", 8, {Row(0), Row(1), Row(2), Form8::kBackItem, Form8::kSaveItem}},
  };
}

class KeyOrder : public ::testing::TestWithParam<OrderCase> {
 protected:
  // Where the highlight is, as a stop; 0 for nowhere.
  int At(toolkit::MenuItems& items) {
    if (items.LitRow() >= 0) {
      EXPECT_EQ(items.HoverItem, 0) << "a lit row with an item highlighted";
      EXPECT_EQ(HighlightedItem(items), 0);
      return Row(items.LitRow());
    }
    EXPECT_EQ(HighlightedItem(items), items.HoverItem);
    return items.HoverItem;
  }
};

TEST_P(KeyOrder, UpAndDownReachEveryItemOneSoundEachAndStopAtTheEnds) {
  const OrderCase& c = GetParam();
  StartedProgram h;
  OpenByKeys(h, c.form);
  toolkit::MenuItems& items = ItemsOf(h.program, c.form);
  ASSERT_EQ(At(items), 0);
  h.audio().ClearLog();

  // With nothing highlighted, Up starts at the top as Down does.
  h.Nav(Nav::Up);
  EXPECT_EQ(At(items), c.stops.front());
  EXPECT_EQ(Selects(h, c.form), 1);
  for (size_t i = 1; i < c.stops.size(); ++i) {
    h.Nav(Nav::Down);
    EXPECT_EQ(At(items), c.stops[i]) << "Down number " << i;
    EXPECT_EQ(Selects(h, c.form), static_cast<int>(i) + 1) << "one sound per entry";
  }
  const int sounds = Selects(h, c.form);
  h.Nav(Nav::Down);
  EXPECT_EQ(At(items), c.stops.back()) << "no wrap at the bottom";
  for (size_t i = c.stops.size() - 1; i-- > 0;) {
    h.Nav(Nav::Up);
    EXPECT_EQ(At(items), c.stops[i]) << "Up to stop " << i;
  }
  h.Nav(Nav::Up);
  EXPECT_EQ(At(items), c.stops.front()) << "no wrap at the top";
  EXPECT_EQ(Selects(h, c.form), sounds + static_cast<int>(c.stops.size()) - 1);
  // Every sound of the walk was the hover sound, on the panel's own channel.
  EXPECT_EQ(Plays(h), Selects(h, c.form));
  EXPECT_TRUE(PanelOf(h.program, c.form).Visible());
}

// The keys reach an item by the very path the pointer takes: the same HoverItem, the same one
// sound, the same pixels on the screen.
TEST_P(KeyOrder, AnItemReachedByKeysLooksAndSoundsAsPointedAt) {
  const OrderCase& c = GetParam();
  StartedProgram by_mouse, by_keys;
  OpenByMouse(by_mouse, c.form);
  OpenByKeys(by_keys, c.form);
  toolkit::MenuItems& mouse_items = ItemsOf(by_mouse.program, c.form);
  toolkit::MenuItems& key_items = ItemsOf(by_keys.program, c.form);
  for (int stop : c.stops) {
    const int key_selects = Selects(by_keys, c.form);
    by_keys.Nav(Nav::Down);
    EXPECT_EQ(Selects(by_keys, c.form), key_selects + 1);
    if (stop < 0) continue;  // a bar's row: the pointer has no such stop
    const int mouse_selects = Selects(by_mouse, c.form);
    by_mouse.PointAt(mouse_items, stop);
    EXPECT_EQ(Selects(by_mouse, c.form), mouse_selects + 1);
    EXPECT_EQ(key_items.HoverItem, stop);
    EXPECT_EQ(mouse_items.HoverItem, stop);
    by_mouse.Run(50);
    by_keys.Run(50);
    EXPECT_TRUE(by_mouse.backend.presented().pixels == by_keys.backend.presented().pixels)
        << "the screens differ at item " << stop;
  }
}

INSTANTIATE_TEST_SUITE_P(Panels, KeyOrder, ::testing::ValuesIn(OrderCases()),
                         [](const auto& info) { return vandrel_test::CaseName(info.param.name); });

TEST(MenuKeys, ThePointerTakesOverFromTheKeysAsItWouldFromItself) {
  StartedProgram h;
  toolkit::MenuItems& items = h.form2().items;
  h.Nav(Nav::Down);
  h.Nav(Nav::Down);
  ASSERT_EQ(items.HoverItem, Form2::kMultiPlayerItem);
  const int sounds = Selects(h, 2);

  // Onto the item the keys chose: already highlighted, so no sound.
  h.PointAt(items, Form2::kMultiPlayerItem);
  EXPECT_EQ(Selects(h, 2), sounds);
  // Onto another item, then the background: the pointer's protocol as ever.
  h.PointAt(items, Form2::kTerminateItem);
  EXPECT_EQ(HighlightedItem(items), Form2::kTerminateItem);
  EXPECT_EQ(Selects(h, 2), sounds + 1);
  h.PointAtBackground(h.form2().window);
  EXPECT_EQ(items.HoverItem, 0);
  EXPECT_EQ(HighlightedItem(items), 0);
  // And the keys start over from the top.
  h.Nav(Nav::Down);
  EXPECT_EQ(items.HoverItem, Form2::kSinglePlayerItem);
  // From an item the pointer chose, the keys go on from there.
  h.PointAt(items, Form2::kOptionsItem);
  h.Nav(Nav::Down);
  EXPECT_EQ(items.HoverItem, Form2::kTerminateItem);
}

TEST(MenuKeys, LeftAndRightStepToTheItemBesideInTheSameRowOnly) {
  StartedProgram h;
  OpenByKeys(h, 6);
  toolkit::MenuItems& items = h.form6().items;
  struct Move {
    Nav nav;
    int then;
  };
  const Move moves[] = {
      {Nav::Left, 0},  // nothing highlighted: nothing beside
      {Nav::Down, Form6::kPlayer1Item},
      {Nav::Left, Form6::kPlayer1Item},
      {Nav::Right, Form6::kPlayer2Item},
      {Nav::Right, Form6::kPlayer2Item},  // player 3 is on the next row
      {Nav::Down, Form6::kPlayer3Item},
      {Nav::Right, Form6::kPlayer4Item},
      {Nav::Left, Form6::kPlayer3Item},
      {Nav::Down, Form6::kPlayer4Item},
      {Nav::Down, Form6::kBackItem},
      {Nav::Left, Form6::kBackItem},  // alone in its row
      {Nav::Right, Form6::kBackItem},
      {Nav::Up, Form6::kPlayer4Item},
  };
  int sounds = Selects(h, 6);
  for (const Move& m : moves) {
    const int before = items.HoverItem;
    h.Nav(m.nav);
    EXPECT_EQ(items.HoverItem, m.then) << "from " << before;
    EXPECT_EQ(HighlightedItem(items), m.then);
    if (m.then != before) ++sounds;
    EXPECT_EQ(Selects(h, 6), sounds) << "from " << before << " to " << m.then;
  }

  // The one-column menus have nothing beside.
  StartedProgram start;
  start.Nav(Nav::Down);
  start.Nav(Nav::Right);
  start.Nav(Nav::Left);
  EXPECT_EQ(start.form2().items.HoverItem, Form2::kSinglePlayerItem);
}

TEST(MenuKeys, TheHeldItemIsPassedBy) {
  StartedProgram h;
  OpenByKeys(h, 7);
  Form7& form7 = h.form7();
  // Down (item 3) is selected and held; its capture would take the keys, which this test lends
  // back to the panel to see the order alone.
  h.ChooseByKeys(form7.items, Form7::kDownItem);
  ASSERT_EQ(form7.SelectedSlot, KeyMod::kSlotDown);
  form7.items.keys_taken = {};
  h.PointAtBackground(form7.window);

  h.Nav(Nav::Down);  // Up
  h.Nav(Nav::Down);  // Right
  h.Nav(Nav::Down);  // Down is held: on to Left
  EXPECT_EQ(form7.items.HoverItem, Form7::kLeftItem);
  EXPECT_EQ(form7.items.Item(Form7::kDownItem).box.Fill(), Form7::kSelectedFill);
  h.Nav(Nav::Left);  // beside Left is the held Down: nothing else in the row
  EXPECT_EQ(form7.items.HoverItem, Form7::kLeftItem);
  h.Nav(Nav::Up);
  EXPECT_EQ(form7.items.HoverItem, Form7::kRightItem);
  EXPECT_EQ(form7.items.Item(Form7::kDownItem).box.Fill(), Form7::kSelectedFill);
}

// Esc and pad B click the back item; on the start menu, which has none, they do nothing.
struct BackCase {
  int form;
  int shows;
  friend void PrintTo(const BackCase& c, std::ostream* os) { *os << "Form" << c.form; }
};

enum class Back { kEsc, kPadB };

class BackKeys : public ::testing::TestWithParam<std::tuple<BackCase, Back>> {};

TEST_P(BackKeys, GoBackAsTheBackItemsClick) {
  const auto& [c, back] = GetParam();
  StartedProgram h;
  OpenByKeys(h, c.form);
  h.Nav(Nav::Down);
  const int highlighted = ItemsOf(h.program, c.form).HoverItem;
  const GameSettings settings = h.program.settings;
  h.audio().ClearLog();

  if (back == Back::kEsc)
    h.KeyPress(kEsc);
  else
    h.Pad(PadButton::B);

  EXPECT_TRUE(PanelOf(h.program, c.shows).Visible());
  EXPECT_EQ(h.program.screen.Focus(), &PanelOf(h.program, c.shows));
  EXPECT_FALSE(PanelOf(h.program, c.form).Visible());
  EXPECT_EQ(h.audio().PlayCount(sounds::kBack, StartedProgram::PanelChannel(c.form)), 1);
  EXPECT_EQ(Plays(h), 1);
  EXPECT_EQ(h.program.settings, settings);
  // A click changes no highlight: the panel left keeps its own.
  EXPECT_EQ(ItemsOf(h.program, c.form).HoverItem, highlighted);
}

INSTANTIATE_TEST_SUITE_P(Panels, BackKeys,
                         ::testing::Combine(::testing::Values(BackCase{4, 2}, BackCase{5, 2},
                                                              BackCase{6, 4}, BackCase{7, 6},
                                                              BackCase{8, 4}),
                                            ::testing::Values(Back::kEsc, Back::kPadB)),
                         [](const auto& info) {
                           return "Form" + std::to_string(std::get<0>(info.param).form) +
                                  (std::get<1>(info.param) == Back::kEsc ? "ByEsc" : "ByPadB");
                         });

TEST(MenuKeys, EscAndPadBDoNothingOnTheStartMenu) {
  StartedProgram h;
  for (int item : {0, static_cast<int>(Form2::kTerminateItem)}) {
    h.KeyTo(h.form2().items, item == 0 ? Form2::kSinglePlayerItem : item);
    if (item == 0) h.PointAtBackground(h.form2().window);
    h.audio().ClearLog();
    h.KeyPress(kEsc);
    h.Pad(PadButton::B);
    h.Run(1000);
    EXPECT_TRUE(h.form2().window.Visible());
    EXPECT_EQ(h.program.screen.Focus(), &h.form2().window);
    EXPECT_EQ(h.form2().items.HoverItem, item);
    EXPECT_FALSE(h.form2().ExitRequested);
    EXPECT_EQ(Plays(h), 0);
  }
  // Enter on "Terminate Game" is its click: the exit steps.
  h.KeyPress(kEnter);
  EXPECT_TRUE(h.form2().ExitRequested);
  EXPECT_EQ(h.form2().items.Item(Form2::kTerminateItem).label.Text(), "End Of Line ...");
  EXPECT_EQ(h.audio().PlayCount(sounds::kExit, StartedProgram::PanelChannel(2)), 1);
}

TEST(MenuKeys, EnterAndPadAWithNothingHighlightedDoNothing) {
  StartedProgram h;
  OpenByKeys(h, 4);
  h.audio().ClearLog();
  h.KeyPress(kEnter);
  h.Pad(PadButton::A);
  // Pad Start and Back are the prompt's; on a menu they do nothing.
  h.Nav(Nav::Down);
  h.audio().ClearLog();
  h.Pad(PadButton::Start);
  h.Pad(PadButton::Back);
  h.KeyPress(' ');
  EXPECT_TRUE(h.form4().window.Visible());
  EXPECT_EQ(Plays(h), 0);
}

TEST(MenuKeys, EnterOnTheNetworkItemOpensTheNetworkPanelWithItsSound) {
  StartedProgram h;
  OpenByKeys(h, 4);
  h.KeyTo(h.form4().items, Form4::kNetworkItem);
  h.audio().ClearLog();
  h.KeyPress(kEnter);
  EXPECT_TRUE(h.program.network_panel.window.Visible());
  EXPECT_FALSE(h.form4().window.Visible());
  EXPECT_EQ(Plays(h), 1);
  EXPECT_EQ(h.audio().PlayCount(sounds::kConfig, StartedProgram::PanelChannel(4)), 1);
}

// The speed panel's bars by Left and Right: each bar's row is a stop of the keys above the two
// items; its title lights up and the bar moves one step per key, as a click on its arrow does.
struct BarCase {
  int row;
  int min, max, start;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << "row " << c.row; }
};

class BarKeys : public ::testing::TestWithParam<BarCase> {
 protected:
  toolkit::HScrollBar& Bar(Form8& f, int row) {
    return row == 0 ? f.HScroll1 : row == 1 ? f.HScroll2 : f.HScroll3;
  }
  int SettingOf(const GameSettings& s, int row) {
    return row == 0 ? s.SpeedInterval : row == 1 ? s.AiLevel : s.ComputerRiders;
  }
  // Clicks on a bar's arrow, as the pointer gives them.
  void ClickArrow(StartedProgram& h, toolkit::HScrollBar& bar, int delta) {
    const toolkit::Rect r = bar.Bounds();
    const toolkit::Window& w = bar.window();
    h.Click(w.Left() + (delta < 0 ? r.x + 5 : r.Right() - 5), w.Top() + r.y + r.h / 2);
  }
};

TEST_P(BarKeys, LeftAndRightMoveTheLitRowsBarAsItsArrowsDo) {
  const BarCase& c = GetParam();
  StartedProgram h, mouse;
  OpenByKeys(h, 8);
  OpenByMouse(mouse, 8);
  Form8& form8 = h.form8();
  toolkit::HScrollBar& bar = Bar(form8, c.row);
  ASSERT_EQ(bar.Value(), c.start);
  h.audio().ClearLog();

  for (int i = 0; i <= c.row; ++i) h.Nav(Nav::Down);
  EXPECT_EQ(form8.items.LitRow(), c.row);
  EXPECT_EQ(form8.items.HoverItem, 0);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(form8.row_titles[row]->TextColor(),
              row == c.row ? toolkit::kItemTextHighlighted : toolkit::kItemTextNormal);
  EXPECT_EQ(Selects(h, 8), c.row + 1);

  // Past either end the bar stays there, as under its arrows.
  const int span = c.max - c.min;
  for (int i = 0; i < span + 2; ++i) {
    h.Nav(Nav::Right);
    ClickArrow(mouse, Bar(mouse.form8(), c.row), +1);
    EXPECT_EQ(bar.Value(), Bar(mouse.form8(), c.row).Value());
  }
  EXPECT_EQ(bar.Value(), c.max);
  for (int i = 0; i < span + 2; ++i) {
    h.Nav(Nav::Left);
    ClickArrow(mouse, Bar(mouse.form8(), c.row), -1);
    EXPECT_EQ(bar.Value(), Bar(mouse.form8(), c.row).Value());
  }
  EXPECT_EQ(bar.Value(), c.min);
  h.Nav(Nav::Right);
  // The other bars are untouched, the items unlit, and moving a bar makes no sound.
  for (int row = 0; row < 3; ++row) {
    if (row == c.row) continue;
    EXPECT_EQ(Bar(form8, row).Value(), Bar(mouse.form8(), row).Value());
  }
  EXPECT_EQ(HighlightedItem(form8.items), 0);
  EXPECT_EQ(Plays(h), c.row + 1);
  h.Run(50);
  mouse.Run(50);

  // Down to "Save Config" and Enter: the values are stored and written.
  h.KeyTo(form8.items, Form8::kSaveItem);
  EXPECT_EQ(form8.row_titles[c.row]->TextColor(), toolkit::kItemTextNormal);
  h.KeyPress(kEnter);
  EXPECT_EQ(SettingOf(h.program.settings, c.row), c.min + 1);
  EXPECT_EQ(h.audio().PlayCount(sounds::kConfig, StartedProgram::PanelChannel(8)), 1);
  EXPECT_TRUE(form8.window.Visible());
}

TEST_P(BarKeys, EscLeavesTheMovedBarUnsaved) {
  const BarCase& c = GetParam();
  StartedProgram h;
  OpenByKeys(h, 8);
  const GameSettings settings = h.program.settings;
  for (int i = 0; i <= c.row; ++i) h.Nav(Nav::Down);
  h.Nav(c.start == c.max ? Nav::Left : Nav::Right);
  ASSERT_NE(Bar(h.form8(), c.row).Value(), c.start);
  h.KeyPress(kEsc);
  EXPECT_TRUE(h.form4().window.Visible());
  EXPECT_EQ(h.program.settings, settings);
  // Reopened, the bar shows the value in effect again, and the row is still lit.
  h.KeyPress(kEnter);
  ASSERT_TRUE(h.form8().window.Visible());
  EXPECT_EQ(Bar(h.form8(), c.row).Value(), c.start);
  EXPECT_EQ(h.form8().items.LitRow(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Form8, BarKeys,
                         ::testing::Values(BarCase{0, 5, 20, 12}, BarCase{1, 1, 5, 3},
                                           BarCase{2, 0, 3, 0}),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST(MenuKeys, ThePointerPutsOutALitRow) {
  StartedProgram h;
  OpenByKeys(h, 8);
  Form8& form8 = h.form8();
  h.Nav(Nav::Down);
  ASSERT_EQ(form8.items.LitRow(), 0);
  // Over the bar itself: the bar takes the pointer, the row stays lit.
  const toolkit::Rect bar = form8.HScroll1.Bounds();
  h.MouseMove(form8.window.Left() + bar.x + bar.w / 2, form8.window.Top() + bar.y + 5);
  EXPECT_EQ(form8.items.LitRow(), 0);
  h.PointAtBackground(form8.window);
  EXPECT_EQ(form8.items.LitRow(), -1);
  EXPECT_EQ(form8.row_titles[0]->TextColor(), toolkit::kItemTextNormal);

  h.Nav(Nav::Down);
  h.Nav(Nav::Down);
  ASSERT_EQ(form8.items.LitRow(), 1);
  const int sounds = Selects(h, 8);
  h.PointAt(form8.items, Form8::kBackItem);
  EXPECT_EQ(form8.items.LitRow(), -1);
  EXPECT_EQ(form8.row_titles[1]->TextColor(), toolkit::kItemTextNormal);
  EXPECT_EQ(HighlightedItem(form8.items), Form8::kBackItem);
  EXPECT_EQ(Selects(h, 8), sounds + 1);
  // Left and Right on an item no longer move any bar.
  const int speed = form8.HScroll1.Value(), ai = form8.HScroll2.Value();
  h.Nav(Nav::Left);
  h.Nav(Nav::Right);
  EXPECT_EQ(form8.HScroll1.Value(), speed);
  EXPECT_EQ(form8.HScroll2.Value(), ai);
  EXPECT_EQ(form8.items.HoverItem, Form8::kSaveItem);
}

// A failed save chosen by the keys says so on the item until the keys leave it, as the pointer
// leaving it would.
TEST(MenuKeys, TheKeysLeavingAFailedSaveTakeItsNoteAway) {
  StartedProgram h;
  OpenByKeys(h, 8);
  Form8& form8 = h.form8();
  std::filesystem::remove(h.ConfigPath());
  std::filesystem::create_directory(h.ConfigPath());  // every save fails
  h.KeyTo(form8.items, Form8::kSaveItem);
  h.KeyPress(kEnter);
  toolkit::Label& save = form8.items.Item(Form8::kSaveItem).label;
  EXPECT_EQ(save.Text(), "Not saved");
  EXPECT_TRUE(form8.window.Visible());
  h.Nav(Nav::Left);
  EXPECT_EQ(form8.items.HoverItem, Form8::kBackItem);
  EXPECT_EQ(save.Text(), "Save Config");
}

// While the key panel captures, the arrows are the capture's: they move nothing and are captured
// like any listed key. Enter or Esc, which no capture can take, ends it and the panel stays; a
// pad's B leaves as "Back to Config" does.
TEST(MenuKeys, TheKeyCaptureKeepsTheArrowsAndEnterOrEscEndsIt) {
  for (int key : {kEnter, kEsc}) {
    SCOPED_TRACE(key);
    StartedProgram h;
    OpenByKeys(h, 7);
    Form7& form7 = h.form7();
    h.ChooseByKeys(form7.items, Form7::kUpItem);
    ASSERT_EQ(form7.SelectedSlot, KeyMod::kSlotUp);
    ASSERT_TRUE(form7.Timer1.Enabled());
    h.audio().ClearLog();

    constexpr uint8_t kDownArrow = 208;
    h.backend.SetKey(kDownArrow, true);  // held while its press arrives
    h.Nav(Nav::Down);
    h.Run(5);
    h.backend.SetKey(kDownArrow, false);
    for (Nav nav : {Nav::Up, Nav::Left, Nav::Right, Nav::Down}) h.Nav(nav);
    h.Run(5);
    EXPECT_EQ(form7.items.HoverItem, Form7::kUpItem);
    EXPECT_EQ(form7.items.Item(Form7::kUpItem).box.Fill(), Form7::kSelectedFill);
    EXPECT_EQ(form7.SelectedSlot, KeyMod::kSlotUp);
    EXPECT_EQ(Plays(h), 0);
    EXPECT_EQ(form7.KeyBox(KeyMod::kSlotUp).Text(), "Down");
    EXPECT_EQ(h.program.settings.KeysOf(2)[KeyMod::kSlotUp], kDownArrow);

    h.KeyPress(key);
    EXPECT_EQ(form7.SelectedSlot, 0);
    EXPECT_FALSE(form7.Timer1.Enabled());
    EXPECT_TRUE(form7.window.Visible());
    EXPECT_EQ(form7.items.HoverItem, Form7::kUpItem);
    EXPECT_EQ(form7.items.Item(Form7::kUpItem).box.Fill(), toolkit::kItemFillHighlighted);
    EXPECT_EQ(h.program.settings.KeysOf(2)[KeyMod::kSlotUp], kDownArrow);
    // The arrows steer the panel again: down the left column to "Back to Config", then out.
    h.Nav(Nav::Down);
    EXPECT_NE(form7.items.HoverItem, Form7::kUpItem);
    h.KeyPress(kEsc);
    EXPECT_TRUE(h.form6().window.Visible());
  }
}

TEST(MenuKeys, APadsBLeavesTheKeyPanelMidCapture) {
  StartedProgram h;
  OpenByKeys(h, 7);
  Form7& form7 = h.form7();
  h.ChooseByKeys(form7.items, Form7::kUpItem);
  ASSERT_EQ(form7.SelectedSlot, KeyMod::kSlotUp);
  h.audio().ClearLog();
  h.Pad(PadButton::B);
  EXPECT_TRUE(h.form6().window.Visible());
  EXPECT_EQ(form7.SelectedSlot, 0);
  EXPECT_FALSE(form7.Timer1.Enabled());
  EXPECT_EQ(h.audio().PlayCount(sounds::kBack, StartedProgram::PanelChannel(7)), 1);
  h.KeyPress(kEsc);
  EXPECT_TRUE(h.form4().window.Visible());
}

}  // namespace
