#pragma once
#include "backends/web/web_touch.h"

class Program;

namespace web {

// What a touch on the picture does at this moment of the program: in a round, each keyboard
// rider swipes in a zone of its own (one rider the whole picture; two the left and right halves;
// three or four the quarter where each starts), with its own key map's keys; at the countdown
// prompt a tap is Space; elsewhere a touch points as the mouse.
toolkit::web::TouchPlan PlanTouch(const Program& program);

}  // namespace web
