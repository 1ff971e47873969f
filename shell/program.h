#pragma once
#include <memory>
#include <vector>

#include "config/settings.h"
#include "game/form1.h"
#include "game/form3.h"
#include "game/player.h"
#include "game/round_cycle.h"
#include "input/key_table.h"
#include "input/keyboards.h"
#include "platform/backend.h"
#include "platform/event_loop.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "shell/sound_channels.h"

class Form2;
class Form4;
class Form5;
class Form6;
class Form7;
class Form8;
namespace CfgFileMod {
class ConfigFile;
}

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
  std::vector<platform::SoundChannel> channels;
  platform::SoundChannel& StartupChannel() { return channels[shell::kStartupChannel.number]; }
  platform::SoundChannel& LoopChannel() { return channels[shell::kLoopChannel.number]; }
  platform::SoundChannel& DerezChannel() { return channels[shell::kDerezChannel.number]; }
  platform::SoundChannel& TurnChannel(int player) {
    return channels[shell::TurnChannelSlot(player).number];
  }
  platform::SoundChannel& PanelChannel(int form) {
    return channels[shell::PanelChannelSlot(form).number];
  }

  DIModule::Keyboards keyboards;

  std::unique_ptr<Form1> form1;
  std::unique_ptr<Form3> form3;
  // Runner, the crash timers, Warten and the abort spot of the game window.
  std::unique_ptr<RoundCycle> round_cycle;
  // The menus and the settings panels, created hidden with the game window.
  std::unique_ptr<Form2> form2;
  std::unique_ptr<Form4> form4;
  std::unique_ptr<Form5> form5;
  std::unique_ptr<Form6> form6;
  std::unique_ptr<Form7> form7;
  std::unique_ptr<Form8> form8;
  // vandrel.cfg, located and loaded by the startup sequence.
  std::unique_ptr<CfgFileMod::ConfigFile> config_file;

 private:
  bool ended_ = false;
};
