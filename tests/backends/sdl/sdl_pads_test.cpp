// Pads through the real SDL backend, with SDL's virtual joysticks standing in for the hardware,
// on the "dummy" video and audio drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/module2.h"
#include "input/key_table.h"
#include "input/steering.h"
#include "backends/sdl/pad_translator.h"
#include "backends/sdl/sdl_backend.h"
#include "shell/program.h"

namespace {

using toolkit::InputEvent;
using toolkit::Nav;
using toolkit::NavBit;
using toolkit::PadButton;
using toolkit::PadSeats;

// Points SDL at a driver for one test and puts the old setting back afterwards.
class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A pad SDL believes in: every button and axis of a game controller, in SDL's own order, so its
// buttons and axes are numbered as SDL_GameControllerButton and SDL_GameControllerAxis.
class VirtualPad {
 public:
  // rumbles: counts the rumbles asked of it; nullptr makes a pad without motors.
  explicit VirtualPad(int* rumbles = nullptr) : rumbles_(rumbles) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    if (rumbles_ != nullptr) {
      desc.userdata = rumbles_;
      desc.Rumble = [](void* userdata, Uint16, Uint16) {
        ++*static_cast<int*>(userdata);
        return 0;
      };
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Press(SDL_GameControllerButton b, bool down = true) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  void Release(SDL_GameControllerButton b) { Press(b, false); }
  void Stick(int16_t x, int16_t y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int* rumbles_;
  SDL_Joystick* joystick_ = nullptr;
};

std::string Describe(const InputEvent& ev) {
  static const char* kNavs[] = {"Up", "Down", "Left", "Right"};
  static const char* kButtons[] = {"A", "B", "Start", "Back", "X"};
  switch (ev.type) {
    case InputEvent::Type::Navigate:
      return std::string("navigate ") + kNavs[static_cast<int>(ev.nav)];
    case InputEvent::Type::PadButton:
      return std::string(kButtons[static_cast<int>(ev.button)]) + " seat " +
             std::to_string(ev.seat);
    case InputEvent::Type::PadsChanged:
      return "pads changed";
    default:
      return "other";
  }
}

// Which seats have a pad, as "1.3." for seats 1 and 3.
std::string Seated(const PadSeats& seats) {
  std::string s;
  for (int i = 0; i < toolkit::kPadSeats; ++i) s += seats[i].connected ? char('1' + i) : '.';
  return s;
}

class SdlPadsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(backend.SetupDisplay(&error)) << error;
    Pending();  // the window's own events
  }

  // What the backend makes of every SDL event waiting now.
  std::vector<std::string> Pending() {
    std::vector<std::string> out;
    while (std::optional<InputEvent> ev = backend.WaitEvent(backend.NowMs())) {
      out.push_back(Describe(*ev));
    }
    return out;
  }
  std::string Seats() {
    PadSeats seats;
    backend.ReadPads(seats);
    return Seated(seats);
  }
  uint8_t Held(int seat) {
    SDL_PumpEvents();
    PadSeats seats;
    backend.ReadPads(seats);
    return seats[seat - 1].held;
  }

  EnvSetting video{"SDL_VIDEODRIVER", "dummy"};
  EnvSetting audio{"SDL_AUDIODRIVER", "dummy"};
  // The dummy driver never gives the window the keyboard focus, and without it SDL leaves the
  // pads alone, as the game means it to while another program is in front.
  EnvSetting background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
  toolkit::sdl::SdlBackend backend;
};

using Events = std::vector<std::string>;

TEST_F(SdlPadsTest, PadsTakeSeatsInArrivalOrderAndLeavingFreesTheSeat) {
  EXPECT_EQ(Seats(), "....");
  EXPECT_EQ(Pending(), Events{});

  auto a = std::make_unique<VirtualPad>();
  EXPECT_EQ(Pending(), Events{"pads changed"});
  EXPECT_EQ(Seats(), "1...");
  auto b = std::make_unique<VirtualPad>();
  EXPECT_EQ(Pending(), Events{"pads changed"});
  EXPECT_EQ(Seats(), "12..");

  // The first leaves: its seat is free, the second keeps its own.
  a->Unplug();
  EXPECT_EQ(Pending(), Events{"pads changed"});
  EXPECT_EQ(Seats(), ".2..");
  b->Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Pending(), Events{"A seat 2"});

  // The next to come takes the free seat; then the seats fill up.
  VirtualPad c, d, e;
  EXPECT_EQ(Pending(), (Events{"pads changed", "pads changed", "pads changed"}));
  EXPECT_EQ(Seats(), "1234");
  c.Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Pending(), Events{"A seat 1"});
  e.Press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(Pending(), Events{"B seat 4"});

  // A fifth pad sits nowhere: nothing changes and its buttons mean nothing.
  VirtualPad fifth;
  EXPECT_EQ(Pending(), Events{});
  fifth.Press(SDL_CONTROLLER_BUTTON_A);
  fifth.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(Pending(), Events{});
  // A seat it did not take stays free for the next pad to come, and its leaving is nobody's.
  b->Unplug();
  EXPECT_EQ(Pending(), Events{"pads changed"});
  EXPECT_EQ(Seats(), "1.34");
  fifth.Unplug();
  EXPECT_EQ(Pending(), Events{});
  VirtualPad next;
  EXPECT_EQ(Pending(), Events{"pads changed"});
  EXPECT_EQ(Seats(), "1234");
}

TEST_F(SdlPadsTest, PadsAlreadyPluggedInAtStartAreSeated) {
  // The controllers start with the screen: a pad there before is announced by SDL then.
  backend.RestoreDisplay();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  {
    VirtualPad early;
    std::string error;
    ASSERT_TRUE(backend.SetupDisplay(&error)) << error;
    std::vector<std::string> events = Pending();
    std::erase(events, "other");  // the window's own events
    EXPECT_EQ(events, Events{"pads changed"});
    EXPECT_EQ(Seats(), "1...");
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(SdlPadsTest, DpadAndStickMakeTheHeldDirections) {
  VirtualPad pad;
  Pending();
  constexpr uint8_t kUp = NavBit(Nav::Up), kDown = NavBit(Nav::Down),
                    kLeft = NavBit(Nav::Left), kRight = NavBit(Nav::Right);
  struct Case {
    const char* what;
    std::initializer_list<SDL_GameControllerButton> dpad;
    int16_t x, y;
    uint8_t held;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"D-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, kLeft},
      {"D-pad up and right together",
       {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
       0,
       0,
       kUp | kRight},
      {"stick inside the dead zone", {}, -7000, 7000, 0},
      {"stick just past the dead zone", {}, 8001, 0, kRight},
      {"stick right", {}, 20000, 0, kRight},
      {"stick full down", {}, 0, 32767, kDown},
      {"stick up and a little right: the stronger axis", {}, 20000, -25000, kUp},
      {"stick left and a little down", {}, -30000, 12000, kLeft},
      {"stick full up-left corner", {}, -32768, -32768, kLeft},
      {"D-pad up and stick right", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 30000, 0, kUp | kRight},
      {"D-pad down and stick down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 30000, kDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_GameControllerButton b : c.dpad) pad.Press(b);
    pad.Stick(c.x, c.y);
    EXPECT_EQ(Held(1), c.held);
    for (SDL_GameControllerButton b : c.dpad) pad.Release(b);
    pad.Stick(0, 0);
    EXPECT_EQ(Held(1), 0);
    Pending();
  }
}

TEST_F(SdlPadsTest, ButtonsAndDpadBecomeTheGamesEvents) {
  VirtualPad first, second;
  Pending();
  const std::pair<SDL_GameControllerButton, const char*> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "A seat 2"},
      {SDL_CONTROLLER_BUTTON_B, "B seat 2"},
      {SDL_CONTROLLER_BUTTON_START, "Start seat 2"},
      {SDL_CONTROLLER_BUTTON_BACK, "Back seat 2"},
      {SDL_CONTROLLER_BUTTON_X, "X seat 2"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "navigate Up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "navigate Down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "navigate Left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "navigate Right"},
  };
  for (const auto& [button, expected] : cases) {
    SCOPED_TRACE(expected);
    second.Press(button);
    EXPECT_EQ(Pending(), Events{expected});
    // Holding on and letting go say nothing more.
    second.Release(button);
    EXPECT_EQ(Pending(), Events{});
  }
  // Buttons the game has no use for.
  second.Press(SDL_CONTROLLER_BUTTON_Y);
  second.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_EQ(Pending(), Events{});
}

TEST_F(SdlPadsTest, TheStickNavigatesOncePerPush) {
  VirtualPad pad;
  Pending();
  pad.Stick(5000, 0);
  EXPECT_EQ(Pending(), Events{}) << "inside the dead zone";
  pad.Stick(20000, 0);
  EXPECT_EQ(Pending(), Events{"navigate Right"});
  pad.Stick(32767, 3000);
  EXPECT_EQ(Pending(), Events{}) << "held further out the same way";
  pad.Stick(10000, 30000);
  EXPECT_EQ(Pending(), Events{"navigate Down"}) << "swung round to another direction";
  pad.Stick(0, 0);
  EXPECT_EQ(Pending(), Events{});
  pad.Stick(0, 30000);
  EXPECT_EQ(Pending(), Events{"navigate Down"}) << "let go and pushed again";
}

TEST_F(SdlPadsTest, RumblesThePadInTheSeatWhereItCan) {
  int first_rumbles = 0, third_rumbles = 0;
  VirtualPad first(&first_rumbles), quiet, third(&third_rumbles);
  Pending();
  backend.Rumble(3);
  EXPECT_EQ(first_rumbles, 0);
  EXPECT_EQ(third_rumbles, 1);
  // A pad without motors and an empty seat: nothing, and nothing breaks.
  backend.Rumble(2);
  backend.Rumble(4);
  backend.Rumble(1);
  EXPECT_EQ(first_rumbles, 1);
  EXPECT_EQ(third_rumbles, 1);
}

// The Program over the real backend, started as far as these tests need: the screen, the
// keyboards and pads, the key table. (Its folder and settings file stay untouched.)
class SdlPadsProgramTest : public SdlPadsTest {
 protected:
  void SetUp() override {
    SdlPadsTest::SetUp();
    program.keyboards.CreateKeyboards(backend);
    program.gamepads.Attach(backend);
    KeyMod::BuildKeyTable(program.KeyTable);
    program.form1.ST_Start.SetEnabled(false);
    program.form1.window.Show();
  }
  void TearDown() override {
    for (SDL_Scancode s : held_keys_) KeyState()[s] = 0;
  }

  // SDL's own keyboard state: the dummy video driver has no keyboard, so a test holds keys by
  // writing where SDL keeps them.
  static Uint8* KeyState() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }
  void HoldKey(SDL_Scancode s, bool down = true) {
    KeyState()[s] = down ? 1 : 0;
    held_keys_.push_back(s);
  }

  // Runs the program until `done` holds, for at most five seconds of real time.
  bool RunUntil(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      program.RunFor(5);
    }
    return true;
  }

  DIModule::Steering steering() {
    Program& p = program;
    return {p.keyboards, p.KeyTable, p.settings, p.form1.Runner, p.round,
            {&p.TurnChannel(1), &p.TurnChannel(2), &p.TurnChannel(3), &p.TurnChannel(4)},
            p.gamepads};
  }

  Program program{backend};
  std::vector<SDL_Scancode> held_keys_;
};

TEST_F(SdlPadsProgramTest, PadsSteerThroughTheSameRuleAsKeys) {
  VirtualPad pad;
  Pending();
  program.form1.Runner.SetEnabled(true);
  struct Case {
    const char* what;
    uint8_t before;
    std::initializer_list<SDL_GameControllerButton> dpad;
    int16_t x, y;
    std::initializer_list<SDL_Scancode> keys;  // player 1's arrow keys
    uint8_t after;
  };
  const Case cases[] = {
      {"D-pad down", kRight, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, {}, kDown},
      {"stick up", kRight, {}, 0, -30000, {}, kUp},
      {"stick in the dead zone", kUp, {}, 6000, 0, {}, kUp},
      {"stick down and a little left: the stronger axis", kRight, {}, -20000, 25000, {}, kDown},
      {"D-pad left while going right: no guard against reversing",
       kRight,
       {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
       0,
       0,
       {},
       kLeft},
      {"key Right and pad Down while going up: slot order, Down last",
       kUp,
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN},
       0,
       0,
       {SDL_SCANCODE_RIGHT},
       kDown},
      {"pad Right while going right stops before the key Down",
       kRight,
       {},
       30000,
       0,
       {SDL_SCANCODE_DOWN},
       kRight},
      {"key Down while going down stops before the pad's Up",
       kDown,
       {SDL_CONTROLLER_BUTTON_DPAD_UP},
       0,
       0,
       {SDL_SCANCODE_DOWN},
       kDown},
      {"the key alone still steers", kRight, {}, 0, 0, {SDL_SCANCODE_UP}, kUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_GameControllerButton b : c.dpad) pad.Press(b);
    pad.Stick(c.x, c.y);
    for (SDL_Scancode s : c.keys) HoldKey(s);
    program.round.PlayerOf(1).Direction = c.before;
    DIModule::SteerPlayer(1, steering());
    EXPECT_EQ(program.round.PlayerOf(1).Direction, c.after);
    // Nobody else's pad: player 2 has none and goes on as it was.
    program.round.PlayerOf(2).Direction = kLeft;
    DIModule::SteerPlayer(2, steering());
    EXPECT_EQ(program.round.PlayerOf(2).Direction, kLeft);
    for (SDL_GameControllerButton b : c.dpad) pad.Release(b);
    pad.Stick(0, 0);
    for (SDL_Scancode s : c.keys) HoldKey(s, false);
  }
}

TEST_F(SdlPadsProgramTest, APadStartsAndLeavesThePromptFromAnySeat) {
  VirtualPad first, second;
  ASSERT_TRUE(RunUntil([&] { return program.form1.window.Visible() && Seats() == "12.."; }));
  struct Case {
    SDL_GameControllerButton button;
    bool starts;  // else it goes back to the start menu
  };
  for (const Case& c :
       {Case{SDL_CONTROLLER_BUTTON_A, true}, Case{SDL_CONTROLLER_BUTTON_START, true},
        Case{SDL_CONTROLLER_BUTTON_B, false}, Case{SDL_CONTROLLER_BUTTON_BACK, false}}) {
    for (VirtualPad* pad : {&first, &second}) {
      SCOPED_TRACE(std::string(SDL_GameControllerGetStringForButton(c.button)) + " on pad " +
                   (pad == &first ? "1" : "2"));
      program.form3.GS_Timer.SetEnabled(false);
      program.form3.Label1.SetText(Form3::kPromptText);
      program.form2.window.Hide();
      program.form3.window.Show();
      pad->Press(c.button);
      if (c.starts) {
        EXPECT_TRUE(RunUntil([&] { return program.form3.GS_Timer.Enabled(); }));
        EXPECT_EQ(program.form3.Label1.Text(), "Ready!");
      } else {
        EXPECT_TRUE(RunUntil([&] { return program.form2.window.Visible(); }));
        EXPECT_FALSE(program.form3.window.Visible());
      }
      pad->Release(c.button);
    }
  }
}

TEST_F(SdlPadsProgramTest, APadLeavingMidRoundLeavesTheRoundAndTheKeysGoingOn) {
  program.settings.SpeedInterval = 20;
  program.round.GameMode = MultiPlayer;
  program.round.PlayerCount = 2;
  Module2::ResetArena(program.form1);
  Module2::ResetRound(program.round, program.form1, program.settings.SpeedInterval);
  program.form1.Runner.SetEnabled(true);

  auto pad = std::make_unique<VirtualPad>();
  ASSERT_TRUE(RunUntil([&] { return program.pad_marks.MarkOf(1).Visible(); }));
  pad->Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_TRUE(RunUntil([&] { return program.round.PlayerOf(1).Direction == kUp; }));

  // Pulled out with Up still held: the seat empties, the mark goes, the round runs on.
  pad->Unplug();
  ASSERT_TRUE(RunUntil([&] { return !program.pad_marks.MarkOf(1).Visible(); }));
  EXPECT_EQ(Seats(), "....");
  const int16_t y = program.round.PlayerOf(1).y;
  ASSERT_TRUE(RunUntil([&] { return program.round.PlayerOf(1).y < y - 2; }));
  EXPECT_TRUE(program.form1.Runner.Enabled());
  EXPECT_TRUE(program.round.PlayerOf(1).Alive);

  // The player's keys steer as before, and a pad plugged in now takes the seat and steers too.
  HoldKey(SDL_SCANCODE_RIGHT);
  ASSERT_TRUE(RunUntil([&] { return program.round.PlayerOf(1).Direction == kRight; }));
  HoldKey(SDL_SCANCODE_RIGHT, false);
  VirtualPad again;
  ASSERT_TRUE(RunUntil([&] { return program.pad_marks.MarkOf(1).Visible(); }));
  again.Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  ASSERT_TRUE(RunUntil([&] { return program.round.PlayerOf(1).Direction == kUp; }));
  EXPECT_TRUE(program.round.PlayerOf(1).Alive);
}

SDL_Event StickEvent(SDL_JoystickID pad, uint8_t axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

// A pad that takes a freed seat reads its own stick from the centre, not where the last one
// left that seat's stick.
TEST(PadTranslatorTest, APadNewToASeatStartsFromTheCentre) {
  toolkit::sdl::PadTranslator translator;
  ASSERT_EQ(translator.seating().Join(7), 1);
  std::optional<toolkit::InputEvent> ev =
      translator.Translate(StickEvent(7, SDL_CONTROLLER_AXIS_LEFTX, -32000));
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->nav, toolkit::Nav::Left);
  // Gone with the stick still pushed: no centring event came.
  ASSERT_EQ(translator.seating().Leave(7), 1);
  ASSERT_EQ(translator.seating().Join(9), 1);
  ev = translator.Translate(StickEvent(9, SDL_CONTROLLER_AXIS_LEFTY, 32000));
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->type, toolkit::InputEvent::Type::Navigate);
  EXPECT_EQ(ev->nav, toolkit::Nav::Down);
}

}  // namespace
