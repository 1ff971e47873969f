/*
 * Builds the whole program: the constructor's initializer list makes every member in declaration
 * order, and its body wires the callbacks that tie them together. The online path runs from the
 * loop's link activity into the connection, through room_entrance, and on to online_room by way of
 * the session handlers; each change in the entrance refreshes the network panel. Shutdown runs at
 * most once and ends the loop.
 */
#include "shell/program.h"

#include <iostream>

#include "shell/round_keeping.h"
#include "shell/startup.h"

namespace {

// The channel accessors index this vector by a slot's number, so position n must hold the slot
// numbered n, which holds when kSoundChannels lists slots in number order.
std::vector<toolkit::SoundChannel> MakeChannels(toolkit::Backend& backend) {
  std::vector<toolkit::SoundChannel> channels;
  channels.reserve(shell::kSoundChannels.size());
  for (const shell::ChannelSlot& slot : shell::kSoundChannels)
    channels.emplace_back(backend.Audio(), backend.ProgramFolder(), slot.number, slot.mode);
  return channels;
}

}  // namespace

// The initializer list is written in declaration order. A member may be handed one declared below
// it (computer_riders and game_chooser get form1, form2 gets form3 to form5, form4 gets
// network_panel) only because it keeps a reference to it. The network panel plays on
// PanelChannel(4), the options menu's channel; the four turn channels go both to the steering and
// to the round cycle.
Program::Program(toolkit::Backend& backend_in)
    : backend(backend_in),
      timers(backend),
      screen(timers, backend.Text()),
      loop(backend, screen, timers),
      config_file(std::cerr),
      channels(MakeChannels(backend)),
      computer_riders(form1, round),
      game_chooser(settings, round, computer_riders, form1),
      form1(screen, StartupChannel()),
      form2(screen, backend, PanelChannel(2), game_chooser, form1, form3, form4, form5),
      form3(screen, PanelChannel(3), form1, round, settings, form2.window),
      form4(screen, PanelChannel(4), settings, form2, form6, form8, network_panel),
      form5(screen, PanelChannel(5), game_chooser, form2, form3),
      form6(screen, PanelChannel(6), form4.window, form7),
      form7(screen, PanelChannel(7), settings, KeyTable, keyboards, config_file, form6),
      form8(screen, PanelChannel(8), settings, config_file, form4.window),
      online_connection(backend),
      room_entrance(online_connection, settings),
      network_panel(screen, PanelChannel(4), settings, room_entrance, form1, form4.window,
                    game_chooser),
      round_cycle(form1, form3, round,
                  RoundStep(round, form1,
                            DIModule::Steering{keyboards,
                                               KeyTable,
                                               settings,
                                               form1.Runner,
                                               round,
                                               {&TurnChannel(1), &TurnChannel(2), &TurnChannel(3),
                                                &TurnChannel(4)},
                                               gamepads},
                            computer_riders, LoopChannel(), DerezChannel()),
                  form2.window,
                  {&TurnChannel(1), &TurnChannel(2), &TurnChannel(3), &TurnChannel(4)}),
      pad_marks(form1, gamepads),
      settings_note(form1.Label5),
      replay_note(form1.Label5),
      replay_mark(screen),
      round_watch({round, form1, round_cycle, computer_riders}, form3, replay_mark),
      room_board(screen),
      online_note(form1.Label5),
      online_room({{round, form1, round_cycle, computer_riders},
                   {round_cycle.step.steering(), backend, DerezChannel()},
                   form3,
                   form2.window,
                   settings,
                   room_board,
                   online_note}) {
  // Both this handler and a direct call can reach Shutdown; the ended_ guard keeps it to once.
  form1.window.on_unload = [this] { Shutdown(); };
  // The startup sequence's last step: the start menu once the startup sound is over.
  form1.ST_Start.on_tick = [this] { shell::StartupTick(*this); };
  // The finished round is kept first, then the online room is told the round is over.
  round_cycle.on_round_over = [this] {
    shell::KeepFinishedRound(*this);
    online_room.AfterRound();
  };
  // The connection's listener callbacks, and so the room entrance's Heard and Closed, run only
  // from inside this poll.
  loop.on_link_activity = [this] { online_connection.Poll(); };
  // In order: enter, receive, closed, leave. With enter set, online_room sends the room's entry
  // instead of SendEntry.
  room_entrance.session = {
      [this](const shell::RoomRequest& request, const OnlineConnection::SendFn& send) {
        online_room.Enter(request, send);
      },
      [this](const net::Message& message) { online_room.Receive(message); },
      [this](const std::string& why) { online_room.LinkClosed(why); },
      [this] { online_room.Leave(); }};
  // The panel is redrawn on every phase, code or status change of the entrance.
  room_entrance.on_change = [this] { network_panel.Refresh(); };
}

bool Program::Start() { return shell::Startup(*this); }

void Program::Shutdown() {
  // Ended is set only after shell::Shutdown returns, and the loop is told to quit last.
  if (ended_) return;
  shell::Shutdown(*this);
  ended_ = true;
  loop.Quit();
}
