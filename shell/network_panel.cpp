/*
 * Runs the network panel: hosting, joining by a typed code, leaving a room and copying an invite,
 * with the room's code also shown in the game window's side box. The constructor wraps the
 * window's key, navigation and pad handlers. While entering_ is set, input goes to a CodeEntry and
 * each outcome goes to Entered; otherwise it goes to the menu. Every action changes the
 * RoomEntrance or the entry and ends in Refresh, which redraws the panel from that state and
 * decides whether it stays over the room's prompt.
 */
#include "shell/network_panel.h"

#include <cctype>

#include "model/sounds.h"
#include "net/room_code.h"

namespace {

using toolkit::Rect;

constexpr Rect kCodeRect{24, 184, 265, 46};
constexpr Rect kServerRect{16, 236, 281, 17};
constexpr Rect kNewsRects[2] = {{16, 256, 281, 17}, {16, 274, 281, 17}};
// The invite's row stands where the news lines do, which give way to it while it shows: the
// panel keeps its size where no invitations are handed out (the desktop).
constexpr toolkit::MenuItemLayout kInviteLayout{
    NetworkPanel::kInviteItem, {32, 264, 241, 17}, {24, 256, 257, 33}, "Copy invite link"};
// In the side panel's bottom box, above the middle of the abort spot.
constexpr Rect kSideTitleRect{658, 520, 133, 17};
constexpr Rect kSideCodeRect{658, 539, 133, 32};
constexpr Rect kSideWhereRect{658, 574, 133, 17};
// About as many characters as a news line shows.
constexpr size_t kNewsLineChars = 40;

toolkit::Label::Style Lettering(toolkit::Color color, int scale = 1) {
  toolkit::Label::Style style = toolkit::PanelLabelStyle();
  style.color = color;
  style.scale = scale;
  return style;
}

}  // namespace

NetworkPanel::NetworkPanel(toolkit::Screen& screen, toolkit::SoundChannel& panel_channel,
                           const GameSettings& settings, shell::RoomEntrance& entrance,
                           Form1& game_window, toolkit::Window& options_menu,
                           const GameChooser& games)
    : window(menus::CreatePanel(screen, "NetworkPanel", kHeight)),
      items(window, panel_channel, sounds::kSelect),
      Code(window.Add<toolkit::Label>(kCodeRect, "",
                                      Lettering(toolkit::kItemTextHighlighted, kCodeScale))),
      Server(window.Add<toolkit::Label>(kServerRect, "", Lettering(toolkit::kItemTextNormal))),
      SideTitle(game_window.window.Add<toolkit::Label>(kSideTitleRect, "Room",
                                                       Lettering(Form1::kTitleGreen))),
      SideCode(game_window.window.Add<toolkit::Label>(
          kSideCodeRect, "", Lettering(toolkit::kItemTextHighlighted, kSideCodeScale))),
      SideWhere(game_window.window.Add<toolkit::Label>(kSideWhereRect, "", Lettering(kNewsGrey))),
      panel_channel_(panel_channel),
      settings_(settings),
      entrance_(entrance),
      options_menu_(options_menu),
      games_(games) {
  for (size_t i = 0; i < news.size(); ++i)
    news[i] = &window.Add<toolkit::Label>(kNewsRects[i], "", Lettering(kNewsGrey));
  items.Add(menus::StackedItem(kHostItem, "Host Online Game"), [this] { Host(); });
  items.Add(menus::StackedItem(kJoinItem, "Join Online Game"), [this] {
    panel_channel_.PlaySound(sounds::kConfig);
    StartEntry();
  });
  items.Add(menus::StackedItem(kLeaveItem, "Leave Room"), [this] { Leave(); });
  items.Add(menus::StackedItem(kBackItem, "Back to ConfigMenu"), [this] { BackToConfigMenu(); });
  // The invite item takes the news lines' rows; Refresh shows either the item or the lines, never
  // both.
  items.Add(kInviteLayout, [this] { Invite(); });
  items.back_item = kBackItem;

  // While a code is typed the keys and the pad are the entry's; otherwise the items' own.
  window.on_key_press = [this, menu = window.on_key_press](int char_code) {
    // The earlier handler was captured by value as menu, so outside entry the items keep their own
    // key handling.
    if (entering_)
      Entered(entry_.Key(char_code));
    else
      menu(char_code);
  };
  window.on_navigate = [this, menu = window.on_navigate](toolkit::Nav nav) {
    if (entering_)
      Entered(entry_.Navigate(nav));
    else
      menu(nav);
  };
  window.on_pad_button = [this, menu = window.on_pad_button](toolkit::PadButton button) {
    if (entering_)
      Entered(entry_.PadButton(button));
    else
      menu(button);
  };
  // The side labels start hidden; Refresh shows them only while a room code exists.
  for (toolkit::Label* side : {&SideTitle, &SideCode, &SideWhere}) side->SetVisible(false);
  Refresh();
}

void NetworkPanel::Host() {
  panel_channel_.PlaySound(sounds::kConfig);
  entering_ = false;
  entrance_.Host(static_cast<uint8_t>(games_.Chosen()));
  Refresh();
}

void NetworkPanel::Leave() {
  panel_channel_.PlaySound(sounds::kBack);
  entering_ = false;
  entrance_.Leave();
  Refresh();
}

void NetworkPanel::BackToConfigMenu() {
  panel_channel_.PlaySound(sounds::kBack);
  entering_ = false;
  // Refresh runs before the panel goes away, so the Back label and was_in_room_ are current.
  Refresh();
  // Over a room the way back is the room's prompt, under this panel.
  if (entrance_.phase() == shell::RoomEntrance::Phase::kInRoom)
    window.Hide();
  else
    menus::ShowInsteadOf(options_menu_, window);
}

void NetworkPanel::Invite() {
  if (!invite || !entrance_.code()) return;
  panel_channel_.PlaySound(sounds::kConfig);
  invite(*entrance_.code());
}

void NetworkPanel::StartEntry() {
  entering_ = true;
  entry_.Clear();
  entry_error_.clear();
  Refresh();
}

void NetworkPanel::Entered(shell::CodeEntry::Outcome outcome) {
  // Any earlier error is cleared on each input, so it shows only until the next key.
  entry_error_.clear();
  if (outcome == shell::CodeEntry::Outcome::kGiveUp) {
    entering_ = false;
  } else if (outcome == shell::CodeEntry::Outcome::kDone) {
    std::string error;
    const std::optional<shell::RoomTarget> target =
        shell::ParseRoomTarget(entry_.text(), /*allow_code_alone=*/true, &error);
    if (!target) {
      entry_error_ = error;
    } else if (!target->server && !entrance_.Server()) {
      entry_error_ = "No server set: type HOST:PORT/CODE";
    } else {
      entering_ = false;
      entrance_.Join(*target, static_cast<uint8_t>(games_.Chosen()));
    }
  }
  Refresh();
}

void NetworkPanel::SetNews(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // Broken at the last space that keeps the first line short enough.
  std::string first = text, second;
  if (text.size() > kNewsLineChars) {
    // rfind from position 40 finds a space at or before it. A 50-character text with a space at 35
    // shows 35 characters, then the rest after the space. With no space the cut falls at 40 and no
    // character is dropped. The second line is not cut again, and a short text clears it.
    const size_t space = text.rfind(' ', kNewsLineChars);
    const size_t cut = space == std::string::npos ? kNewsLineChars : space;
    first = text.substr(0, cut);
    second = text.substr(cut == space ? cut + 1 : cut);
  }
  news[0]->SetText(first);
  news[1]->SetText(second);
}

void NetworkPanel::Refresh() {
  const std::optional<net::RoomCode>& code = entrance_.code();
  // The invitations lead to the page's relay: only a room there is offered.
  const bool inviting =
      invite && entrance_.Hosting() && entrance_.OnDefaultServer() && code.has_value();
  // inviting needs an invite handler, a hosted room on the default server and a code; it decides
  // below whether the invite item or the news lines show.
  if (entering_) {
    std::string typed = entry_.CodePart();
    while (typed.size() < static_cast<size_t>(net::kRoomCodeLength)) typed += '_';
    // Padded with '_' to the code's length, so with four-letter codes "AB" shows as "AB__".
    Code.SetText(typed);
    const std::string server = entry_.ServerPart();
    const std::optional<ServerAddress> set = entrance_.Server();
    // While typing, the line shows what was typed before '/', else the server set, else a hint to
    // type one.
    Server.SetText("Server: " + (!server.empty() ? server
                                 : set          ? ToString(*set)
                                                : std::string("type HOST:PORT/")));
    SetNews(!entry_error_.empty() ? entry_error_ : "Type the room's code; Enter joins, Esc goes back");
  } else {
    Code.SetText(code ? net::ToString(*code) : "");
    std::string where = entrance_.where();
    // Outside a room the line names the server that would be used, or says that hosting would run
    // a relay here when one exists.
    if (entrance_.phase() == shell::RoomEntrance::Phase::kOutside) {
      const std::optional<ServerAddress> server = entrance_.Server();
      where = server                                ? ToString(*server)
              : entrance_.local_relay != nullptr ? "none: hosting runs one here"
                                                 : "none set";
    }
    Server.SetText("Server: " + where);
    SetNews(entrance_.status());
  }
  const bool in_room = entrance_.phase() == shell::RoomEntrance::Phase::kInRoom;
  items.Item(kBackItem).label.SetText(in_room ? "Back to Room" : "Back to ConfigMenu");
  items.ShowItem(kInviteItem, inviting);
  for (toolkit::Label* line : news) line->SetVisible(!inviting);
  // Once in the room, the room's prompt takes over the screen, unless this panel has invitations
  // to hand out: then it stays over the prompt, and over the room's board as that changes.
  if (in_room && window.Visible()) {
    // When a room is entered with the panel visible, the panel hides once, on the refresh where
    // was_in_room_ was still false; later refreshes leave it alone. With invitations it is shown
    // again so it stays over the prompt and board.
    if (inviting)
      window.Show();
    else if (!was_in_room_)
      window.Hide();
  }
  was_in_room_ = in_room;
  // The side box in the game window mirrors the code and where it is, and hides when there is no
  // code.
  SideCode.SetText(code ? net::ToString(*code) : "");
  SideWhere.SetText(code ? entrance_.where() : "");
  for (toolkit::Label* side : {&SideTitle, &SideCode, &SideWhere}) side->SetVisible(code.has_value());
}
