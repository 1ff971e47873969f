// The network panel: its items, the code typed on the keys or a pad, hosting on the server set or
// on a relay of the game's own, and what the panel and the side panel show as a room opens and
// closes. Links are scripted: the relay's side is played by the test.
#include "shell/network_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/sounds.h"
#include "shell/menu_test_driver.h"
#include "support/scripted_links.h"

namespace {

using menu_testing::StartedProgram;
using testing_support::ScriptedLinks;
using toolkit::Nav;
using toolkit::PadButton;

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kBackspace = 8;

// A relay of the game's own that only counts its starts and stops.
class CountingRelay : public shell::LocalRelay {
 public:
  std::optional<uint16_t> Start(std::string* error) override {
    ++starts;
    if (fail) {
      *error = "no free port";
      return std::nullopt;
    }
    running = true;
    return 7406;
  }
  void Stop() override {
    ++stops;
    running = false;
  }
  std::string MachineAddress() const override { return "192.168.5.20"; }
  bool fail = false;
  bool running = false;
  int starts = 0;
  int stops = 0;
};

net::RoomState StateOf(const char* code, uint8_t you) {
  net::RoomState state;
  state.code = *net::ParseRoomCode(code);
  state.you = you;
  state.seats = {{1, 0, true, false}};
  return state;
}

class NetworkPanelTest : public ::testing::Test {
 protected:
  // The panel open, the way a player gets there: options menu, then its network item.
  void SetUp() override {
    h.ClickItem(h.form2().items, Form2::kOptionsItem);
    h.ClickItem(h.form4().items, Form4::kNetworkItem);
    ASSERT_TRUE(panel().window.Visible());
  }

  NetworkPanel& panel() { return h.program.network_panel; }
  shell::RoomEntrance& entrance() { return h.program.room_entrance; }
  void Click(int item) { h.ClickItem(panel().items, item); }
  void Type(const std::string& text) {
    for (char c : text) h.KeyPress(c);
  }
  void SetServer(const std::string& address) { h.program.settings.ServerAddress = address; }
  std::string News() const {
    const auto& news = h.program.network_panel.news;
    return news[0]->Text() + (news[1]->Text().empty() ? "" : " " + news[1]->Text());
  }
  void Run() { h.Run(0); }

  StartedProgram h;
  ScriptedLinks links{h.backend};
};

TEST_F(NetworkPanelTest, ShowsItsItemsAndTheServerSet) {
  const std::vector<std::string> captions = {"Host Online Game", "Join Online Game", "Leave Room",
                                             "Back to ConfigMenu"};
  for (size_t i = 0; i < captions.size(); ++i)
    EXPECT_EQ(panel().items.Item(static_cast<int>(i) + 1).label.Text(), captions[i]);
  EXPECT_EQ(panel().Server.Text(), "Server: none set");
  SetServer("relay.example.org:7405");
  panel().Refresh();
  EXPECT_EQ(panel().Server.Text(), "Server: relay.example.org:7405");
  EXPECT_FALSE(panel().SideCode.Visible());
}

TEST_F(NetworkPanelTest, BackLeadsToTheOptionsMenuByClickEscAndPadB) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    if (way == 0) Click(NetworkPanel::kBackItem);
    if (way == 1) h.KeyPress(kEsc);
    if (way == 2) h.Pad(PadButton::B);
    EXPECT_TRUE(h.form4().window.Visible());
    EXPECT_FALSE(panel().window.Visible());
    h.ClickItem(h.form4().items, Form4::kNetworkItem);
  }
  h.audio().ClearLog();
  Click(NetworkPanel::kBackItem);
  EXPECT_EQ(h.audio().PlayCount(sounds::kBack, StartedProgram::PanelChannel(4)), 1);
}

TEST_F(NetworkPanelTest, HostingOnTheServerSetAsksForARoomAndShowsItsCode) {
  SetServer("relay.example.org:7500");
  Click(NetworkPanel::kHostItem);
  ASSERT_EQ(links.count(), 1u);
  ScriptedLinks::Link& link = links.last();
  EXPECT_EQ(link.host, "relay.example.org");
  EXPECT_EQ(link.port, 7500);
  EXPECT_EQ(link.path, "/room");
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kConnecting);
  EXPECT_EQ(News(), "Connecting to relay.example.org:7500");
  EXPECT_TRUE(link.sent.empty()) << "nothing goes before the link is open";

  links.Opened(link);
  Run();
  ASSERT_GE(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0], net::Message(net::Hello{net::kProtocolVersion, net::Role::kPlayer}));
  EXPECT_EQ(link.sent[1], net::Message(net::CreateRoom{1}));

  links.Arrives(link, StateOf("KXTM", 0));
  Run();
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kInRoom);
  EXPECT_EQ(panel().Code.Text(), "KXTM");
  EXPECT_TRUE(panel().SideCode.Visible());
  EXPECT_EQ(panel().SideCode.Text(), "KXTM");
  // The room's prompt takes the screen from the panel.
  EXPECT_FALSE(panel().window.Visible());
  EXPECT_TRUE(h.program.online_room.InRoom());
}

TEST_F(NetworkPanelTest, HostingWithNoServerRunsTheGamesOwnRelayAndShowsThisMachinesAddress) {
  CountingRelay relay;
  entrance().local_relay = &relay;
  panel().Refresh();
  EXPECT_EQ(panel().Server.Text(), "Server: none: hosting runs one here");
  Click(NetworkPanel::kHostItem);
  ASSERT_EQ(links.count(), 1u);
  EXPECT_EQ(relay.starts, 1);
  EXPECT_EQ(links.last().host, "127.0.0.1");
  EXPECT_EQ(links.last().port, 7406);
  EXPECT_EQ(panel().Server.Text(), "Server: 192.168.5.20:7406");
  links.Opened(links.last());
  links.Arrives(links.last(), StateOf("BCDE", 0));
  Run();
  EXPECT_EQ(panel().Code.Text(), "BCDE");
  // The panel makes way for the prompt: the side panel says where the others join.
  EXPECT_EQ(panel().SideCode.Text(), "BCDE");
  EXPECT_EQ(panel().SideWhere.Text(), "192.168.5.20:7406");

  // Leaving stops the relay, and the link closes normally.
  entrance().Leave();
  Run();
  EXPECT_EQ(relay.stops, 1);
  EXPECT_FALSE(relay.running);
  EXPECT_EQ(links.last().close_code, 1000);
  EXPECT_FALSE(panel().SideCode.Visible());
  entrance().local_relay = nullptr;
}

TEST_F(NetworkPanelTest, HostingWithNoServerAndNoRelayOfItsOwnSaysWhatToDo) {
  Click(NetworkPanel::kHostItem);
  EXPECT_EQ(links.count(), 0u);
  EXPECT_EQ(News(), "No server set: start with --server HOST:PORT");
  CountingRelay relay;
  relay.fail = true;
  entrance().local_relay = &relay;
  Click(NetworkPanel::kHostItem);
  EXPECT_EQ(links.count(), 0u);
  EXPECT_EQ(News(), "Cannot host here: no free port");
  entrance().local_relay = nullptr;
}

// What typing on the panel's code line ends in: the link's path and host, or the words shown.
struct EntryCase {
  const char* name;
  const char* server;  // the server set
  std::vector<int> keys;
  const char* path;    // empty: no link
  const char* host;
  const char* news;    // when no link
};

std::vector<int> Keys(const std::string& text, std::vector<int> after = {kEnter}) {
  std::vector<int> keys(text.begin(), text.end());
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

class CodeTyping : public NetworkPanelTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(CodeTyping, EndsInARoomOrSaysWhy) {
  const EntryCase& c = GetParam();
  SetServer(c.server);
  Click(NetworkPanel::kJoinItem);
  ASSERT_TRUE(panel().Entering());
  for (int key : c.keys) h.KeyPress(key);
  if (std::string(c.path).empty()) {
    EXPECT_EQ(links.count(), 0u);
    EXPECT_EQ(News(), c.news);
    return;
  }
  ASSERT_EQ(links.count(), 1u);
  EXPECT_EQ(links.last().path, c.path);
  EXPECT_EQ(links.last().host, c.host);
  EXPECT_FALSE(panel().Entering());
}

INSTANTIATE_TEST_SUITE_P(
    NetworkPanel, CodeTyping,
    ::testing::Values(
        EntryCase{"SmallLetters", "r.example:7405", Keys("kxtm"), "/room/KXTM", "r.example", ""},
        EntryCase{"BackspaceTakesBack", "r.example:7405", Keys("KXTQ", {kBackspace, 'M', kEnter}),
                  "/room/KXTM", "r.example", ""},
        EntryCase{"AddressAndCode", "", Keys("10.0.0.7:7405/abcd"), "/room/ABCD", "10.0.0.7", ""},
        // The desktop's key presses are keys: Shift and ';' type the ':'.
        EntryCase{"SemicolonKeyForColon", "", Keys("10.0.0.7;7405/abcd"), "/room/ABCD", "10.0.0.7",
                  ""},
        EntryCase{"CodeAloneWithNoServer", "", Keys("ABCD"), "", "",
                  "No server set: type HOST:PORT/CODE"},
        EntryCase{"LetterIOfNoCode", "r.example:7405", Keys("ABCI"), "", "",
                  "'ABCI' is not a room code (4 letters of ABCDEFGHJKLMNPQRSTUVWXYZ)"},
        EntryCase{"TooShort", "r.example:7405", Keys("ABC"), "", "",
                  "'ABC' is not a room code (4 letters of ABCDEFGHJKLMNPQRSTUVWXYZ)"},
        EntryCase{"BadPort", "", Keys("host:0/ABCD"), "", "", "The port 0 is not 1 to 65535"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkPanelTest, TheCodeLineShowsWhatIsTypedAndEscGivesTheItemsBack) {
  SetServer("r.example:7405");
  Click(NetworkPanel::kJoinItem);
  EXPECT_EQ(panel().Code.Text(), "____");
  Type("kx");
  EXPECT_EQ(panel().Code.Text(), "KX__");
  // The arrows walk the letters while typing, not the items.
  const int hover = panel().items.HoverItem;
  h.Nav(Nav::Down);
  EXPECT_EQ(panel().items.HoverItem, hover);
  EXPECT_EQ(panel().Code.Text(), "KW__");
  h.KeyPress(kEsc);
  EXPECT_FALSE(panel().Entering());
  EXPECT_TRUE(panel().window.Visible()) << "Esc leaves the code line, not the panel";
  EXPECT_EQ(panel().Code.Text(), "");
  h.Nav(Nav::Down);
  EXPECT_NE(panel().items.HoverItem, 0);
  EXPECT_EQ(links.count(), 0u);
}

TEST_F(NetworkPanelTest, APadTypesACodeWithTheDPadAndA) {
  SetServer("r.example:7405");
  // To the item by the D-pad, chosen with A: the code line opens at its first letter.
  h.KeyTo(panel().items, NetworkPanel::kJoinItem);
  h.Pad(PadButton::A);
  ASSERT_TRUE(panel().Entering());
  // B, C (Up twice from A), then D, E, F: Right adds an A, Up walks it.
  h.Pad(PadButton::A);  // A
  h.Nav(Nav::Up);       // B
  h.Pad(PadButton::A);  // B A
  h.Nav(Nav::Up);
  h.Nav(Nav::Up);       // B C
  h.Nav(Nav::Right);    // B C A
  h.Nav(Nav::Down);     // B C Z (Down from the first wraps to the last)
  h.Pad(PadButton::A);  // B C Z A
  h.Nav(Nav::Up);
  h.Nav(Nav::Up);
  h.Nav(Nav::Up);       // B C Z D
  EXPECT_EQ(panel().Code.Text(), "BCZD");
  h.Pad(PadButton::B);  // B C Z
  h.Pad(PadButton::A);  // B C Z A
  h.Pad(PadButton::A);  // done
  ASSERT_EQ(links.count(), 1u);
  EXPECT_EQ(links.last().path, "/room/BCZA");
}

TEST_F(NetworkPanelTest, PadBOnAnEmptyLineGivesUp) {
  Click(NetworkPanel::kJoinItem);
  h.Pad(PadButton::A);
  h.Pad(PadButton::B);
  EXPECT_TRUE(panel().Entering());
  h.Pad(PadButton::B);
  EXPECT_FALSE(panel().Entering());
  EXPECT_TRUE(panel().window.Visible());
}

TEST_F(NetworkPanelTest, AClosedLinkIsToldOnThePanelAndToTheRoom) {
  SetServer("r.example:7405");
  Click(NetworkPanel::kHostItem);
  ScriptedLinks::Link& link = links.last();
  links.Opened(link);
  links.Arrives(link, StateOf("KXTM", 0));
  Run();
  ASSERT_TRUE(h.program.online_room.InRoom());
  links.Closed(link, 0, "the connection dropped");
  Run();
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kOutside);
  EXPECT_FALSE(h.program.online_room.InRoom());
  EXPECT_FALSE(panel().SideCode.Visible());
  h.ClickItem(h.form2().items, Form2::kOptionsItem);
  h.ClickItem(h.form4().items, Form4::kNetworkItem);
  EXPECT_EQ(News(), "The connection dropped");
  EXPECT_EQ(panel().Code.Text(), "");
}

TEST_F(NetworkPanelTest, TheRelaysCloseMessageGivesTheReason) {
  SetServer("r.example:7405");
  Click(NetworkPanel::kJoinItem);
  Type("ABCD");
  h.KeyPress(kEnter);
  ScriptedLinks::Link& link = links.last();
  links.Opened(link);
  links.Arrives(link, net::Close{net::CloseReason::kNoSuchRoom, ""});
  links.Closed(link, 4007, "");
  Run();
  EXPECT_EQ(News(), "No such room");
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kOutside);
}

TEST_F(NetworkPanelTest, AFrameTheGameCannotReadClosesTheLinkWithWords) {
  SetServer("r.example:7405");
  Click(NetworkPanel::kHostItem);
  ScriptedLinks::Link& link = links.last();
  links.Opened(link);
  links.ArrivesBytes(link, {0x63, 0x01});
  Run();
  EXPECT_EQ(link.close_code, 1002);
  EXPECT_TRUE(link.destroyed);
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kOutside);
  EXPECT_NE(News().find("The server sent a message this game cannot read"), std::string::npos)
      << News();
}

TEST_F(NetworkPanelTest, ABackendThatCannotGoOnlineSaysSo) {
  SetServer("r.example:7405");
  links.refuse = true;
  Click(NetworkPanel::kHostItem);
  EXPECT_EQ(News(), "Cannot go online: scripted refusal");
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kOutside);
}

TEST_F(NetworkPanelTest, LeaveRoomWhileConnectingClosesTheLinkAndNothingIsHeardAfter) {
  SetServer("r.example:7405");
  Click(NetworkPanel::kHostItem);
  ScriptedLinks::Link& link = links.last();
  Click(NetworkPanel::kLeaveItem);
  EXPECT_EQ(link.close_code, 1000);
  EXPECT_EQ(News(), "Left the room");
  // The relay's answers to a connection left are not heard.
  links.Opened(link);
  links.Arrives(link, StateOf("KXTM", 0));
  links.Closed(link, 1000, "left");
  Run();
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(panel().Code.Text(), "");
  EXPECT_TRUE(link.destroyed);
  EXPECT_EQ(News(), "Left the room");
}

// Where the game hands out invitations (the page), a room it hosts on the page's relay keeps the
// panel up over the room's prompt with "Copy invite link", which hands out the room's code,
// until Esc leads to the room, whose prompt then has the keys.
TEST_F(NetworkPanelTest, AHostThatCanInviteKeepsThePanelOverItsRoomUntilBack) {
  std::vector<std::string> invited;
  panel().invite = [&invited](const net::RoomCode& code) { invited.push_back(net::ToString(code)); };
  entrance().default_server = ServerAddress{"r.example", 7405};
  panel().Refresh();
  EXPECT_FALSE(panel().items.ItemShown(NetworkPanel::kInviteItem));
  Click(NetworkPanel::kHostItem);
  ScriptedLinks::Link& link = links.last();
  links.Opened(link);
  EXPECT_FALSE(panel().items.ItemShown(NetworkPanel::kInviteItem)) << "not in the room yet";
  links.Arrives(link, StateOf("KXTM", 0));
  Run();
  ASSERT_TRUE(h.program.online_room.InRoom());
  EXPECT_TRUE(h.program.form3.window.Visible()) << "the room's prompt, under the panel";
  EXPECT_EQ(h.program.screen.Focus(), &panel().window);
  EXPECT_TRUE(panel().items.ItemShown(NetworkPanel::kInviteItem));
  EXPECT_EQ(panel().items.Item(NetworkPanel::kBackItem).label.Text(), "Back to Room");
  for (const toolkit::Label* line : panel().news)
    EXPECT_FALSE(line->Visible()) << "the invite stands where the news lines do";

  // A guest comes: the room's board changes under the panel, which keeps the keys.
  net::RoomState two = StateOf("KXTM", 0);
  two.seats.push_back({2, 1, true, false});
  links.Arrives(link, two);
  Run();
  EXPECT_EQ(h.program.screen.Focus(), &panel().window);

  Click(NetworkPanel::kInviteItem);
  h.ChooseByKeys(panel().items, NetworkPanel::kInviteItem);
  EXPECT_EQ(invited, (std::vector<std::string>{"KXTM", "KXTM"}));

  // Esc: to the room, whose prompt takes Space.
  h.KeyPress(kEsc);
  EXPECT_FALSE(panel().window.Visible());
  EXPECT_FALSE(h.form4().window.Visible());
  link.sent.clear();
  h.KeyPress(' ');
  Run();
  EXPECT_TRUE(std::any_of(link.sent.begin(), link.sent.end(),
                          [](const net::Message& m) { return std::holds_alternative<net::Ready>(m); }))
      << "Space at the room's prompt says ready";
  EXPECT_EQ(entrance().phase(), shell::RoomEntrance::Phase::kInRoom);
}

// With no invitation to hand out the panel makes way for the room's prompt as soon as the room
// opens, with no "Copy invite link".
struct NoInviteCase {
  const char* name;
  bool can_invite;    // the page's
  bool host;          // else join
  const char* server;  // set in the settings; empty: the page's relay
};

class NoInvite : public NetworkPanelTest, public ::testing::WithParamInterface<NoInviteCase> {};

TEST_P(NoInvite, ThePanelMakesWayForTheRoom) {
  const NoInviteCase& c = GetParam();
  if (c.can_invite) panel().invite = [](const net::RoomCode&) {};
  entrance().default_server = ServerAddress{"r.example", 7405};
  SetServer(c.server);
  if (c.host) {
    Click(NetworkPanel::kHostItem);
  } else {
    Click(NetworkPanel::kJoinItem);
    Type("KXTM");
    h.KeyPress(kEnter);
  }
  ASSERT_EQ(links.count(), 1u);
  ScriptedLinks::Link& link = links.last();
  links.Opened(link);
  links.Arrives(link, StateOf("KXTM", c.host ? 0 : 1));
  Run();
  ASSERT_TRUE(h.program.online_room.InRoom());
  EXPECT_FALSE(panel().window.Visible());
  EXPECT_FALSE(panel().items.ItemShown(NetworkPanel::kInviteItem));
  const toolkit::Window* focus = h.program.screen.Focus();
  EXPECT_TRUE(focus == &h.program.form3.window || focus == &h.program.room_board.window)
      << "the room's prompt and board have the keys";
}

INSTANTIATE_TEST_SUITE_P(
    NetworkPanel, NoInvite,
    ::testing::Values(NoInviteCase{"HostingWhereNoneAreHandedOut", false, true, ""},
                      NoInviteCase{"Joining", true, false, ""},
                      // The page's links lead to its own relay, not to this one.
                      NoInviteCase{"HostingOnAnotherServer", true, true, "elsewhere.example:7405"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page opened on a room: the startup ends on the network panel, connecting to the room on the
// page's relay; one whose link cannot be gone into says why there, and the menus go on from it.
TEST(PageRoomAtStartup, JoinsTheRoomOrSaysWhyNot) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused" : "joined");
    testing_support::HeadlessProgram h;
    ScriptedLinks links{h.backend};
    if (refused) {
      h.program.online_refused_on_start = "The link's room code 'AB' is not 4 letters of X";
    } else {
      h.program.online_on_start =
          shell::OnlineStart{shell::OnlineStart::Kind::kJoin, {"play.example.org", 443},
                             *net::ParseRoomCode("KXTM")};
    }
    ASSERT_TRUE(h.program.Start());
    for (int ms = 0; ms < 10000 && !h.program.network_panel.window.Visible(); ms += 10) h.Run(10);
    ASSERT_TRUE(h.program.network_panel.window.Visible());
    EXPECT_FALSE(h.program.form2.window.Visible());
    const std::string news = h.program.network_panel.news[0]->Text() + " " +
                             h.program.network_panel.news[1]->Text();
    if (!refused) {
      ASSERT_EQ(links.count(), 1u);
      EXPECT_EQ(links.last().host, "play.example.org");
      EXPECT_EQ(links.last().path, "/room/KXTM");
      EXPECT_EQ(news.find("Connecting to play.example.org:443"), 0u) << news;
      continue;
    }
    EXPECT_EQ(links.count(), 0u);
    EXPECT_EQ(news, "The link's room code 'AB' is not 4 letters of X") << news;
    EXPECT_TRUE(h.program.online_refused_on_start.empty());
    // Esc twice: the options menu, then the start menu.
    h.KeyPress(kEsc);
    EXPECT_TRUE(h.program.form4.window.Visible());
    h.KeyPress(kEsc);
    EXPECT_TRUE(h.program.form2.window.Visible());
  }
}

}  // namespace

namespace {

// The start menu's game choice says how many riders this machine brings to the room it hosts or
// joins from the panel: "Start SinglePlayer Game" one, "2 Player Game" two, and so on.
TEST(NetworkPanelRiders, TheStartMenusGameChoiceSaysHowManyRidersThisMachineBrings) {
  struct Case {
    const char* name;
    int multiplayer_item;  // 0: "Start SinglePlayer Game"
    uint8_t riders;
  };
  const Case cases[] = {
      {"no game chosen yet", -1, 1},
      {"single player", 0, 1},
      {"2 Player Game", Form5::kTwoPlayerItem, 2},
      {"3 Player Game", Form5::kThreePlayerItem, 3},
      {"4 Player Game", Form5::kFourPlayerItem, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedProgram h;
    ScriptedLinks links{h.backend};
    h.program.settings.ServerAddress = "relay.example.org:7500";
    if (c.multiplayer_item == 0) {
      h.ClickItem(h.form2().items, Form2::kSinglePlayerItem);
    } else if (c.multiplayer_item > 0) {
      h.ClickItem(h.form2().items, Form2::kMultiPlayerItem);
      h.ClickItem(h.form5().items, c.multiplayer_item);
    }
    if (c.multiplayer_item >= 0) {
      ASSERT_TRUE(h.program.form3.window.Visible()) << "the prompt of the game chosen";
      h.KeyPress(kEsc);
    }
    ASSERT_TRUE(h.form2().window.Visible());
    h.ClickItem(h.form2().items, Form2::kOptionsItem);
    h.ClickItem(h.form4().items, Form4::kNetworkItem);
    h.ClickItem(h.program.network_panel.items, NetworkPanel::kHostItem);
    ASSERT_EQ(links.count(), 1u);
    links.Opened(links.at(0));
    h.Run(0);
    ASSERT_GE(links.at(0).sent.size(), 2u);
    EXPECT_EQ(links.at(0).sent[1], net::Message(net::CreateRoom{c.riders}));
    h.ClickItem(h.program.network_panel.items, NetworkPanel::kJoinItem);
    for (char key : std::string("KXTM")) h.KeyPress(key);
    h.KeyPress(kEnter);
    ASSERT_EQ(links.count(), 2u);
    links.Opened(links.at(1));
    h.Run(0);
    ASSERT_GE(links.at(1).sent.size(), 2u);
    EXPECT_EQ(links.at(1).sent[1], net::Message(net::JoinRoom{*net::ParseRoomCode("KXTM"), c.riders}));
  }
}

}  // namespace
