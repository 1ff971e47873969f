#pragma once

class Program;

namespace web {

// The test build's timing probe (the page asks for it with ?probe): instead of the start menu,
// rounds of four riders at SpeedInterval 5 that turn away from whatever is ahead, so they last;
// after a second to settle, 10 s of steps are timed against their due times on the page's own
// clock. The figures go to the console and to Module.vandrelTest.probeResult.
void ArmRoundProbe(Program& program);

}  // namespace web
