// Where every item of every panel leads, with its sound.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "menu_test_driver.h"
#include "model/sounds.h"

namespace {

using menu_testing::ItemsOf;
using menu_testing::PanelOf;
using menu_testing::StartedProgram;

// One choice on the way: the panel number as ItemsOf and PanelOf take it, and the item's number in
// that panel.
struct Step {
  int form;
  int item;
};

// One row of the table, run both by clicks and by the keys. The path is replayed from the start
// menu, then the item in click is chosen. Afterwards panel shows must be the only panel of 2 to 8
// visible, with the focus, and sound must have played exactly once, on the chosen panel's own
// channel.
struct NavCase {
  const char* name;
  std::vector<Step> path;  // clicks that reach the panel under test
  Step click;
  int shows;  // the panel shown afterwards, on top
  std::string_view sound;
  // For example, SinglePlayerGame expects 1 and 1, ThreePlayerGame 2 and 3; menu-to-menu rows keep
  // the defaults.
  int game_mode = 0;  // expected GameMode and PlayerCount; 0: left as they were (0)
  int player_count = 0;
  friend void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }
};

// What choosing the item of c did, however it was chosen.
void ExpectTheItemsAction(StartedProgram& h, const NavCase& c, const GameSettings& settings_before) {
  Program& p = h.program;
  EXPECT_TRUE(PanelOf(p, c.shows).Visible());
  EXPECT_EQ(p.screen.Focus(), &PanelOf(p, c.shows));
  EXPECT_FALSE(PanelOf(p, c.click.form).Visible());
  // PanelOf(3) is the prompt's window, so for a game choice the prompt counts as the single
  // visible panel.
  int visible = 0;
  for (int form = 2; form <= 8; ++form) visible += PanelOf(p, form).Visible() ? 1 : 0;
  EXPECT_EQ(visible, 1);
  // Together with the next line, the sound was played once in all and on no other channel.
  EXPECT_EQ(h.audio().PlayCount(c.sound, StartedProgram::PanelChannel(c.click.form)), 1);
  EXPECT_EQ(h.audio().PlayCount(c.sound), 1);
  EXPECT_EQ(p.round.GameMode, c.game_mode);
  EXPECT_EQ(p.round.PlayerCount, c.player_count);
  // Moving between panels changes no setting.
  EXPECT_EQ(p.settings, settings_before);
}

class Navigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigation, ShowsTheNextPanelAfterItsSound) {
  const NavCase& c = GetParam();
  StartedProgram h;
  Program& p = h.program;
  // Each step is a click, so an item is reached with no highlight walk.
  for (const Step& s : c.path) h.ClickItem(ItemsOf(p, s.form), s.item);
  ASSERT_TRUE(PanelOf(p, c.click.form).Visible());
  // Taken after the path and the log cleared after it, so only the last choice is judged, not the
  // clicks that led there.
  const GameSettings settings_before = p.settings;
  h.audio().ClearLog();

  h.ClickItem(ItemsOf(p, c.click.form), c.click.item);

  ExpectTheItemsAction(h, c, settings_before);
}

// The same table by the keys alone: the arrows to each item on the way, then Enter or pad A.
enum class Choose { kEnter, kPadA };

// Every NavCase paired with each way of choosing: 16 rows give 32 tests.
class KeyNavigation : public ::testing::TestWithParam<std::tuple<NavCase, Choose>> {};

TEST_P(KeyNavigation, EnterAndPadADoWhatTheClickDoes) {
  const auto& [c, choose] = GetParam();
  StartedProgram h;
  Program& p = h.program;
  // KeyTo tries Down up to 8 times, then Up up to 8, before Enter; an item it cannot reach fails
  // there.
  for (const Step& s : c.path) h.ChooseByKeys(ItemsOf(p, s.form), s.item);
  ASSERT_TRUE(PanelOf(p, c.click.form).Visible());
  toolkit::MenuItems& items = ItemsOf(p, c.click.form);
  // The highlight is walked before the settings are taken and the log is cleared, so any sound the
  // arrows make is not counted as the item's.
  h.KeyTo(items, c.click.item);
  const GameSettings settings_before = p.settings;
  h.audio().ClearLog();

  if (choose == Choose::kEnter)
    h.KeyPress(toolkit::MenuItems::kEnter);
  else
    h.Pad(toolkit::PadButton::A);

  ExpectTheItemsAction(h, c, settings_before);
  // As with a click, the item chosen stays the highlighted one.
  EXPECT_EQ(items.HoverItem, c.click.item);
  // HighlightedItem also fails if a label and its box disagree or two items are lit.
  EXPECT_EQ(menu_testing::HighlightedItem(items), c.click.item);
}

// Clicks shared by the paths: into the start menu's submenus, then the options menu's keys and
// speed panels.
const Step kToOptions{2, Form2::kOptionsItem};
const Step kToMulti{2, Form2::kMultiPlayerItem};
const Step kToKeys{4, Form4::kControlItem};
const Step kToSpeed{4, Form4::kSpeedItem};

// Built fresh for each of the two suites below.
std::vector<NavCase> NavCases() {
  return {
        NavCase{
            "SinglePlayerGame", {}, {2, Form2::kSinglePlayerItem}, 3, sounds::kMatchStart, 1, 1},
        NavCase{"MultiPlayerMenu", {}, {2, Form2::kMultiPlayerItem}, 5, sounds::kConfig},
        NavCase{"OptionsMenu", {}, {2, Form2::kOptionsItem}, 4, sounds::kConfig},
        NavCase{
            "TwoPlayerGame", {kToMulti}, {5, Form5::kTwoPlayerItem}, 3, sounds::kMatchStart, 2, 2},
        NavCase{"ThreePlayerGame",
                {kToMulti},
                {5, Form5::kThreePlayerItem},
                3,
                sounds::kMatchStart,
                2,
                3},
        NavCase{"FourPlayerGame",
                {kToMulti},
                {5, Form5::kFourPlayerItem},
                3,
                sounds::kMatchStart,
                2,
                4},
        NavCase{"MultiPlayerBack", {kToMulti}, {5, Form5::kBackItem}, 2, sounds::kBack},
        NavCase{"ControlOptions", {kToOptions}, {4, Form4::kControlItem}, 6, sounds::kConfig},
        NavCase{"SpeedOptions", {kToOptions}, {4, Form4::kSpeedItem}, 8, sounds::kConfig},
        NavCase{"OptionsBack", {kToOptions}, {4, Form4::kBackItem}, 2, sounds::kBack},
        NavCase{
            "PlayerOneKeys", {kToOptions, kToKeys}, {6, Form6::kPlayer1Item}, 7, sounds::kConfig},
        NavCase{
            "PlayerFourKeys", {kToOptions, kToKeys}, {6, Form6::kPlayer4Item}, 7, sounds::kConfig},
        NavCase{"ControlBack", {kToOptions, kToKeys}, {6, Form6::kBackItem}, 4, sounds::kBack},
        NavCase{"SpeedBack", {kToOptions, kToSpeed}, {8, Form8::kBackItem}, 4, sounds::kBack},
        NavCase{"KeysBack",
                {kToOptions, kToKeys, {6, Form6::kPlayer2Item}},
                {7, Form7::kBackItem},
                6,
                sounds::kBack},
        NavCase{"KeysSave",
                {kToOptions, kToKeys, {6, Form6::kPlayer2Item}},
                {7, Form7::kSaveItem},
                6,
                sounds::kBack}};
}

INSTANTIATE_TEST_SUITE_P(Menus, Navigation, ::testing::ValuesIn(NavCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Names join the row's name and the way, as "TwoPlayerGameByEnter".
INSTANTIATE_TEST_SUITE_P(Menus, KeyNavigation,
                         ::testing::Combine(::testing::ValuesIn(NavCases()),
                                            ::testing::Values(Choose::kEnter, Choose::kPadA)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Choose::kEnter ? "ByEnter"
                                                                             : "ByPadA");
                         });

// The network panel is not one of the panels 2 to 8 that PanelOf knows, so it is checked here, not
// in the table.
TEST(Menus, NetworkOptionsOpensTheNetworkPanelAndTouchesNothingElse) {
  StartedProgram h;
  h.ClickItem(h.form2().items, Form2::kOptionsItem);
  // The pointer is moved onto the item before the log is cleared, so any sound the hover makes
  // does not count as the click's.
  h.PointAt(h.form4().items, Form4::kNetworkItem);
  h.audio().ClearLog();
  const GameSettings settings = h.program.settings;

  h.ClickItem(h.form4().items, Form4::kNetworkItem);

  EXPECT_TRUE(h.program.network_panel.window.Visible());
  EXPECT_FALSE(h.form4().window.Visible());
  EXPECT_EQ(h.program.screen.Focus(), &h.program.network_panel.window);
  // Counts every play on every channel, so the single config sound is the only sound the click
  // made.
  int plays = 0;
  for (const auto& event : h.audio().log())
    plays += event.op == toolkit::headless::AudioEvent::Op::kPlay ? 1 : 0;
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(h.audio().PlayCount(sounds::kConfig, StartedProgram::PanelChannel(4)), 1);
  EXPECT_EQ(h.program.settings, settings);
  EXPECT_EQ(h.program.round.GameMode, 0);
  // Nothing goes online until the player asks.
  EXPECT_FALSE(h.program.online_connection.Active());
}

// Esc leaves the prompt but keeps the round: PlayerCount stays 3 until the next game choice sets
// it again.
TEST(Menus, EscAtThePromptReturnsToTheStartMenuAndAGameCanBeChosenAgain) {
  StartedProgram h;
  h.ClickItem(h.form2().items, Form2::kMultiPlayerItem);
  h.ClickItem(h.form5().items, Form5::kThreePlayerItem);
  ASSERT_TRUE(h.program.form3.window.Visible());
  h.KeyPress(27);
  EXPECT_TRUE(h.form2().window.Visible());
  EXPECT_FALSE(h.program.form3.window.Visible());
  EXPECT_EQ(h.program.round.PlayerCount, 3);

  // Choosing single player overwrites the earlier multi-player round, giving count 1 and mode 1.
  h.ClickItem(h.form2().items, Form2::kSinglePlayerItem);
  EXPECT_TRUE(h.program.form3.window.Visible());
  EXPECT_EQ(h.program.round.PlayerCount, 1);
  EXPECT_EQ(h.program.round.GameMode, 1);
}

}  // namespace
