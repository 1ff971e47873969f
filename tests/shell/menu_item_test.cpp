// The hover protocol of the menu items, on the real panels.
#include "toolkit/menu_item.h"

#include <gtest/gtest.h>

#include "menu_test_driver.h"
#include "model/sounds.h"
#include "menus/menu_panel.h"

namespace {

using menu_testing::HighlightedItem;
using menu_testing::StartedProgram;

class HoverTest : public ::testing::Test {
 protected:
  int Selects(int form) {
    return h.audio().PlayCount(sounds::kSelect, StartedProgram::PanelChannel(form));
  }

  StartedProgram h;
  toolkit::MenuItems& items = h.form2().items;
};

TEST_F(HoverTest, PointingAtAnItemHighlightsItAloneWithOneSoundPerEntry) {
  h.PointAt(items, Form2::kMultiPlayerItem, 1, 1);
  h.PointAt(items, Form2::kMultiPlayerItem, 100, 8);
  h.PointAt(items, Form2::kMultiPlayerItem, 200, 15);
  EXPECT_EQ(Selects(2), 1);
  EXPECT_EQ(items.HoverItem, 2);
  EXPECT_EQ(HighlightedItem(items), 2);
  EXPECT_NE(h.audio().PlayingPath(StartedProgram::PanelChannel(2)).find(sounds::kSelect),
            std::string::npos);

  // Straight onto the next item: that one alone, with its own sound.
  h.PointAt(items, Form2::kOptionsItem);
  EXPECT_EQ(Selects(2), 2);
  EXPECT_EQ(items.HoverItem, 3);
  EXPECT_EQ(HighlightedItem(items), 3);
}

TEST_F(HoverTest, TheBoxBorderAndTheBackgroundResetSilently) {
  h.PointAt(items, Form2::kSinglePlayerItem);
  h.PointAtBoxBorder(items, Form2::kSinglePlayerItem);
  EXPECT_EQ(items.HoverItem, 0);
  EXPECT_EQ(HighlightedItem(items), 0);
  EXPECT_EQ(Selects(2), 1);

  // Back onto the label: a new entry, a new sound.
  h.PointAt(items, Form2::kSinglePlayerItem);
  EXPECT_EQ(Selects(2), 2);
  h.PointAtBackground(h.form2().window);
  h.PointAtBackground(h.form2().window);
  EXPECT_EQ(HighlightedItem(items), 0);
  EXPECT_EQ(Selects(2), 2);
}

TEST_F(HoverTest, TheHighlightIsWhatTheScreenShows) {
  h.PointAt(items, Form2::kTerminateItem);
  h.Run(50);  // the next frame
  const toolkit::Window& w = h.form2().window;
  const toolkit::Rect box = items.Item(Form2::kTerminateItem).box.Bounds();
  const toolkit::Rect other = items.Item(Form2::kOptionsItem).box.Bounds();
  const auto& fb = h.backend.presented();
  auto at = [&](int x, int y) { return fb.ColorAt(w.Left() + x, w.Top() + y); };
  EXPECT_EQ(at(box.x + 3, box.y + 3), toolkit::kItemFillHighlighted);
  EXPECT_EQ(at(box.x, box.y + 3), toolkit::kItemBorder);
  EXPECT_EQ(at(other.x + 3, other.y + 3), toolkit::kItemFillNormal);
  EXPECT_EQ(at(2, 100), menus::kPanelFrame);
}

TEST_F(HoverTest, AClickKeepsTheHighlightThroughHideAndShow) {
  // "Config Game Options" leaves for the options menu; the back item returns.
  h.ClickItem(items, Form2::kOptionsItem);
  ASSERT_TRUE(h.form4().window.Visible());
  EXPECT_EQ(items.HoverItem, 3);
  EXPECT_EQ(HighlightedItem(items), 3);

  h.ClickItem(h.form4().items, Form4::kBackItem);
  ASSERT_TRUE(h.form2().window.Visible());
  EXPECT_EQ(items.HoverItem, 3);
  EXPECT_EQ(HighlightedItem(items), 3);
  const int before = Selects(2);

  // Pointing at the same item again plays nothing until the pointer has crossed elsewhere.
  h.PointAt(items, Form2::kOptionsItem);
  EXPECT_EQ(Selects(2), before);
  h.PointAtBackground(h.form2().window);
  h.PointAt(items, Form2::kOptionsItem);
  EXPECT_EQ(Selects(2), before + 1);
}

TEST_F(HoverTest, AHiddenItemIsNoStopAndTakesNoPointer) {
  h.PointAt(items, Form2::kOptionsItem);
  ASSERT_EQ(items.HoverItem, Form2::kOptionsItem);
  // Hidden while highlighted: let go, drawn normal, and gone from the screen.
  items.ShowItem(Form2::kOptionsItem, false);
  EXPECT_FALSE(items.ItemShown(Form2::kOptionsItem));
  EXPECT_EQ(items.HoverItem, 0);
  EXPECT_EQ(HighlightedItem(items), 0);
  EXPECT_FALSE(items.Item(Form2::kOptionsItem).box.Visible());

  // The pointer where it stood reaches the panel, not the item; the keys pass it by both ways.
  const int selects = Selects(2);
  h.PointAt(items, Form2::kOptionsItem);
  EXPECT_EQ(items.HoverItem, 0);
  EXPECT_EQ(Selects(2), selects);
  h.KeyTo(items, Form2::kMultiPlayerItem);
  h.Nav(toolkit::Nav::Down);
  EXPECT_EQ(items.HoverItem, Form2::kTerminateItem);
  h.Nav(toolkit::Nav::Up);
  EXPECT_EQ(items.HoverItem, Form2::kMultiPlayerItem);

  // Shown again, it is a stop again.
  items.ShowItem(Form2::kOptionsItem, true);
  h.Nav(toolkit::Nav::Down);
  EXPECT_EQ(items.HoverItem, Form2::kOptionsItem);
}

TEST_F(HoverTest, EachPanelHoversOnItsOwnChannel) {
  h.ClickItem(items, Form2::kOptionsItem);  // to the options menu
  h.PointAt(h.form4().items, Form4::kSpeedItem);
  EXPECT_EQ(Selects(4), 1);
  EXPECT_EQ(h.form4().items.HoverItem, 2);
  // The start menu, hidden, keeps what it had.
  EXPECT_EQ(items.HoverItem, 3);
}

}  // namespace
