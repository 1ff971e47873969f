#pragma once

class Program;

namespace web {

// The test build's timing probe (the page asks for it with ?probe): instead of the start menu,
// rounds of four riders at SpeedInterval 5 that turn away from whatever is ahead, so they last;
// after a second to settle, 10 s of steps are timed against their due times on the page's own
// clock. The figures go to the console and to Module.vandrelTest.probeResult.
void ArmRoundProbe(Program& program);

// The keys' probe (?probe=keys): instead of the start menu, rounds of one rider at the keys at
// SpeedInterval 5, each started again as soon as it ends, for a benchmark to time its key presses
// to their turns on the canvas.
void ArmKeyProbe(Program& program);

}  // namespace web
