/*
 * Feeds hand-built SDL events through an EventTranslator and compares each result, rendered as
 * short text by Describe, with an expected string. Each Case holds an event list and one expected
 * string per event, and all its events go through one translator in order, so a held press and the
 * window's focus carry from event to event. WindowFacts gives the translator the mapping from
 * window to screen coordinates, here a fixed offset, and whether the window must take the focus
 * itself. A separate test follows has_focus through focus events and Reset.
 */
#include "backends/sdl/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

using toolkit::InputEvent;
using toolkit::sdl::EventTranslator;
using toolkit::sdl::TranslatedEvent;
using toolkit::sdl::WindowFacts;
using toolkit::sdl::WindowRequest;

// The screen centred on a 1024 x 768 desktop.
constexpr int kLeft = 112;
// 112 = (1024 - 800) / 2 and 84 = (768 - 600) / 2, for the 800 x 600 screen whose last in-range
// pixel in the cases is (799, 599).
constexpr int kTop = 84;

// A screen shown at its own size with its corner at (left, top) of the window.
std::function<void(int, int, int*, int*)> Offset(int left, int top) {
  // Subtracts the corner from window coordinates; window (113, 85) becomes screen (1, 1). Negative
  // or too-large results are passed on as they are, and the translator decides what lies outside.
  return [left, top](int wx, int wy, int* x, int* y) {
    *x = wx - left;
    *y = wy - top;
  };
}

SDL_Event Motion(int x, int y) {
  // The whole event is zeroed first, so fields the helper does not set read as zero.
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Button(Uint32 type, int x, int y, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Press(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  return Button(SDL_MOUSEBUTTONDOWN, x, y, button);
}
SDL_Event Release(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  return Button(SDL_MOUSEBUTTONUP, x, y, button);
}

SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  // A nonzero repeat marks a key auto-repeat, which the cases expect to be dropped except for the
  // arrow keys.
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // window.event is a Uint8 field, so the event id is narrowed to fit it.
  e.window.event = static_cast<Uint8>(id);
  return e;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// One translated event as text: "-" for none, then what the window is asked to do.
std::string Describe(const TranslatedEvent& t) {
  // The text stays "-" when the translator produced no event; any window request is appended after
  // it.
  std::string s = "-";
  if (const std::optional<InputEvent>& ev = t.event) {
    const auto xy = [&] { return " " + std::to_string(ev->x) + "," + std::to_string(ev->y); };
    switch (ev->type) {
      case InputEvent::Type::MouseMove:
        s = "move" + xy();
        break;
      case InputEvent::Type::MouseDown:
        s = "down" + xy();
        break;
      case InputEvent::Type::MouseUp:
        s = "up" + xy();
        break;
      case InputEvent::Type::KeyPress:
        s = "key " + std::to_string(ev->char_code);
        break;
      case InputEvent::Type::Quit:
        s = "quit";
        break;
      case InputEvent::Type::Expose:
        s = "expose";
        break;
      case InputEvent::Type::Navigate: {
        // Indexed by the nav value, so this order must match the order of the nav enum.
        static constexpr const char* kNames[] = {"up", "down", "left", "right"};
        s = std::string("nav ") + kNames[static_cast<int>(ev->nav)];
        break;
      }
      case InputEvent::Type::PadButton:
        s = "pad " + std::to_string(static_cast<int>(ev->button));
        break;
      case InputEvent::Type::PadsChanged:
        s = "pads";
        break;
      case InputEvent::Type::LinkActivity:
        s = "link";
        break;
    }
  }
  // Only these two requests add a suffix; any other request value leaves the text unchanged.
  if (t.request == WindowRequest::kTakeFocus) s += " +focus";
  if (t.request == WindowRequest::kRefit) s += " +refit";
  return s;
}

struct Case {
  std::string name;
  bool owns_focus;
  std::vector<SDL_Event> events;
  // Checked against events.size() before a case runs.
  std::vector<std::string> expected;  // one per event
};

std::vector<Case> Cases() {
  const int l = kLeft, t = kTop;
  // Traced from the release case: a press at window (l + 10, t + 20) gives "down 10,20"; a release
  // at window (5, 6) gives 5 - 112, 6 - 84, so "up -107,-78"; the next release finds no held press
  // and gives "-". In the focus case, losing focus during a press gives "up -1,-1", a point off
  // the screen.
  return {
      {"pointer positions are the screen's and the black borders drop them",
       false,
       {Motion(l, t), Motion(l + 799, t + 599), Motion(l - 1, t + 10), Motion(l + 800, t + 10),
        Motion(l + 10, t - 1), Motion(l + 10, t + 600)},
       {"move 0,0", "move 799,599", "-", "-", "-", "-"}},
      {"a press in the border is dropped and so is its release",
       false,
       {Press(l - 1, t + 300), Release(l + 10, t + 10)},
       {"-", "-"}},
      {"a release in the border still ends a press on the screen, once",
       false,
       {Press(l + 10, t + 20), Release(5, 6), Release(l + 10, t + 20)},
       {"down 10,20", "up -107,-78", "-"}},
      {"only the left button counts",
       false,
       {Press(l + 10, t + 10, SDL_BUTTON_RIGHT), Release(l + 10, t + 10, SDL_BUTTON_RIGHT),
        Press(l + 10, t + 10, SDL_BUTTON_MIDDLE)},
       {"-", "-", "-"}},
      {"losing the focus ends a held press where no label is",
       false,
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Press(l + 1, t + 2), Window(SDL_WINDOWEVENT_FOCUS_LOST),
        Release(l + 1, t + 2)},
       {"-", "down 1,2", "up -1,-1", "-"}},
      {"key repeats are no new presses and keys without a character are dropped",
       false,
       {Key(SDLK_SPACE), Key(SDLK_SPACE, KMOD_NONE, 1), Key(SDLK_ESCAPE), Key(SDLK_RETURN),
        Key(SDLK_KP_ENTER), Key(SDLK_BACKSPACE), Key(SDLK_TAB), Key(SDLK_a), Key(SDLK_BACKQUOTE),
        Key(SDLK_DELETE), Key(SDLK_F1), Key(SDLK_LSHIFT)},
       {"key 32", "-", "key 27", "key 13", "key 13", "key 8", "key 9", "key 97", "key 96", "-", "-",
        "-"}},
      {"the arrow keys walk the menus, their repeats too, and Enter, Esc and Home stay key presses",
       false,
       {Key(SDLK_UP), Key(SDLK_DOWN), Key(SDLK_LEFT), Key(SDLK_RIGHT),
        Key(SDLK_DOWN, KMOD_NONE, 1), Key(SDLK_RIGHT, KMOD_NONE, 1), Key(SDLK_RETURN),
        Key(SDLK_RETURN, KMOD_NONE, 1), Key(SDLK_KP_ENTER), Key(SDLK_ESCAPE),
        Key(SDLK_ESCAPE, KMOD_NONE, 1), Key(SDLK_KP_8), Key(SDLK_HOME),
        Key(SDLK_HOME, KMOD_NONE, 1)},
       {"nav up", "nav down", "nav left", "nav right", "nav down", "nav right", "key 13", "-",
        "key 13", "key 27", "-", "-", "key 256", "-"}},
      {"Alt+F4, closing the window and SDL's quit end the game; F4 alone does not",
       false,
       {Key(SDLK_F4, KMOD_LALT), Key(SDLK_F4, KMOD_RALT), Key(SDLK_F4),
        Window(SDL_WINDOWEVENT_CLOSE), Quit()},
       {"quit", "quit", "-", "quit", "quit"}},
      {"exposed, resized or restored, the screen is fitted anew and redrawn",
       false,
       {Window(SDL_WINDOWEVENT_EXPOSED), Window(SDL_WINDOWEVENT_SIZE_CHANGED),
        Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_MOVED)},
       {"expose +refit", "expose +refit", "expose +refit", "-"}},
      {"with no window manager the window takes the focus back when shown and on a click",
       true,
       {Window(SDL_WINDOWEVENT_SHOWN), Press(l + 5, t + 5), Release(l + 5, t + 5),
        Window(SDL_WINDOWEVENT_FOCUS_LOST), Press(3, 3), Press(l + 5, t + 5),
        Window(SDL_WINDOWEVENT_FOCUS_GAINED), Release(l + 5, t + 5), Press(l + 5, t + 5)},
       {"- +focus", "down 5,5", "up 5,5", "-", "- +focus", "down 5,5 +focus", "-", "up 5,5",
        "down 5,5"}},
      {"under a window manager the window never takes the focus itself",
       false,
       {Window(SDL_WINDOWEVENT_SHOWN), Window(SDL_WINDOWEVENT_FOCUS_LOST), Press(l + 5, t + 5)},
       {"-", "-", "down 5,5"}},
  };
}

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SdlEvents : public testing::TestWithParam<Case> {};

TEST_P(SdlEvents, BecomeTheGamesInputEvents) {
  const Case& c = GetParam();
  ASSERT_EQ(c.events.size(), c.expected.size());
  // A fresh translator for each case, so a held press or a lost focus from one case cannot reach
  // the next.
  EventTranslator translator;
  const WindowFacts window{Offset(kLeft, kTop), c.owns_focus};
  for (size_t i = 0; i < c.events.size(); ++i) {
    EXPECT_EQ(Describe(translator.Translate(c.events[i], window)), c.expected[i]) << "event " << i;
  }
}

// Each instance is named from its case sentence through vandrel_test::CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, SdlEvents, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return vandrel_test::CaseName(info.param.name);
                         });

// The keyboard reads as all up while another window has the focus, and a new window starts with
// it, whatever the old one last heard.
TEST(SdlEventFocus, FollowsTheWindowsFocusUntilTheWindowIsGone) {
  EventTranslator translator;
  const WindowFacts window{Offset(kLeft, kTop), false};
  // A new translator starts with the focus.
  EXPECT_TRUE(translator.has_focus());
  translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), window);
  EXPECT_FALSE(translator.has_focus());
  translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), window);
  EXPECT_TRUE(translator.has_focus());

  translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), window);
  // A press while unfocused, then Reset: the focus comes back, and the old press is forgotten, so
  // its release gives "-".
  translator.Translate(Press(kLeft, kTop), window);
  translator.Reset();
  EXPECT_TRUE(translator.has_focus());
  EXPECT_EQ(Describe(translator.Translate(Release(kLeft, kTop), window)), "-")
      << "a press on the old window is not ended on the new one";
}

}  // namespace
