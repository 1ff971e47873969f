#pragma once
#include <cstdint>

// Building blocks of the synthesiser. Everything here is plain double arithmetic plus the exact
// floor and ldexp: no sin or exp of the C library, whose last bits differ between versions, so the
// same recipe gives the same bytes with any compiler and C library.
namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Exp2(double x);  // 2^x: pitch sweeps in octaves
double Tanh(double x);

// 0 -> 0, 1 -> 1, with zero slope at both ends: fades without a kink.
double SmoothStep(double x);
// Gain of a fade in over attack_s and out over release_s for a sound of length_s at time t_s.
double Fade(double t_s, double length_s, double attack_s, double release_s);

// Frequency of a note in semitones from A4 (440 Hz).
double NoteHz(int semitones_from_a4);

// Follows a control value with a lag of about time_s: a level or cutoff that is set in steps
// (one per note) moves smoothly instead of clicking.
class Smoother {
 public:
  Smoother(double start, double time_s);
  double Next(double target) { return value_ += (target - value_) * coeff_; }

 private:
  double value_;
  double coeff_;
};

// A phase in [0, 1) advanced by frequency each sample.
class Phase {
 public:
  // Returns the phase before the step, and the step (cycles per sample) used by the anti-aliasing.
  double Step(double freq_hz);
  double last_increment() const { return increment_; }

 private:
  double phase_ = 0;
  double increment_ = 0;
};

// Band-limited sawtooth and square (polyBLEP): bright without the hiss of aliasing.
double Saw(double phase, double increment);
double Square(double phase, double increment);

// Two-pole state-variable filter (topology-preserving form), stable while cutoff and resonance
// sweep every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double in, double cutoff_hz, double q);

 private:
  double ic1_ = 0, ic2_ = 0;
};

// White noise from a fixed seed: the same noise on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next();  // in [-1, 1)

 private:
  uint32_t state_;
};

}  // namespace soundgen
