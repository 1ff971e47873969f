#pragma once
#include "game/arena_field.h"
#include "model/player.h"
#include "toolkit/timer.h"

// One frame of a player's crash animation: the Timer event of DeadPA to DeadPD. A white ring
// grows by 2 px a frame from the crash point up to 20 px; black circles behind it wipe the
// previous ring, so a crash leaves black circles cut through whatever lay there, never a ring.
// The last frame turns the player's crash timer off and sets CrashRadius back to 0.
void AnimateCrash(Player& player, ArenaField& arena, toolkit::Timer& crash_timer);
