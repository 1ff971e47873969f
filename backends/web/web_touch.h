#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/keyboard.h"

struct EmscriptenTouchEvent;

namespace toolkit::web {

class WebInput;

// What a touch on the picture does now, as the program says (TouchPlanner).
struct TouchPlan {
  enum class Mode {
    kPoint,  // menus: a touch points as the mouse does, and its release clicks
    kTap,    // the prompt: a tap is Space
    kSteer,  // a round: swipes steer
  };
  Mode mode = Mode::kPoint;
  // kSteer: the picture in 1, 2 or 4 zones (whole; left and right halves; the quarters, top-left,
  // top-right, bottom-left, bottom-right), and in each the key codes of its rider's Up, Down,
  // Left and Right slots, with the rider's colour (0x00BBGGRR) for the zone's outline; -1 where
  // no rider swipes.
  int zones = 1;
  std::array<std::array<uint8_t, 4>, 4> keys{};
  std::array<int32_t, 4> colours{-1, -1, -1, -1};

  bool operator==(const TouchPlan&) const = default;
};
using TouchPlanner = std::function<TouchPlan()>;

// Fingers on the page's canvas. In a round a swipe, once past kSwipeCssPx, holds its zone's
// rider's slot key for the way it went, until the finger lifts or swipes another way: the key is
// held as a key on the keyboard is, so steering reads it on the same path. On the menus a touch
// points and clicks; at the prompt a tap is Space; the page's back button (#back) is Esc. The
// browser's own use of a touch on the canvas (scrolling, zooming, reloading) is prevented.
class WebTouch {
 public:
  static constexpr double kSwipeCssPx = 12;
  enum Slot { kUp, kDown, kLeft, kRight };

  explicit WebTouch(WebInput& input) : input_(input) {}
  WebTouch(const WebTouch&) = delete;
  WebTouch& operator=(const WebTouch&) = delete;
  ~WebTouch() { Stop(); }

  void Start();
  void Stop();
  void SetPlanner(TouchPlanner planner) { planner_ = std::move(planner); }

  // The keys fingers hold, added to state.
  void AddHeld(KeyboardState& state) const;
  // Lets every finger's key go (the page lost the focus).
  void LetGo();
  // Shows the zones' outlines when the plan's zones changed (a round began or ended).
  void Refresh();

  // The handlers, as the page's events call them.
  bool OnTouch(int type, const EmscriptenTouchEvent& e);
  void OnBack();

  // Which zone of `zones` the screen pixel (x, y) lies in.
  static int ZoneAt(int zones, int x, int y);
  // The way a finger went, once it went far enough: kUp to kRight, or -1.
  static int SwipeOf(double dx, double dy, double min_css_px);

 private:
  struct Finger {
    long id = 0;
    TouchPlan::Mode mode = TouchPlan::Mode::kPoint;
    double anchor_x = 0, anchor_y = 0;  // where the finger's last swipe was judged from, CSS px
    double start_x = 0, start_y = 0;
    std::array<uint8_t, 4> keys{};
    uint8_t held = 0;  // the key code it holds, 0 for none
    bool moved = false;
  };
  TouchPlan Plan() const { return planner_ ? planner_() : TouchPlan{}; }
  void Hold(Finger& f, uint8_t code);
  void Ended(Finger& f);

  WebInput& input_;
  TouchPlanner planner_;
  bool started_ = false;
  std::vector<Finger> fingers_;
  std::array<uint8_t, 256> held_count_{};
  long pointer_ = -1;  // the finger that points, on the menus
  TouchPlan shown_;     // the zones last outlined
};

}  // namespace toolkit::web
