#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/round_log.h"

// The round's log as the round step writes and reads it: each keyboard rider's held slots, step
// by step. A step the log already holds is read from it; a step past it is read from the keys
// and pads, and written to the log where something changed. Played back, the tape reads nothing
// but the log.
class RoundTape {
 public:
  // Where the tape stands between two steps: the next change to come in, and what each player
  // holds. Part of the round's state: stepping back in time takes it back too.
  struct Position {
    size_t next = 0;
    std::array<uint8_t, 4> held{};
  };

  // A new round, recorded from the keys and pads: the log begins with what the round was played
  // with and how it stands (head, its changes empty). problem: why the round cannot be ridden
  // again from its log, empty when it can.
  void Record(const RoundLog& head, std::string problem);
  // The next round rides this log again: the keys and pads are not read until a round after it
  // begins a log of its own.
  void PlayBack(const RoundLog& log);

  // Whether the keys and pads are read past the log's end.
  bool Live() const { return live_; }
  // Holds back the keys and pads (while the round re-steps what it already played); given back,
  // they are read again from the first step past the log.
  void SetLive(bool live) { live_ = live; }

  // Online, whoever steps the round writes every rider's changes into the log before each step
  // (its own riders' keys and the other machines' inputs alike): the tape then reads only the
  // log, yet as a live round's it grows with every step played.
  void SetFed(bool fed) { fed_ = fed; }
  bool Fed() const { return fed_; }

  // At the first step of a round: whether it begins a new log (to Record), or rides one already,
  // the log given to PlayBack or its own after being taken back to before its first step.
  bool NewLogAtFirstStep();
  // The round was taken back in time: it rides its log again from where it stands.
  void TakenBack() { taken_back_ = true; }

  // The start of step s (1 for the first): the log's changes for that step come in.
  void BeginStep(uint32_t s);
  // What player p holds in step s. read() reads the keys and pads; it is asked only for a step
  // past the log's end while the tape is live.
  template <class Read>
  uint8_t Held(int p, uint32_t s, Read read) {
    if (s <= log_.steps || !live_ || fed_) return position_.held[p - 1];
    const uint8_t held = read();
    if (held != position_.held[p - 1]) {
      log_.changes.push_back({s, static_cast<uint8_t>(p), held});
      position_.held[p - 1] = held;
      position_.next = log_.changes.size();
    }
    return held;
  }
  // The end of step s: recorded live, the log now covers it.
  void EndStep(uint32_t s);

  const RoundLog& log() const { return log_; }
  RoundLog& log() { return log_; }
  // Why this round's log cannot be played back; empty when it can.
  const std::string& Problem() const { return problem_; }

  const Position& position() const { return position_; }
  void SetPosition(const Position& position) { position_ = position; }

 private:
  RoundLog log_;
  std::string problem_;
  Position position_;
  bool live_ = true;
  bool fed_ = false;
  bool taken_back_ = false;
  bool playback_pending_ = false;
};
