#include "game/pad_marks.h"

#include "model/player.h"
#include "toolkit/window.h"

namespace {

// The pad seen from above: two grips, the cross on the left and the buttons on the right cut
// out of the body.
constexpr const char* kPadPicture[PadMark::kHeight] = {
    "..XXXXX.......XXXXX..",
    ".XXXXXXXXXXXXXXXXXXX.",
    "XXXX.XXXXXXXXXXXX.XXX",
    "XXX...XXXXXXXXXX.X.XX",
    "XXXX.XXXXXXXXXXXX.XXX",
    "XXXXXXXXXXXXXXXXXXXXX",
    "XXXXXXXXXXXXXXXXXXXXX",
    "XXXXXXX.......XXXXXXX",
    "XXXXXX.........XXXXXX",
    ".XXXX...........XXXX.",
};

// Each mark sits under its player's name label, clear of the row's labels and of the separator
// below: the row is 115 pixels high and its labels take the top 20.
constexpr int kIndent = 4;
constexpr int kBelowName = 28;

}  // namespace

PadMark::PadMark(toolkit::Window& window, int x, int y, toolkit::Color color)
    : Control(window, {x, y, kWidth, kHeight}), color_(color) {
  SetVisible(false);
}

void PadMark::Draw(toolkit::DrawContext& ctx) const {
  const toolkit::Rect r = Bounds().Offset(ctx.origin_x, ctx.origin_y);
  for (int row = 0; row < kHeight; ++row) {
    const char* line = kPadPicture[row];
    for (int col = 0; col < kWidth;) {
      if (line[col] != 'X') {
        ++col;
        continue;
      }
      int end = col;
      while (end < kWidth && line[end] == 'X') ++end;
      ctx.canvas.Fill({r.x + col, r.y + row, end - col, 1}, color_);
      col = end;
    }
  }
}

PadMarks::PadMarks(Form1& form1, const DIModule::Gamepads& pads) {
  for (int i = 0; i < toolkit::kPadSeats; ++i) {
    const toolkit::Rect name = form1.NameLabel(i + 1).Bounds();
    marks_[i] = &form1.window.Add<PadMark>(name.x + kIndent, name.y + kBelowName,
                                           kPlayerLooks[i].color);
  }
  form1.window.on_pads_changed = [this, &pads] { Update(pads.Seats()); };
}

void PadMarks::Update(const toolkit::PadSeats& seats) {
  for (int i = 0; i < toolkit::kPadSeats; ++i) marks_[i]->SetVisible(seats[i].connected);
}
