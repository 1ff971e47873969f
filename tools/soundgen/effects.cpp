#include "tools/soundgen/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/sounds.h"
#include "tools/soundgen/dsp.h"

namespace soundgen {
namespace {

int Samples(double seconds) { return static_cast<int>(seconds * kSampleRate + 0.5); }

// Runs voice(t_s) once per sample for length_s seconds.
template <class Voice>
std::vector<double> Render(double length_s, Voice voice) {
  std::vector<double> out(Samples(length_s));
  for (size_t n = 0; n < out.size(); ++n) out[n] = voice(static_cast<double>(n) / kSampleRate);
  return out;
}

// Scales the loudest sample to peak. Each effect has its own peak: the loop hum and the turn blip
// sit under everything else and several play at once, so they are quieter.
std::vector<double> Normalize(std::vector<double> samples, double peak) {
  double loudest = 0;
  for (double s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest > 0) {
    for (double& s : samples) s *= peak / loudest;
  }
  return samples;
}

// Three slightly detuned saws: the wide, buzzing lead of the sweeps.
class SawStack {
 public:
  double Next(double freq_hz) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
      const double p = phases_[i].Step(freq_hz * kDetune[i]);
      sum += Saw(p, phases_[i].last_increment());
    }
    return sum / 3;
  }

 private:
  static constexpr double kDetune[3] = {1.0, 1.0061, 0.9942};
  Phase phases_[3];
};

std::vector<double> MakeStartup() {
  constexpr double kLength = 2.5;
  constexpr double kSweep = 2.0;  // the pitch climbs three octaves, then the top chord rings out
  SawStack lead;
  Phase sub, fifth;
  Svf filter, shimmer_filter;
  Noise noise(0x5eed0001);
  auto voice = [&](double t) {
    const double u = std::min(t / kSweep, 1.0);
    const double hz = 55 * Exp2(3 * u);
    double tone = lead.Next(hz);
    const double ps = sub.Step(hz / 2);
    tone += 0.45 * Square(ps, sub.last_increment());
    const double pf = fifth.Step(hz * 1.5);
    tone += 0.5 * SmoothStep((t - 1.0) / 0.8) * Saw(pf, fifth.last_increment());
    const double cutoff = 160 * Exp2(5.2 * u);
    double out = filter.Process(tone, cutoff, 0.8 + 2.2 * u).low;
    out += 0.25 * u * shimmer_filter.Process(noise.Next(), 2 * cutoff, 3).band;
    const double swell = 0.2 + 0.8 * u * u;
    const double ring = t < kSweep ? 1 : Exp(-(t - kSweep) * 5);
    return out * swell * ring * Fade(t, kLength, 0.02, 0.08);
  };
  return Normalize(Render(kLength, voice), 0.85);
}

std::vector<double> MakeLoop() {
  // The loop is one second long and every part of the hum repeats a whole number of times in it:
  // whole-hertz tones, a 4 Hz wobble and a noise table of exactly one period. Rendered for three
  // periods and cut from the last, the filters are in their steady state, so the last sample
  // runs into the first exactly as any sample runs into the next.
  constexpr int kPeriod = kSampleRate;
  constexpr int kRuns = 3;
  // Phase of a whole-hertz tone at sample k, exact: no rounding drift across the period.
  auto phase_of = [](int k, int hz) {
    return static_cast<double>((static_cast<int64_t>(k) * hz) % kSampleRate) / kSampleRate;
  };
  std::vector<double> noise_table(kPeriod);
  Noise noise(0x5eed0002);
  for (double& s : noise_table) s = noise.Next();

  Svf body_filter, whine_filter, hiss_filter;
  std::vector<double> out(kPeriod);
  for (int n = 0; n < kRuns * kPeriod; ++n) {
    const int k = n % kPeriod;
    const double wobble = Sin(2 * kPi * phase_of(k, 4));
    // 55 and 56 Hz beat once a second: the slow throb of the engine.
    double body = 0.5 * Saw(phase_of(k, 55), 55.0 / kSampleRate) +
                  0.35 * Saw(phase_of(k, 56), 56.0 / kSampleRate) +
                  0.25 * Square(phase_of(k, 110), 110.0 / kSampleRate);
    body = body_filter.Process(body, 520 + 160 * wobble, 2.5).low;
    double whine = 0.12 * Sin(2 * kPi * phase_of(k, 220)) + 0.05 * Sin(2 * kPi * phase_of(k, 661));
    whine = whine_filter.Process(whine, 1500, 0.7).low;
    const double hiss = 0.05 * hiss_filter.Process(noise_table[k], 900, 1.5).band;
    const double sample = (body + whine + hiss) * (0.88 + 0.12 * wobble);
    if (n >= (kRuns - 1) * kPeriod) out[k] = sample;
  }
  // Start the loop where the hum crosses zero gently, so its first play does not click either.
  int start = 0;
  double best = 1e9;
  for (int k = 0; k < kPeriod; ++k) {
    const double previous = out[(k + kPeriod - 1) % kPeriod];
    const double cost = std::fabs(out[k]) + 0.5 * std::fabs(out[k] - previous);
    if (cost < best) {
      best = cost;
      start = k;
    }
  }
  std::rotate(out.begin(), out.begin() + start, out.end());
  return Normalize(std::move(out), 0.4);
}

std::vector<double> MakeDerez() {
  constexpr double kLength = 0.7;
  Noise noise(0x5eed0003);
  Svf whoosh, crunch_filter, zap_filter;
  Phase zap;
  double held = 0;
  double hold_phase = 1;
  auto voice = [&](double t) {
    const double u = t / kLength;
    const double white = noise.Next();
    const double cutoff = 9000 * Exp2(-6 * u);
    double out = whoosh.Process(white, cutoff, 3.5).low;
    // Noise held at a falling rate: the cycle breaks up into coarse digital grains.
    hold_phase += 6000 * Exp2(-4.3 * u) / kSampleRate;
    if (hold_phase >= 1) {
      hold_phase -= std::floor(hold_phase);
      held = white;
    }
    out += 0.6 * crunch_filter.Process(held, 1.5 * cutoff, 0.9).low;
    const double pz = zap.Step(1200 * Exp2(-5 * u));
    out += 0.35 * zap_filter.Process(Square(pz, zap.last_increment()), 2500, 0.8).low;
    return out * Exp(-2.2 * t) * Fade(t, kLength, 0.002, 0.05);
  };
  return Normalize(Render(kLength, voice), 0.8);
}

std::vector<double> MakeTurn() {
  constexpr double kLength = 0.06;
  Phase osc;
  Svf filter;
  auto voice = [&](double t) {
    const double p = osc.Step(880 + 320 * Exp(-t / 0.012));
    const double tone = 0.6 * Square(p, osc.last_increment()) + 0.4 * Sin(2 * kPi * p);
    return filter.Process(tone, 3200, 0.9).low * Exp(-t / 0.03) * Fade(t, kLength, 0.002, 0.012);
  };
  return Normalize(Render(kLength, voice), 0.35);
}

std::vector<double> MakeSelect() {
  constexpr double kLength = 0.04;
  Phase osc;
  Noise noise(0x5eed0004);
  Svf tick_filter;
  auto voice = [&](double t) {
    const double p = osc.Step(1600 + 900 * Exp(-t / 0.006));
    const double tick = tick_filter.Process(noise.Next(), 5000, 1.2).band * Exp(-t / 0.003);
    return (Sin(2 * kPi * p) + 0.6 * tick) * Exp(-t / 0.01) * Fade(t, kLength, 0.0007, 0.008);
  };
  return Normalize(Render(kLength, voice), 0.45);
}

std::vector<double> MakeMatchStart() {
  constexpr double kLength = 0.8;
  constexpr double kNote = 0.075;
  constexpr double kHold = 4 * kNote;
  constexpr int kArpeggio[] = {0, 4, 7, 12};  // A major, up to the octave
  SawStack lead;
  Phase sub, vibrato;
  Svf filter;
  Smoother glide(NoteHz(0), 0.004);
  Smoother cutoff_lag(5600, 0.003), level_lag(1.1, 0.003);
  auto voice = [&](double t) {
    const int step = std::min(static_cast<int>(t / kNote), 3);
    const double since_note = t - step * kNote;
    const bool held = t >= kHold;
    // The top note rings on with a vibrato that deepens as it rings.
    const double depth = held ? 0.012 * SmoothStep((t - kHold) / 0.25) : 0;
    const double hz =
        glide.Next(NoteHz(kArpeggio[step])) * (1 + depth * Sin(2 * kPi * vibrato.Step(6)));
    double tone = lead.Next(hz);
    const double ps = sub.Step(hz / 2);
    tone += 0.3 * Square(ps, sub.last_increment());
    // Each note of the arpeggio opens the filter and accents the level; both follow with a short
    // lag so that the steps between notes do not click.
    const double cutoff = cutoff_lag.Next(held ? 1800 + 3500 * SmoothStep((t - kHold) / 0.3)
                                               : 1400 + 4200 * Exp(-since_note / 0.03));
    const double accent = level_lag.Next(held ? 1 : 0.75 + 0.35 * Exp(-since_note / 0.03));
    const double ring = held ? Exp(-(t - kHold) * 2.2) : 1;
    return filter.Process(tone, cutoff, 1.6).low * accent * ring * Fade(t, kLength, 0.003, 0.07);
  };
  return Normalize(Render(kLength, voice), 0.75);
}

// A short menu chirp: two square notes joined by a quick glide, a bright filter that settles.
std::vector<double> TwoNoteChirp(int first, int second) {
  constexpr double kLength = 0.2;
  constexpr double kSwitch = 0.07;
  Phase osc;
  Svf filter;
  Smoother glide(NoteHz(first), 0.006);
  Smoother cutoff_lag(4700, 0.003), level_lag(1, 0.003);
  auto voice = [&](double t) {
    const double p = osc.Step(glide.Next(NoteHz(t < kSwitch ? first : second)));
    const double tone = 0.7 * Square(p, osc.last_increment()) + 0.3 * Sin(4 * kPi * p);
    const double since = t < kSwitch ? t : t - kSwitch;
    const double cutoff = cutoff_lag.Next(2200 + 2500 * Exp(-since / 0.025));
    const double level = level_lag.Next(0.8 + 0.2 * Exp(-since / 0.02));
    return filter.Process(tone, cutoff, 1.1).low * level * Fade(t, kLength, 0.002, 0.05);
  };
  // A square wave is dense: at a lower peak it is as loud as the other effects, not louder.
  return Normalize(Render(kLength, voice), 0.33);
}

std::vector<double> MakeConfig() { return TwoNoteChirp(7, 14); }  // E5 up to B5
std::vector<double> MakeBack() { return TwoNoteChirp(14, 7); }    // B5 down to E5

std::vector<double> MakeExit() {
  constexpr double kLength = 1.5;
  SawStack lead;
  Phase sub;
  Svf filter, hiss_filter;
  Noise noise(0x5eed0005);
  auto voice = [&](double t) {
    const double u = t / kLength;
    const double hz = 440 * Exp2(-3.5 * u);
    double tone = lead.Next(hz);
    const double ps = sub.Step(hz / 2);
    tone += 0.4 * Square(ps, sub.last_increment());
    const double cutoff = 5000 * Exp2(-5 * u);
    double out = filter.Process(tone, cutoff, 2.2).low;
    out += 0.15 * (1 - u) * hiss_filter.Process(noise.Next(), cutoff, 2).band;
    const double level = (1 - u) * (1 - u) * 0.7 + 0.3 * (1 - u);
    return out * level * Fade(t, kLength, 0.005, 0.06);
  };
  return Normalize(Render(kLength, voice), 0.85);
}

std::vector<double> MakeSetup() {
  constexpr double kLength = 0.5;
  SawStack engine;
  Phase ping;
  Svf filter;
  auto voice = [&](double t) {
    // The engine revs up an octave while a bright ping marks the start of the countdown.
    const double rise = SmoothStep(t / 0.35);
    const double rev = filter.Process(engine.Next(82 * Exp2(rise)), 300 * Exp2(3.5 * rise), 3).low;
    const double beep = Sin(2 * kPi * ping.Step(NoteHz(14))) * Exp(-t / 0.09);
    return (0.8 * rev + 0.45 * beep) * Fade(t, kLength, 0.003, 0.1);
  };
  return Normalize(Render(kLength, voice), 0.7);
}

}  // namespace

std::vector<Effect> MakeEffects() {
  return {
      {sounds::kStartup, MakeStartup()}, {sounds::kLoop, MakeLoop()},
      {sounds::kDerez, MakeDerez()},     {sounds::kTurn, MakeTurn()},
      {sounds::kSelect, MakeSelect()},   {sounds::kMatchStart, MakeMatchStart()},
      {sounds::kConfig, MakeConfig()},   {sounds::kBack, MakeBack()},
      {sounds::kExit, MakeExit()},       {sounds::kSetup, MakeSetup()},
  };
}

}  // namespace soundgen
