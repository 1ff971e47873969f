#pragma once
#include <array>
#include <string_view>

// The ten sound effects beside the game, by file name. The game, the synthesiser, the install
// rule and the tests all take the names from here (CMake reads the quoted names of this file),
// so a misspelt sound is a compile error instead of a silent play.
namespace sounds {

inline constexpr std::string_view kStartup = "STARTUP.WAV";    // the start, before the menu
inline constexpr std::string_view kLoop = "LOOP.WAV";          // the engines, all round long
inline constexpr std::string_view kDerez = "DEREZ.WAV";        // a crash
inline constexpr std::string_view kTurn = "TURN.WAV";          // a player turns
inline constexpr std::string_view kSelect = "SELECT.WAV";      // the pointer meets a menu item
inline constexpr std::string_view kMatchStart = "MSTART.WAV";  // a game is chosen
inline constexpr std::string_view kConfig = "CONFIG.WAV";      // a panel opens, a setting is saved
inline constexpr std::string_view kBack = "BACK.WAV";          // back to the panel before
inline constexpr std::string_view kExit = "EXIT.WAV";          // "Terminate Game"
inline constexpr std::string_view kSetup = "SETUP.WAV";        // the countdown's "GO"

inline constexpr std::array<std::string_view, 10> kAll = {
    kStartup, kLoop, kDerez, kTurn, kSelect, kMatchStart, kConfig, kBack, kExit, kSetup};

}  // namespace sounds
