#pragma once
#include <array>
#include <cstdint>

#include "toolkit/color.h"

// Direction codes: the way a player travels.
enum Direction : uint8_t { kRight = 1, kDown = 2, kLeft = 3, kUp = 4 };

enum GameModeValue : uint8_t { kNoGame = 0, SinglePlayer = 1, MultiPlayer = 2 };

// What never changes about player 1 to 4.
struct PlayerLook {
  toolkit::Color color;  // trail, pad and side-panel text
  int16_t start_x, start_y;
  uint8_t start_direction;
  int pad_x1, pad_y1, pad_x2, pad_y2;  // StartPad corners, both included
};

// The four players start near the corners and all head the same way round, anticlockwise on
// screen; a player who never turns meets the next player's pad.
inline constexpr std::array<PlayerLook, 4> kPlayerLooks{{
    {0x0000FF00, 24, 547, kRight, 10, 543, 23, 550},   // green
    {0x008080FF, 618, 14, kLeft, 619, 10, 632, 17},    // light red
    {0x00FF8080, 14, 24, kDown, 10, 10, 17, 23},       // light blue
    {0x0080FFFF, 629, 536, kUp, 625, 537, 632, 550},   // light yellow
}};

// The look of player 1 to 4.
constexpr const PlayerLook& LookOf(int player) { return kPlayerLooks[player - 1]; }

// One player's state in the round model.
struct Player {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t Direction = 0;
  bool Alive = false;
  int16_t CrashRadius = 0;  // px, 0 while no crash animation runs
  int16_t Score = 0;        // rounds won since the program started; stops at 32767
};

// The round model that is program-wide: the four players and the game chosen.
struct RoundModel {
  std::array<Player, 4> players;
  uint8_t PlayerCount = 0;  // 1 to 4; 0 until the first game is chosen
  uint8_t GameMode = kNoGame;
  bool LoopStarted = false;  // the loop sound was started for the current round
  // Steps of the current round so far: 0 before its first, n during its n-th. The round keys
  // off this, never off the loop sound, whatever stops that sound.
  uint32_t Steps = 0;
  // Players 1 to KeyboardRiders ride at the keyboard; the others in the game ride by computer.
  uint8_t KeyboardRiders = 4;

  bool ByComputer(int player) const { return player > KeyboardRiders && player <= PlayerCount; }

  Player& PlayerOf(int player) { return players[player - 1]; }
  const Player& PlayerOf(int player) const { return players[player - 1]; }
};
