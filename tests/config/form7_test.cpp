// The player choice and the key panel: opening, key capture, saving, and the selected item.
#include "config/form7.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "config/form6.h"
#include "model/sounds.h"
#include "shell/menu_test_driver.h"

namespace {

using menu_testing::HighlightedItem;
using menu_testing::StartedProgram;

using Item = Form7::Item;
// Short local names for the panel's four direction items.
constexpr Item kUpItem = Form7::kUpItem, kRightItem = Form7::kRightItem,
               kDownItem = Form7::kDownItem, kLeftItem = Form7::kLeftItem;
using KeyMod::kSlotDown;
using KeyMod::kSlotUp;

class Form7Test : public ::testing::Test {
 protected:
  // From the start menu to the key panel of the player (1 to 4).
  void OpenKeys(int player) {
    // Each step is skipped when its panel is not showing. So OpenKeys works from the start menu
    // and also after Back has returned to the player choice.
    if (h.form2().window.Visible()) h.ClickItem(h.form2().items, Form2::kOptionsItem);
    if (h.form4().window.Visible()) h.ClickItem(h.form4().items, Form4::kControlItem);
    // Players 1 to 3 pass their own number as the item; player 4 has its own constant.
    h.ClickItem(h.form6().items, player == 4 ? Form6::kPlayer4Item : player);
    ASSERT_TRUE(form7.window.Visible());
  }
  void Hold(std::initializer_list<uint8_t> codes) {
    // All other keys are released first, so only the listed codes are down during the ticks.
    h.backend.ReleaseAllKeys();
    for (uint8_t code : codes) h.backend.SetKey(code, true);
    h.Run(3);  // a few capture ticks
  }
  // Counts select sounds on panel 7's channel, which are played when an item is hovered.
  int Selects() { return h.audio().PlayCount(sounds::kSelect, StartedProgram::PanelChannel(7)); }

  StartedProgram h;
  Form7& form7 = h.form7();
};

TEST_F(Form7Test, OpeningShowsThePlayersTitleAndTheKeysInMemory) {
  EXPECT_EQ(h.form6().items.Item(Form6::kPlayer1Item).label.Text(), "Player  1 Keys");
  // The default key names for each player, in slot order 1 to 4, as KeyBox shows them.
  const char* names[4][4] = {{"Up", "Down", "Right", "Left"},
                             {"W", "S", "A", "D"},
                             {"T", "G", "F", "H"},
                             {"I", "K", "J", "L"}};
  for (int player = 1; player <= 4; ++player) {
    SCOPED_TRACE(player);
    OpenKeys(player);
    EXPECT_EQ(form7.ConfigPlayer, player);
    EXPECT_EQ(form7.Label10.Text(), "Player " + std::to_string(player) + " KeyConfig:");
    for (int slot = 1; slot <= 4; ++slot)
      EXPECT_EQ(form7.KeyBox(slot).Text(), names[player - 1][slot - 1]);
    // Back returns to the player choice, where the next OpenKeys carries on.
    h.ClickItem(form7.items, Form7::kBackItem);
  }
}

struct CaptureCase {
  const char* name;
  std::vector<uint8_t> held;
  uint8_t stored;  // the code in the Down slot of player 2 afterwards
  const char* shown;
  // Lets gtest print the case's name in failure messages instead of its bytes.
  friend void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }
};

class Capture : public Form7Test, public ::testing::WithParamInterface<CaptureCase> {};

// Player 2's Down slot starts at 31, shown as S, and is replaced only when a listed key is held.
// With several listed keys held, the highest code wins: 30 and 200 give 200, and 57, 1, 28, 45
// give 45 because 57 is unlisted.
TEST_P(Capture, TakesTheHighestListedKeyDown) {
  const CaptureCase& c = GetParam();
  OpenKeys(2);
  h.ClickItem(form7.items, kDownItem);
  EXPECT_EQ(form7.SelectedSlot, kSlotDown);
  // Clicking a direction selects its slot and starts the capture timer.
  EXPECT_TRUE(form7.Timer1.Enabled());

  h.backend.ReleaseAllKeys();
  for (uint8_t code : c.held) h.backend.SetKey(code, true);
  h.Run(2);

  EXPECT_EQ(h.program.settings.KeysOf(2)[kSlotDown], c.stored);
  EXPECT_EQ(form7.KeyBox(kSlotDown).Text(), c.shown);
  // The other slots and players are untouched.
  EXPECT_EQ(h.program.settings.KeysOf(2)[kSlotUp], 17);
  EXPECT_EQ(h.program.settings.KeysOf(1), KeyMod::DefaultKeyMap(1));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Capture,
    ::testing::Values(CaptureCase{"AAndUpArrow", {30, 200}, 200, "Up"},
                      CaptureCase{"OneLetter", {48}, 48, "B"},
                      CaptureCase{"SpaceIsNotListed", {57}, 31, "S"},
                      CaptureCase{"EscIsNotListed", {1}, 31, "S"},
                      CaptureCase{"UnlistedBesideAListedOne", {57, 1, 28, 45}, 45, "X"},
                      CaptureCase{"NothingDown", {}, 31, "S"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form7Test, CaptureGoesOnUntilTheSelectionMovesAndAcceptsUsedKeys) {
  OpenKeys(1);
  h.ClickItem(form7.items, kUpItem);
  Hold({48});
  // Holding nothing keeps the last captured key instead of clearing the slot.
  Hold({});
  Hold({205});  // already player 1's Right: no check is made
  EXPECT_EQ(h.program.settings.KeysOf(1)[kSlotUp], 205);
  EXPECT_EQ(form7.KeyBox(kSlotUp).Text(), "Right");

  // Another direction: the slot left keeps its last key.
  h.ClickItem(form7.items, kLeftItem);
  Hold({17});
  EXPECT_EQ(h.program.settings.KeysOf(1)[kSlotUp], 205);
  // Slot 4 is the Left slot, matching the item clicked just before.
  EXPECT_EQ(h.program.settings.KeysOf(1)[4], 17);
}

TEST_F(Form7Test, CapturedKeysSteerAtOnceWithoutASave) {
  // A snapshot of the file, to show that capture alone never writes it.
  const std::vector<uint8_t> file_before = h.ConfigBytes();
  OpenKeys(1);
  h.ClickItem(form7.items, kDownItem);
  Hold({45});  // X
  h.backend.ReleaseAllKeys();
  h.ClickItem(form7.items, Form7::kBackItem);
  // Back stops the capture timer.
  EXPECT_FALSE(form7.Timer1.Enabled());
  EXPECT_EQ(h.ConfigBytes(), file_before);

  // Reopening shows the key captured and never saved.
  h.ClickItem(h.form6().items, Form6::kPlayer1Item);
  EXPECT_EQ(form7.KeyBox(kSlotDown).Text(), "X");
  h.ClickItem(form7.items, Form7::kBackItem);

  h.ClickItem(h.form6().items, Form6::kBackItem);
  h.ClickItem(h.form4().items, Form4::kBackItem);
  h.ClickItem(h.form2().items, Form2::kSinglePlayerItem);
  h.KeyPress(32);
  h.Run(5100);  // the countdown, then a few steps to the right
  ASSERT_TRUE(h.program.form1.Runner.Enabled());
  // Player 1 is heading right, so a turn to Down can be observed.
  ASSERT_EQ(h.program.round.PlayerOf(1).Direction, kRight);
  h.backend.SetKey(45, true);
  h.Run(50);
  // X was captured but never saved, yet it now steers down and plays the turn sound on player 1's
  // channel.
  EXPECT_EQ(h.program.round.PlayerOf(1).Direction, kDown);
  EXPECT_GE(h.audio().PlayCount(sounds::kTurn, shell::TurnChannelSlot(1).number), 1);
}

TEST_F(Form7Test, SaveWritesTheFourRecordsOfThatPlayerOnly) {
  const std::vector<uint8_t> before = h.ConfigBytes();
  OpenKeys(3);
  h.ClickItem(form7.items, kUpItem);
  Hold({48});
  h.backend.ReleaseAllKeys();
  h.audio().ClearLog();

  h.ClickItem(form7.items, Form7::kSaveItem);

  EXPECT_EQ(h.audio().PlayCount(sounds::kBack, StartedProgram::PanelChannel(7)), 1);
  // Saving on this panel plays the back sound rather than the config sound, and then returns to
  // the player choice.
  EXPECT_EQ(h.audio().PlayCount(sounds::kConfig), 0);
  EXPECT_FALSE(form7.Timer1.Enabled());
  EXPECT_EQ(form7.SelectedSlot, 0);
  EXPECT_TRUE(h.form6().window.Visible());
  EXPECT_FALSE(form7.window.Visible());

  const std::vector<uint8_t> after = h.ConfigBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[3712], 48);  // player 3, Up
  EXPECT_EQ(after[3840], 34);  // player 3, Down: G as before
  // Only byte 3712 may differ. The save writes all of player 3's records, but only the Up record
  // holds a new code.
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 3712) continue;
    EXPECT_EQ(after[i], before[i]) << "byte " << i;
  }
}

TEST_F(Form7Test, TheSelectedDirectionIsLeftOutOfHovering) {
  OpenKeys(1);
  h.PointAt(form7.items, kUpItem);
  // Pointing first makes Up the hover item, and the click then selects it.
  h.ClickItem(form7.items, kUpItem);
  toolkit::MenuItem up = form7.items.Item(kUpItem);
  // The selected item shows the selection fill with normal text, not the hover look.
  EXPECT_EQ(up.box.Fill(), Form7::kSelectedFill);
  EXPECT_EQ(up.label.TextColor(), toolkit::kItemTextNormal);
  EXPECT_EQ(form7.items.HoverItem, kUpItem);  // the click did not change it
  const int selects = Selects();

  // Pointing at the selected item does nothing at all, however often.
  h.PointAtBackground(form7.window);
  h.PointAt(form7.items, kUpItem);
  EXPECT_EQ(Selects(), selects);
  // Crossing the background clears the hover, and pointing back at the selected item does not
  // hover it again.
  EXPECT_EQ(form7.items.HoverItem, 0);
  EXPECT_EQ(up.box.Fill(), Form7::kSelectedFill);

  // The other items hover as usual and leave the selection painted.
  h.PointAt(form7.items, kRightItem);
  EXPECT_EQ(Selects(), selects + 1);
  EXPECT_EQ(HighlightedItem(form7.items), kRightItem);
  EXPECT_EQ(up.box.Fill(), Form7::kSelectedFill);
  h.PointAtBackground(form7.window);
  EXPECT_EQ(HighlightedItem(form7.items), 0);
  EXPECT_EQ(up.box.Fill(), Form7::kSelectedFill);

  // Key boxes and title take no part.
  h.MouseMove(form7.window.Left() + 100, form7.window.Top() + 55);
  h.MouseMove(form7.window.Left() + 100, form7.window.Top() + 20);
  EXPECT_EQ(Selects(), selects + 1);

  // Left and shown again, the selection still shows until the pointer crosses the background.
  h.ClickItem(form7.items, Form7::kBackItem);
  h.ClickItem(h.form6().items, Form6::kPlayer1Item);
  // Reopening keeps the old selection paint and shows Back lit, the item last clicked.
  EXPECT_EQ(up.box.Fill(), Form7::kSelectedFill);
  EXPECT_EQ(HighlightedItem(form7.items), Form7::kBackItem);
  h.PointAtBackground(form7.window);
  // Only a pass over the background clears the old selection fill.
  EXPECT_EQ(up.box.Fill(), toolkit::kItemFillNormal);
  EXPECT_EQ(HighlightedItem(form7.items), 0);
}

}  // namespace
