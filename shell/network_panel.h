#pragma once
#include <array>
#include <functional>
#include <string>

#include "game/form1.h"
#include "game/rider_seats.h"
#include "menus/menu_panel.h"
#include "model/settings.h"
#include "net/room_code.h"
#include "shell/code_entry.h"
#include "shell/room_entrance.h"
#include "toolkit/label.h"
#include "toolkit/menu_item.h"
#include "toolkit/screen.h"
#include "toolkit/sound_channel.h"
#include "toolkit/window.h"

// The network panel, opened by "Config Network Options": host a room, join one by its code,
// leave it, or go back to the options menu. Below the items the room's code stands large, then
// the server's address and what happened last. Once the relay has let this machine into the
// room the panel makes way for the room's prompt; the code then stands on the side panel, where
// the players see it during play. Where the game can hand out invitations (the page, which
// copies a link to the room), a room this machine hosts keeps the panel up over its prompt with
// "Copy invite link" in place of its news lines, until the way back leads to the room.
class NetworkPanel {
 public:
  enum Item : int {
    kHostItem = 1,   // "Host Online Game"
    kJoinItem = 2,   // "Join Online Game"
    kLeaveItem = 3,  // "Leave Room"
    kBackItem = 4,   // "Back to ConfigMenu" ("Back to Room" while in a room)
    kInviteItem = 5,  // "Copy invite link": while hosting, where invite is set
  };
  // The items' four rows, then the code, the server line and two lines of news (or the invite).
  static constexpr int kHeight = 300;
  // How large the code stands: on the panel, and on the side panel.
  static constexpr int kCodeScale = 3;
  static constexpr int kSideCodeScale = 2;
  static constexpr toolkit::Color kNewsGrey = 0x00C0C0C0;

  // Created hidden. panel_channel: the options menu's channel (this panel has none of its own).
  // entrance: how the items go online. game_window: the side panel's window. options_menu:
  // where "Back to ConfigMenu" leads.
  // games: the start menu's game choice, which says how many riders this machine brings.
  NetworkPanel(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
               const GameSettings& settings, shell::RoomEntrance& entrance, Form1& game_window,
               toolkit::Window& options_menu, const GameChooser& games);

  // "Join Online Game": the code entry takes the keys and the pad until Enter or Esc.
  void StartEntry();
  bool Entering() const { return entering_; }
  // Shows what the entrance and the entry stand at now.
  void Refresh();

  toolkit::Window& window;
  toolkit::MenuItems items;
  toolkit::Label& Code;      // the room's code, large
  toolkit::Label& Server;    // "Server: HOST:PORT"
  std::array<toolkit::Label*, 2> news{};  // what happened last, over two lines
  // On the side panel, in its bottom box: the room's code while there is one, and where others
  // join it (this machine's address, when the game runs the relay itself).
  toolkit::Label& SideTitle;
  toolkit::Label& SideCode;
  toolkit::Label& SideWhere;
  // Hands others an invitation to the room of this code on the entrance's default server (the
  // page copies a link to itself with the code). None: the panel has no "Copy invite link". The
  // app sets it before the program starts.
  std::function<void(const net::RoomCode&)> invite;

 private:
  void Host();
  void Leave();
  void BackToConfigMenu();
  void Invite();
  void Entered(shell::CodeEntry::Outcome outcome);
  void SetNews(std::string text);

  toolkit::SoundChannel& panel_channel_;
  const GameSettings& settings_;
  shell::RoomEntrance& entrance_;
  toolkit::Window& options_menu_;
  const GameChooser& games_;
  shell::CodeEntry entry_;
  bool entering_ = false;
  bool was_in_room_ = false;  // at the last Refresh
  std::string entry_error_;  // why the code typed was refused
};
