#pragma once
#include <functional>

#include "toolkit/window.h"
#include "shell/online_start.h"
#include "shell/room_entrance.h"
#include "shell/sound_channels.h"

class Program;

// Startup and shutdown of the whole program, and where the panels stand.
namespace shell {

// Every panel is centred on this point of the game window, in pixels.
inline constexpr int kPanelCentreX = 327;
inline constexpr int kPanelCentreY = 300;

// The Load event of the game window: the display, the keyboards, the panels placed, the settings
// loaded, the key table built, the round and the arena reset, and the startup sound, whose end
// ST_Start waits for before it shows the start menu. False when the display cannot be opened:
// the error has then been told to the player and nothing else has started.
bool Startup(Program& program);

// The Unload event of the game window: the display given back and the keyboards released.
void Shutdown(Program& program);

// The Timer event of ST_Start: the start menu appears once the startup sound is over (or the
// network panel, going online as the command line asked).
void StartupTick(Program& program);

// Hosts, joins or watches as the command line asked.
void StartOnline(RoomEntrance& entrance, const OnlineStart& start);

// Centres a panel on (327, 300). A half pixel (an odd width or height) is rounded towards the
// right and bottom, the same integer division for every panel: the 309 x 45 prompt lands at
// left 173, top 278.
void PlacePanel(toolkit::Window& panel);

}  // namespace shell
