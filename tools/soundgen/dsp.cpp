/*
 * Builds the synthesiser primitives from series and exact floor/ldexp only. Sin folds its argument
 * into [-pi/2, pi/2] and sums a Taylor series; Cos, Exp2 and Tanh are built on Sin and Exp. Phase
 * returns its phase before the step plus the increment, which Saw and Square both need for the
 * polyBLEP correction. Svf and Noise keep state per instance, so each voice needs its own.
 */
#include "tools/soundgen/dsp.h"

#include <cmath>

namespace soundgen {

double Sin(double x) {
  // Reduce to [-pi, pi], then fold to [-pi/2, pi/2] where the odd series converges fast.
  x -= 2 * kPi * std::floor(x / (2 * kPi) + 0.5);
  // Uses sin(pi - x) = sin x: x = 2 becomes pi - 2, about 1.14.
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x;
  double sum = x;
  // Terms run up to x^19; the first one left out, x^21/21!, is about 3e-16 at pi/2.
  for (int n = 1; n <= 9; ++n) {
    term *= -x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Exp(double x) {
  // Below this, 2^k underflows a double anyway.
  if (x < -700) return 0;
  constexpr double kLn2 = 0.69314718055994530942;
  // k is the nearest power of two. For x = 1: k = 1, r is about 0.307, the series gives about
  // 1.359, and ldexp doubles it to 2.718.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;  // |r| <= ln2 / 2
  double term = 1;
  double sum = 1;
  for (int n = 1; n <= 16; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));  // exact scaling by 2^k
}

double Exp2(double x) { return Exp(x * 0.69314718055994530942); }

double Tanh(double x) {
  if (x > 20) return 1;
  if (x < -20) return -1;
  const double e = Exp(2 * x);
  return (e - 1) / (e + 1);
}

double SmoothStep(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  return x * x * (3 - 2 * x);
}

double Fade(double t_s, double length_s, double attack_s, double release_s) {
  return SmoothStep(t_s / attack_s) * SmoothStep((length_s - t_s) / release_s);
}

double NoteHz(int semitones_from_a4) { return 440 * Exp2(semitones_from_a4 / 12.0); }

Smoother::Smoother(double start, double time_s)
    : value_(start), coeff_(1 - Exp(-1 / (time_s * kSampleRate))) {}

double Phase::Step(double freq_hz) {
  const double before = phase_;
  increment_ = freq_hz / kSampleRate;
  phase_ += increment_;
  phase_ -= std::floor(phase_);
  return before;
}

namespace {

// Correction around a jump of the waveform at phase 0, spread over one sample on each side.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

double Saw(double phase, double increment) { return 2 * phase - 1 - PolyBlep(phase, increment); }

double Square(double phase, double increment) {
  double value = phase < 0.5 ? 1 : -1;
  value += PolyBlep(phase, increment);
  // The square also falls at phase 0.5, so that jump is corrected with the opposite sign on the
  // shifted phase.
  double shifted = phase + 0.5;
  shifted -= std::floor(shifted);
  value -= PolyBlep(shifted, increment);
  return value;
}

Svf::Out Svf::Process(double in, double cutoff_hz, double q) {
  // Keeps w below pi/2, so the tangent g stays finite.
  if (cutoff_hz > 0.45 * kSampleRate) cutoff_hz = 0.45 * kSampleRate;
  if (cutoff_hz < 10) cutoff_hz = 10;
  const double w = kPi * cutoff_hz / kSampleRate;
  const double g = Sin(w) / Cos(w);
  const double k = 1 / q;
  const double a1 = 1 / (1 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = in - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // Trapezoidal integrator states, updated after both outputs are formed.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, in - k * v1 - v2};
}

double Noise::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Maps [0, 2^32) onto [-1, 1).
  return state_ / 2147483648.0 - 1;
}

}  // namespace soundgen
