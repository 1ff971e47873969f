#pragma once
#include <optional>
#include <vector>

#include "config/cfg_file.h"
#include "config/form6.h"
#include "config/form7.h"
#include "config/form8.h"
#include "config/settings_file_note.h"
#include "model/settings.h"
#include "game/computer_riders.h"
#include "game/form1.h"
#include "game/form3.h"
#include "game/online_connection.h"
#include "game/online_room.h"
#include "game/pad_marks.h"
#include "game/replay_mark.h"
#include "game/room_board.h"
#include "model/player.h"
#include "game/rider_seats.h"
#include "game/round_cycle.h"
#include "game/round_log.h"
#include "game/round_watch.h"
#include "input/key_table.h"
#include "input/gamepads.h"
#include "input/keyboards.h"
#include "menus/title_note.h"
#include "toolkit/backend.h"
#include "toolkit/event_loop.h"
#include "toolkit/screen.h"
#include "toolkit/timer.h"
#include "shell/form2.h"
#include "shell/form4.h"
#include "shell/form5.h"
#include "shell/network_panel.h"
#include "shell/online_start.h"
#include "shell/room_entrance.h"
#include "shell/replay_shelf.h"
#include "shell/sound_channels.h"

// The one program object: it owns every window, the players, the settings, the key table, the
// sound channels and the loop. Nothing of the game is global; a test builds a fresh Program over
// the headless backend, drives it and throws it away.
//
// The members are built in the order they are declared, and that order is the wiring: what a
// member is handed must be declared above it, except the panels a panel leads to, which it only
// keeps a reference to until a player asks to go there.
class Program {
 public:
  explicit Program(toolkit::Backend& backend);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The Load event of the game window: the whole startup sequence. False when the display cannot
  // be opened (the error has been reported).
  bool Start();
  // Runs the event loop until the program ends.
  void Run() { loop.Run(); }
  // Runs the program for ms milliseconds of the backend's clock (tests, headless).
  void RunFor(uint64_t ms) { loop.RunUntil(backend.NowMs() + ms); }
  bool Ended() const { return ended_; }

  // The Unload event of the game window: the display back, the keyboards released, the end.
  void Shutdown();

  toolkit::Backend& backend;
  toolkit::TimerQueue timers;
  toolkit::Screen screen;
  toolkit::EventLoop loop;

  GameSettings settings;
  KeyMod::KeyTable KeyTable;
  RoundModel round;
  // vandrel.cfg: the startup sequence finds where it lives and loads it; until then (and so in
  // building the Program) nothing touches the disk and a save writes nothing.
  CfgFileMod::ConfigFile config_file;

  // The fourteen sound channels, in mixer-channel order.
  std::vector<toolkit::SoundChannel> channels;
  toolkit::SoundChannel& StartupChannel() { return channels[shell::kStartupChannel.number]; }
  toolkit::SoundChannel& LoopChannel() { return channels[shell::kLoopChannel.number]; }
  toolkit::SoundChannel& DerezChannel() { return channels[shell::kDerezChannel.number]; }
  toolkit::SoundChannel& TurnChannel(int player) {
    return channels[shell::TurnChannelSlot(player).number];
  }
  toolkit::SoundChannel& PanelChannel(int form) {
    return channels[shell::PanelChannelSlot(form).number];
  }

  DIModule::Keyboards keyboards;
  DIModule::Gamepads gamepads;
  // The brains of the players who ride by computer, and what choosing a game does with them.
  // Both keep only a reference to the game window until a round or a choice needs it.
  ComputerRiders computer_riders;
  GameChooser game_chooser;

  // The windows, in the order of their numbers. Form1 must come first: the first window made is
  // the game window, below every panel. The panels after it need no particular order among
  // themselves; number order keeps their timers' ties (creation order) easy to predict.
  Form1 form1;
  Form2 form2;  // the start menu
  Form3 form3;  // the round's countdown prompt
  Form4 form4;  // the options menu
  Form5 form5;  // the multiplayer menu
  Form6 form6;  // the control options: whose keys
  Form7 form7;  // one player's keys
  Form8 form8;  // speed and A.I.
  // Online: the connection to a relay, the way into a room, and the panel that offers it.
  OnlineConnection online_connection;
  shell::RoomEntrance room_entrance;
  NetworkPanel network_panel;
  // Runner, the crash timers, Warten and the abort spot of the game window.
  RoundCycle round_cycle;
  // A mark on the side panel for each seat with a pad.
  PadMarks pad_marks;
  // A settings file that could not be read or was damaged, told over the title until a press.
  SettingsFileNote settings_note;
  // A round's replay that could not be kept, told over the title until a press.
  menus::TitleNote replay_note;
  // Watching a round again: the mark on the side panel, and the watching itself.
  ReplayMark replay_mark;
  RoundWatch round_watch;
  // Online: the room below the prompt, what the panel says of it, and this machine in the room.
  RoomBoard room_board;
  menus::TitleNote online_note;
  OnlineRoom online_room;
  // Where each finished round's replay is kept; none (the tests' default) keeps nothing. The app
  // sets it before Start.
  shell::ReplayShelf* replay_shelf = nullptr;
  // A round to watch when the startup is over, instead of the start menu, which shows after it
  // (a replay file the game was opened on). The app sets it before Start.
  std::optional<RoundLog> replay_on_start;
  // Online from the command line: a server address to keep (--server), and a room to host, join
  // or watch when the startup is over, on the network panel. The app sets them before Start.
  std::optional<std::string> server_argument;
  std::optional<shell::OnlineStart> online_on_start;
  // Why the room the game was opened on cannot be gone into (a page's link with a bad code): told
  // on the network panel when the startup is over, instead of going online. The app sets it.
  std::string online_refused_on_start;

 private:
  bool ended_ = false;
};
