#pragma once
#include <string>
#include <string_view>

#include "toolkit/menu_item.h"
#include "toolkit/window.h"

// A failed save said in words where the player looks: the panel's Save item reads "Not saved"
// until the pointer leaves it (onto the panel or another item), then its own caption again. The
// line on stderr is the settings file's; this is for the player at the screen.
class SaveFailureNote {
 public:
  static constexpr std::string_view kText = "Not saved";

  // save_item: the number of the panel's Save item among items.
  SaveFailureNote(toolkit::Window& window, toolkit::MenuItems& items, int save_item)
      : window_(window), items_(items), save_item_(save_item) {}
  SaveFailureNote(const SaveFailureNote&) = delete;
  SaveFailureNote& operator=(const SaveFailureNote&) = delete;

  void Show();
  // The caption back; nothing when it shows already.
  void Clear();
  bool Showing() const { return showing_; }

 private:
  // Every move of the pointer off the Save item clears the note first. Hooked at the first
  // failure, when the panel has all its items.
  void Watch();

  toolkit::Window& window_;
  toolkit::MenuItems& items_;
  int save_item_;
  std::string caption_;
  bool showing_ = false;
  bool watching_ = false;
};
