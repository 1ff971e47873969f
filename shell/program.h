#pragma once
#include <memory>
#include <vector>

#include "config/settings.h"
#include "game/form1.h"
#include "game/player.h"
#include "input/key_table.h"
#include "platform/backend.h"
#include "platform/event_loop.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "shell/sound_channel.h"

// The one program object: it owns every window, the players, the settings, the key table, the
// sound channels and the loop. Nothing of the game is global; a test builds a fresh Program over
// the headless backend, drives it and throws it away.
class Program {
 public:
  explicit Program(platform::Backend& backend);
  ~Program();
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

  platform::Backend& backend;
  platform::TimerQueue timers;
  platform::Screen screen;
  platform::EventLoop loop;

  GameSettings settings;
  KeyMod::KeyTable KeyTable;
  RoundModel round;

  // The fourteen sound channels, in mixer-channel order.
  std::vector<shell::SoundChannel> channels;
  shell::SoundChannel& StartupChannel() { return channels[shell::kStartupChannel.number]; }
  shell::SoundChannel& LoopChannel() { return channels[shell::kLoopChannel.number]; }
  shell::SoundChannel& DerezChannel() { return channels[shell::kDerezChannel.number]; }
  shell::SoundChannel& TurnChannel(int player) {
    return channels[shell::TurnChannelSlot(player).number];
  }
  shell::SoundChannel& PanelChannel(int form) {
    return channels[shell::PanelChannelSlot(form).number];
  }

  std::unique_ptr<Form1> form1;

 private:
  bool ended_ = false;
};
