#pragma once
#include <array>
#include <cassert>
#include <cstdint>
#include <string>

#include "model/key_map.h"

// Round speed in milliseconds per round step: the range of the speed panel's scroll bar.
inline constexpr int16_t kMinSpeedInterval = 5;
inline constexpr int16_t kMaxSpeedInterval = 20;
inline constexpr int16_t kDefaultSpeedInterval = 12;
// A.I. level: how well the computer riders ride, 1 smart to 5 dump.
inline constexpr uint8_t kMinAiLevel = 1;
inline constexpr uint8_t kMaxAiLevel = 5;
inline constexpr uint8_t kDefaultAiLevel = 3;
// Computer riders joining every game chosen from the menus; 0, the default, leaves play as it was.
inline constexpr uint8_t kMaxComputerRiders = 3;

// The settings kept in vandrel.cfg. The Program owns the one live copy: play and the panels use
// it, and the file follows only when the user saves.
struct GameSettings {
  int16_t SpeedInterval = kDefaultSpeedInterval;  // ms per round step
  uint8_t AiLevel = kDefaultAiLevel;
  uint8_t ComputerRiders = 0;  // 0 to 3
  // The relay that online games go through, HOST:PORT; empty: none, and a desktop game that
  // hosts runs its own.
  std::string ServerAddress;
  // There are always four key maps, whatever the number of players in a game.
  std::array<KeyMod::KeyMap, KeyMod::kKeyMapCount> key_maps = KeyMod::kDefaultKeyMaps;

  // The key map of player 1 to 4.
  KeyMod::KeyMap& KeysOf(int player) {
    assert(player >= 1 && player <= KeyMod::kKeyMapCount);
    return key_maps[player - 1];
  }
  const KeyMod::KeyMap& KeysOf(int player) const {
    assert(player >= 1 && player <= KeyMod::kKeyMapCount);
    return key_maps[player - 1];
  }

  friend bool operator==(const GameSettings&, const GameSettings&) = default;
};
