#pragma once
#include <cstdint>
#include <string>

#include "game/arena_field.h"
#include "model/player.h"

// A stable hash of a round's state, the same on every machine and in the browser: the arena's
// pixels, every player's place, Direction, crash state and score, and the step count. The words
// hashed and their order are given in docs/replay-format.md.
uint64_t RoundHash(const RoundModel& round, const ArenaField& arena);

// A hash as 16 hex digits.
std::string HashText(uint64_t hash);
