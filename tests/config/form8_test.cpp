// The speed and A.I. panel: opening, saving, leaving without saving.
#include "config/form8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_test_driver.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "model/sounds.h"

namespace {

using menu_testing::HighlightedItem;
using menu_testing::StartedProgram;

class Form8Test : public ::testing::Test {
 protected:
  Form8Test() { Open(); }

  void Open() {
    if (h.form2().window.Visible()) h.ClickItem(h.form2().items, Form2::kOptionsItem);
    h.ClickItem(h.form4().items, Form4::kSpeedItem);
    EXPECT_TRUE(form8.window.Visible());
  }
  // One click on an arrow of a bar: one step.
  void Step(toolkit::HScrollBar& bar, int delta) {
    const toolkit::Rect r = bar.Bounds();
    const int x = delta < 0 ? r.x + 5 : r.Right() - 5;
    h.Click(form8.window.Left() + x, form8.window.Top() + r.y + r.h / 2);
  }
  int Channel() const { return StartedProgram::PanelChannel(8); }

  StartedProgram h;
  Form8& form8 = h.form8();
};

TEST_F(Form8Test, OpensOnTheDefaultsWhenThereWasNoFile) {
  EXPECT_EQ(form8.HScroll1.Value(), 12);
  EXPECT_EQ(form8.HScroll2.Value(), 3);
  EXPECT_EQ(form8.HScroll3.Value(), 0);
}

// The text of the label of this panel under a panel point, or "" when none is there.
std::string LabelTextAt(const toolkit::Window& w, int x, int y) {
  const auto* label = dynamic_cast<const toolkit::Label*>(w.ControlAt(x, y));
  return label ? label->Text() : "";
}

// The riders' row is a third row like the two above it; the panel grows by that row and stays
// centred, and the rows above keep their places from the panel's top.
TEST_F(Form8Test, TheRidersRowLiesUnderTheSpeedAndAiRows) {
  const toolkit::Window& w = form8.window;
  EXPECT_EQ(w.Bounds(), (toolkit::Rect{171, 167, 312, 266}));
  EXPECT_EQ(form8.HScroll1.Bounds(), (toolkit::Rect{88, 40, 137, 25}));
  EXPECT_EQ(form8.HScroll2.Bounds(), (toolkit::Rect{88, 104, 137, 25}));
  EXPECT_EQ(form8.HScroll3.Bounds(), (toolkit::Rect{88, 168, 137, 25}));
  EXPECT_EQ(form8.HScroll3.Min(), 0);
  EXPECT_EQ(form8.HScroll3.Max(), 3);
  struct Text {
    int x, y;
    const char* text;
  };
  for (const Text& t : {Text{30, 20, "Game Speed:"}, Text{30, 84, "Game A.I.:"},
                        Text{30, 148, "Computer riders:"}, Text{56, 48, "fast"},
                        Text{256, 112, "dump"}, Text{56, 176, "none"}, Text{256, 176, "three"}}) {
    EXPECT_EQ(LabelTextAt(w, t.x, t.y), t.text) << t.x << "," << t.y;
  }
  // The two items keep their cells, one row further down, and the frame closes under them.
  EXPECT_EQ(form8.items.Item(Form8::kBackItem).box.Bounds(), (toolkit::Rect{24, 208, 129, 33}));
  EXPECT_EQ(form8.items.Item(Form8::kSaveItem).box.Bounds(), (toolkit::Rect{160, 208, 129, 33}));
  h.Run(100);
  const toolkit::Framebuffer& fb = h.backend.presented();
  struct Spot {
    int x, y;
    toolkit::Color color;
  };
  for (const Spot& s :
       {Spot{100, 262, 0x00404040}, Spot{100, 265, 0x00404040}, Spot{2, 264, 0x00404040},
        Spot{310, 264, 0x00404040}, Spot{24, 180, 0x0000FF00}, Spot{288, 180, 0x0000FF00},
        Spot{100, 240, 0x0000FF00}, Spot{100, 250, 0x00000000}}) {
    EXPECT_EQ(fb.ColorAt(w.Left() + s.x, w.Top() + s.y), s.color) << s.x << "," << s.y;
  }
}

TEST_F(Form8Test, SaveStoresTheComputerRidersInRecordThree) {
  const std::vector<uint8_t> before = h.ConfigBytes();
  Step(form8.HScroll3, +1);
  Step(form8.HScroll3, +1);
  ASSERT_EQ(form8.HScroll3.Value(), 2);
  // Leaving without saving keeps none.
  h.ClickItem(form8.items, Form8::kBackItem);
  EXPECT_EQ(h.program.settings.ComputerRiders, 0);
  EXPECT_EQ(h.ConfigBytes(), before);
  Open();
  EXPECT_EQ(form8.HScroll3.Value(), 0);

  for (int i = 0; i < 5; ++i) Step(form8.HScroll3, +1);
  ASSERT_EQ(form8.HScroll3.Value(), 3);
  h.ClickItem(form8.items, Form8::kSaveItem);
  EXPECT_EQ(h.program.settings.ComputerRiders, 3);
  std::vector<uint8_t> expected = before;
  expected[256] = 3;
  EXPECT_EQ(h.ConfigBytes(), expected);
  h.ClickItem(form8.items, Form8::kBackItem);
  Open();
  EXPECT_EQ(form8.HScroll3.Value(), 3);
}

TEST_F(Form8Test, SaveStoresBothValuesAndTouchesNoOtherByte) {
  const std::vector<uint8_t> before = h.ConfigBytes();
  ASSERT_GE(before.size(), 5380u);
  Step(form8.HScroll1, -1);
  Step(form8.HScroll1, -1);
  Step(form8.HScroll2, +1);
  ASSERT_EQ(form8.HScroll1.Value(), 10);
  h.audio().ClearLog();

  h.ClickItem(form8.items, Form8::kSaveItem);
  h.ClickItem(form8.items, Form8::kSaveItem);

  EXPECT_EQ(h.audio().PlayCount(sounds::kConfig, Channel()), 2);
  EXPECT_EQ(h.program.settings.SpeedInterval, 10);
  EXPECT_EQ(h.program.settings.AiLevel, 4);
  std::vector<uint8_t> expected = before;
  expected[0] = 0x0A;
  expected[1] = 0x00;
  expected[128] = 0x04;
  EXPECT_EQ(h.ConfigBytes(), expected);
  // The panel stays, with the bars where they were and the item still lit.
  EXPECT_TRUE(form8.window.Visible());
  EXPECT_EQ(form8.HScroll1.Value(), 10);
  EXPECT_EQ(form8.items.HoverItem, Form8::kSaveItem);
  EXPECT_EQ(HighlightedItem(form8.items), Form8::kSaveItem);
}

// One click, one write: a save that dies after the speed's record and before the riders' leaves
// the file as it was, not half changed, and says so on the item.
TEST_F(Form8Test, ASaveThatFailsPartWayLeavesTheFileAsItWas) {
  // The file ends before the riders' record: the speed's fits under the limit, the riders' not.
  std::vector<uint8_t> short_file(200, 0);
  short_file[0] = 12;
  short_file[128] = 3;
  vandrel_test::WriteBytes(h.ConfigPath(), short_file);
  Step(form8.HScroll1, -1);
  Step(form8.HScroll3, +1);
  {
    const vandrel_test::FileSizeLimit limit(256);
    h.ClickItem(form8.items, Form8::kSaveItem);
  }
  EXPECT_EQ(h.ConfigBytes(), short_file);
  EXPECT_EQ(form8.items.Item(Form8::kSaveItem).label.Text(), "Not saved");
  for (const std::string& name : vandrel_test::FolderNames(h.ConfigPath().parent_path()))
    EXPECT_NE(name.rfind(".vandrel.cfg", 0), 0u) << "a temporary file was left: " << name;
  // The values as edited still hold in memory.
  EXPECT_EQ(h.program.settings.SpeedInterval, 11);
  EXPECT_EQ(h.program.settings.ComputerRiders, 1);
}

TEST_F(Form8Test, BackStoresNothingAndTheNextOpeningShowsTheValuesInEffect) {
  const std::vector<uint8_t> before = h.ConfigBytes();
  Step(form8.HScroll1, +1);
  Step(form8.HScroll2, -1);
  h.ClickItem(form8.items, Form8::kBackItem);

  EXPECT_EQ(h.audio().PlayCount(sounds::kBack, Channel()), 1);
  EXPECT_TRUE(h.form4().window.Visible());
  EXPECT_EQ(h.program.settings.SpeedInterval, 12);
  EXPECT_EQ(h.program.settings.AiLevel, 3);
  EXPECT_EQ(h.ConfigBytes(), before);

  Open();
  EXPECT_EQ(form8.HScroll1.Value(), 12);
  EXPECT_EQ(form8.HScroll2.Value(), 3);
  // It was left with "Back to Config" lit, and shows it so again.
  EXPECT_EQ(HighlightedItem(form8.items), Form8::kBackItem);
}

TEST_F(Form8Test, ASavedSpeedReachesTheRoundTimersAtTheNextRound) {
  for (int speed : {5, 20}) {
    SCOPED_TRACE(speed);
    ASSERT_TRUE(form8.HScroll1.SetValue(speed));
    h.ClickItem(form8.items, Form8::kSaveItem);
    EXPECT_EQ(h.ConfigBytes()[0], speed);
    h.ClickItem(form8.items, Form8::kBackItem);
    h.ClickItem(h.form4().items, Form4::kBackItem);
    h.ClickItem(h.form2().items, Form2::kSinglePlayerItem);
    h.KeyPress(32);
    EXPECT_EQ(h.program.form1.Runner.Interval(), speed);
    EXPECT_EQ(h.program.form1.DeadPA.Interval(), speed);
    h.Run(8000);
    const toolkit::Rect spot = h.program.form1.Label10.Bounds();
    h.Click(spot.x + 1, spot.y + 1);  // the abort spot: back to the start menu
    ASSERT_TRUE(h.form2().window.Visible());
    Open();
  }
}

TEST_F(Form8Test, AValueTheBarCannotShowPutsItAtItsNearestEnd) {
  h.ClickItem(form8.items, Form8::kBackItem);
  h.program.settings.SpeedInterval = 30;
  h.program.settings.AiLevel = 0;
  h.ClickItem(h.form4().items, Form4::kSpeedItem);
  EXPECT_EQ(form8.HScroll1.Value(), 20);
  EXPECT_EQ(form8.HScroll2.Value(), 1);
}

TEST_F(Form8Test, TheBarsTitlesAndEndTextsTakeNoPartInHovering) {
  h.PointAtBackground(form8.window);
  h.audio().ClearLog();
  const toolkit::Window& w = form8.window;
  for (auto [x, y] : {std::pair{150, 52},
                      {150, 116},
                      {150, 180},
                      {40, 24},
                      {40, 152},
                      {56, 52},
                      {256, 116},
                      {56, 180},
                      {256, 180}}) {
    h.MouseMove(w.Left() + x, w.Top() + y);
    EXPECT_EQ(HighlightedItem(form8.items), 0) << x << "," << y;
  }
  EXPECT_EQ(h.audio().PlayCount(sounds::kSelect), 0);
  EXPECT_EQ(form8.items.HoverItem, 0);
}

}  // namespace
