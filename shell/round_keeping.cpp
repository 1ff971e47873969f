#include "shell/round_keeping.h"

#include <iostream>

#include "game/replay_file.h"
#include "game/round_hash.h"
#include "shell/program.h"

namespace shell {

void KeepFinishedRound(Program& program) {
  const RoundTape& tape = program.round_cycle.step.tape();
  // Only a round played: one ridden again from a log is no new round.
  if (!tape.Live() || !tape.Problem().empty() || tape.log().steps == 0) return;
  RoundLog log = tape.log();
  log.final_hash = RoundHash(program.round, program.form1.arena);
  program.round_watch.SetLastRound(log);
  if (program.replay_shelf == nullptr) return;
  const std::string why = program.replay_shelf->Keep(replay_file::Encode(log));
  if (why.empty()) return;
  std::cerr << "vandrel: the round's replay was not kept: " << why << "\n";
  program.replay_note.Show("The replay of this round could not be kept");
}

}  // namespace shell
