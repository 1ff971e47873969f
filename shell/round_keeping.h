#pragma once

class Program;

namespace shell {

// The round that has just ended, its rings run out, made whole: its log with the hash of how it
// ended. It becomes the round that R at the prompt watches again, and its replay file goes to the
// program's replay shelf, if it has one. A shelf that cannot keep it is told on stderr and over
// the title; the game goes on, and the round can still be watched again.
void KeepFinishedRound(Program& program);

}  // namespace shell
