// A failed save on either settings panel: said on the Save item until the pointer leaves it,
// with the edited settings kept in memory.
#include "config/save_failure_note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "config/cfg_file.h"
#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "shell/menu_test_driver.h"

namespace {

namespace fs = std::filesystem;
using menu_testing::StartedProgram;

// One settings panel as the test drives it: how to open it, change a setting, and see it.
struct Panel {
  const char* name;
  std::function<toolkit::MenuItems&(StartedProgram&)> items;
  int save_item;
  int other_item;  // an item that neither saves nor leaves
  std::function<void(StartedProgram&)> open;
  std::function<void(StartedProgram&)> edit;
  std::function<bool(StartedProgram&)> edited;  // the edit holds in memory
};

void PrintTo(const Panel& panel, std::ostream* os) { *os << panel.name; }

const Panel kPanels[] = {
    {"speed and A.I.", [](StartedProgram& h) -> toolkit::MenuItems& { return h.form8().items; },
     Form8::kSaveItem, Form8::kBackItem,
     [](StartedProgram& h) {
       h.ClickItem(h.form2().items, Form2::kOptionsItem);
       h.ClickItem(h.form4().items, Form4::kSpeedItem);
     },
     [](StartedProgram& h) { h.form8().HScroll1.SetValue(5); },
     [](StartedProgram& h) { return h.program.settings.SpeedInterval == 5; }},
    {"keys", [](StartedProgram& h) -> toolkit::MenuItems& { return h.form7().items; },
     Form7::kSaveItem, Form7::kRightItem,
     [](StartedProgram& h) {
       h.ClickItem(h.form2().items, Form2::kOptionsItem);
       h.ClickItem(h.form4().items, Form4::kControlItem);
       h.ClickItem(h.form6().items, 2);
     },
     [](StartedProgram& h) {
       h.ClickItem(h.form7().items, Form7::kUpItem);
       h.backend.SetKey(48, true);  // B
       h.Run(3);
       h.backend.ReleaseAllKeys();
     },
     [](StartedProgram& h) { return h.program.settings.KeysOf(2)[KeyMod::kSlotUp] == 48; }},
};

class SaveFailureNoteTest : public ::testing::TestWithParam<Panel> {
 protected:
  // A folder where the file should be: every save fails, whoever runs the test.
  void PutAFolderInTheWay() {
    fs::remove(h.ConfigPath());
    fs::create_directory(h.ConfigPath());
  }
  // The panel open and edited, with every save bound to fail; returns the Save item's caption.
  std::string OpenEditedWithSavesFailing() {
    GetParam().open(h);
    const std::string caption = SaveLabel().Text();
    GetParam().edit(h);
    PutAFolderInTheWay();
    return caption;
  }
  toolkit::Label& SaveLabel() { return GetParam().items(h).Item(GetParam().save_item).label; }
  toolkit::Window& Window() { return SaveLabel().window(); }

  StartedProgram h;
};

TEST_P(SaveFailureNoteTest, AFailedSaveSaysSoOnTheItemUntilThePointerLeavesIt) {
  const Panel& panel = GetParam();
  const std::string caption = OpenEditedWithSavesFailing();

  h.ClickItem(panel.items(h), panel.save_item);
  EXPECT_TRUE(Window().Visible()) << "the panel stays to say it";
  EXPECT_EQ(SaveLabel().Text(), "Not saved");
  EXPECT_TRUE(panel.edited(h)) << "the settings in memory stay as edited";
  EXPECT_TRUE(fs::is_directory(h.ConfigPath()));
  // Still on the item, it keeps saying so; onto the panel, the caption is back.
  h.PointAt(panel.items(h), panel.save_item, 2, 2);
  EXPECT_EQ(SaveLabel().Text(), "Not saved");
  h.PointAtBackground(Window());
  EXPECT_EQ(SaveLabel().Text(), caption);

  // Again, and away onto another item.
  h.ClickItem(panel.items(h), panel.save_item);
  EXPECT_EQ(SaveLabel().Text(), "Not saved");
  h.PointAt(panel.items(h), panel.other_item);
  EXPECT_EQ(SaveLabel().Text(), caption);
}

TEST_P(SaveFailureNoteTest, AWorkingSaveAfterAFailedOneSaysNothing) {
  const Panel& panel = GetParam();
  const std::string caption = OpenEditedWithSavesFailing();
  h.ClickItem(panel.items(h), panel.save_item);
  ASSERT_EQ(SaveLabel().Text(), "Not saved");

  fs::remove(h.ConfigPath());
  h.ClickItem(panel.items(h), panel.save_item);
  EXPECT_EQ(SaveLabel().Text(), caption);
  EXPECT_TRUE(fs::is_regular_file(h.ConfigPath()));
  // The saved value is the edited one: a fresh program reads it back.
  GameSettings reread;
  CfgFileMod::ConfigFile file(h.ConfigPath(), std::cerr);
  ASSERT_TRUE(file.LoadConfig(reread));
  h.program.settings = reread;
  EXPECT_TRUE(panel.edited(h));
}

INSTANTIATE_TEST_SUITE_P(BothPanels, SaveFailureNoteTest, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<Panel>& info) {
                           return std::string(info.index == 0 ? "SpeedAndAi" : "Keys");
                         });

}  // namespace
