/*
 * Replaces the Save item's caption with kText after a failed save, and puts it back at the next
 * pointer move off that item.
 */
#include "config/save_failure_note.h"

#include <functional>
#include <utility>

namespace {

// Runs first, then whatever the control did before.
void Prepend(std::function<void()>& handler, std::function<void()> first) {
  handler = [first = std::move(first), then = std::move(handler)] {
    first();
    if (then) then();
  };
}

}  // namespace

void SaveFailureNote::Show() {
  Watch();
  toolkit::Label& label = items_.Item(save_item_).label;
  // The caption is kept only when the note is not yet showing, so a second failure does not store
  // "Not saved" as the caption.
  if (!showing_) caption_ = label.Text();
  label.SetText(std::string(kText));
  showing_ = true;
}

void SaveFailureNote::Clear() {
  if (!showing_) return;
  items_.Item(save_item_).label.SetText(caption_);
  showing_ = false;
}

void SaveFailureNote::Watch() {
  // watching_ keeps the hooks from being prepended again at each failure.
  if (watching_) return;
  watching_ = true;
  Prepend(window_.on_mouse_move, [this] { Clear(); });
  for (const toolkit::MenuItem& item : items_.items())
    if (item.number != save_item_) Prepend(item.label.on_mouse_move, [this] { Clear(); });
}
