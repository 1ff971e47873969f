#pragma once
#include <cstdint>

namespace ai {

// The game's Direction codes: 1 right, 2 down, 3 left, 4 up.
enum Heading : uint8_t { kRight = 1, kDown = 2, kLeft = 3, kUp = 4 };

inline constexpr int kDx[5] = {0, 1, 0, -1, 0};
inline constexpr int kDy[5] = {0, 0, 1, 0, -1};

constexpr bool IsHeading(uint8_t d) { return d >= kRight && d <= kUp; }
// Turning left and right as the rider sees it on screen (y grows downwards).
constexpr uint8_t TurnLeft(uint8_t d) { return static_cast<uint8_t>(d == kRight ? kUp : d - 1); }
constexpr uint8_t TurnRight(uint8_t d) { return static_cast<uint8_t>(d == kUp ? kRight : d + 1); }
constexpr uint8_t Reverse(uint8_t d) { return TurnRight(TurnRight(d)); }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

constexpr Point Step(Point p, uint8_t d) { return {p.x + kDx[d], p.y + kDy[d]}; }
constexpr int Manhattan(Point a, Point b) {
  return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}

}  // namespace ai
