/*
 * Builds five short sounds sample by sample from oscillators, filtered noise and decaying
 * envelopes. Each maker sizes a buffer, fills it, then removes the offset and fades the ends.
 * Oscillators and filters carry state from one sample to the next, so each voice needs its own and
 * the samples must be made in order. Noise comes from generators with fixed seeds. Loudness is
 * left to the caller, so the mixing weights only balance the layers within a sound.
 */
#include "tools/media_gen/sound_effects.h"

#include <cstddef>

namespace media_gen {

namespace {

double Time(std::size_t i) { return static_cast<double>(i) / SampleRate; }

}  // namespace

Mono MakeExplosion() {
  Mono out(Samples(1.0), 0.0);
  Rng rng{0x5EEDB0B0ULL};
  Phasor boom;
  Svf rumbleFilter;
  Svf blastFilter;
  Svf crackleFilter;
  double brown = 0.0;
  double crackle = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    // Sub boom: a sine whose pitch falls fast, driven so small speakers hear its harmonics.
    double boomHz = 36.0 + 80.0 * Exp(-t / 0.07);
    double body = SoftClip(2.2 * Sine(boom.Step(boomHz))) * Pluck(t, 0.003, 0.32);
    // Rumble: brownish noise under a closing lowpass.
    double white = rng.Bipolar();
    // A leaky running sum of the noise, which favours low pitches. The leak keeps it from
    // wandering off: a steady input of 1 would settle at 0.15 / 0.015 = 10.
    brown = brown * 0.985 + white * 0.15;
    double rumbleCut = 140.0 + 2600.0 * Exp(-t / 0.10);
    double rumble = rumbleFilter.Step(brown + 0.3 * white, rumbleCut, 0.9).low * Pluck(t, 0.002, 0.38);
    // The first crack of the blast.
    double blast = blastFilter.Step(white, 900.0, 0.7).high * Pluck(t, 0.0008, 0.018);
    // Crackle: sparse sparks that thin out as the fire dies.
    double sparkChance = 0.012 * Exp(-t / 0.28);
    if (rng.Uniform() < sparkChance) crackle = crackle + rng.Bipolar() * (0.5 + 0.5 * rng.Uniform());
    // A spark is a sudden jump that this decay halves in about ten samples (0.93 to the tenth
    // power is 0.48), leaving a click for the bandpass to colour.
    crackle = crackle * 0.93;
    double sparks = crackleFilter.Step(crackle, 2400.0, 1.4).band;
    out[i] = 0.9 * body + 0.55 * rumble + 0.45 * blast + 0.9 * sparks * (1.0 - Exp(-t / 0.02));
  }
  // The offset goes before the fade; taking it out afterwards could lift the faded ends off zero
  // and cause a click.
  RemoveDc(out);
  FadeEdges(out, 0.001, 0.25);
  return out;
}

Mono MakeLandingChime() {
  // A-major arpeggio rising out of the music's A minor, then a high sparkle.
  static constexpr double Notes[] = {81.0, 85.0, 88.0, 93.0, 97.0, 100.0};
  constexpr double Spacing = 0.055;
  Mono out(Samples(0.95), 0.0);
  for (std::size_t n = 0; n < sizeof Notes / sizeof Notes[0]; ++n) {
    double hz = MidiToHz(Notes[n]);
    double start = Spacing * n;
    double level = n + 1 == sizeof Notes / sizeof Notes[0] ? 0.8 : 1.0;
    // Lasts from the note's start to the end of the whole sound. The last note starts at 5 * 0.055
    // = 0.275 s, inside the 0.95 s; a start beyond the end would wrap the unsigned size.
    Mono note(out.size() - Samples(start), 0.0);
    Phasor carrier;
    Phasor modulator;
    Phasor shimmer;
    for (std::size_t i = 0; i < note.size(); ++i) {
      double t = Time(i);
      // Bell: a decaying frequency-modulation index makes the strike bright and the tail pure.
      double index = (1.6 * Exp(-t / 0.06) + 0.15) / (1.0 + 0.2 * n);
      double mod = Sine(modulator.Step(hz * 2.0)) * index;
      // Phase is counted in cycles, so the index, in radians, is divided by 2 Pi.
      double tone = Sine(carrier.Step(hz) + mod / (2.0 * Pi));
      double upper = 0.25 * Sine(shimmer.Step(hz * 3.0 + 2.5)) * Exp(-t / 0.12);
      note[i] = (tone + upper) * Pluck(t, 0.002, 0.30) * level;
    }
    Mix(out, note, Samples(start), 0.22);
  }
  Rng rng{0xC41A11E5ULL};
  for (int k = 0; k < 14; ++k) {
    // The last glint starts by 0.12 + 0.585 + 0.02 = 0.725 s and lasts 0.08 s, so it ends inside
    // the 0.95 s buffer.
    double start = 0.12 + 0.045 * k + 0.02 * rng.Uniform();
    double hz = 3200.0 + 3800.0 * rng.Uniform();
    double level = 0.07 * (1.0 - k / 16.0);
    Mono glint(Samples(0.08), 0.0);
    Phasor p;
    for (std::size_t i = 0; i < glint.size(); ++i) {
      double t = Time(i);
      glint[i] = Sine(p.Step(hz)) * Pluck(t, 0.001, 0.018);
    }
    Mix(out, glint, Samples(start), level);
  }
  // Two soft echoes for air.
  Mono echoed = out;
  // Both echoes read the dry sound in out, so the second does not also repeat the first.
  Mix(echoed, out, Samples(0.09), 0.30);
  Mix(echoed, out, Samples(0.18), 0.12);
  RemoveDc(echoed);
  FadeEdges(echoed, 0.001, 0.22);
  return echoed;
}

Mono MakeGunShot() {
  Mono out(Samples(0.24), 0.0);
  Rng rng{0xF17EULL};
  Phasor square;
  Phasor saw;
  Phasor thump;
  Svf toneFilter;
  Svf noiseFilter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double hz = 240.0 + 1650.0 * Exp(-t / 0.032);
    double raw = 0.5 * Square(square.Step(hz), hz) + 0.5 * Saw(saw.Step(hz * 1.007), hz * 1.007);
    double cut = 700.0 + 9000.0 * Exp(-t / 0.05);
    double zap = toneFilter.Step(raw, cut, 2.2).low * Pluck(t, 0.0015, 0.065);
    double hiss = noiseFilter.Step(rng.Bipolar(), 2500.0, 0.8).high * Pluck(t, 0.0005, 0.008);
    double thumpHz = 55.0 + 150.0 * Exp(-t / 0.025);
    double punch = Sine(thump.Step(thumpHz)) * Pluck(t, 0.001, 0.035);
    out[i] = 0.8 * zap + 0.35 * hiss + 0.6 * punch;
  }
  RemoveDc(out);
  FadeEdges(out, 0.001, 0.04);
  return out;
}

Mono MakeMetalHit() {
  // Inharmonic modes of a struck plate, each with a slightly detuned twin for the shimmer.
  struct Mode {
    double ratio;
    double level;
    double decay;
  };
  static constexpr Mode Modes[] = {
      {1.00, 1.00, 0.28}, {1.47, 0.70, 0.22}, {2.09, 0.60, 0.19}, {2.56, 0.50, 0.15},
      {3.21, 0.45, 0.12}, {4.13, 0.35, 0.10}, {5.37, 0.30, 0.075}, {6.83, 0.22, 0.055},
  };
  constexpr double BaseHz = 520.0;
  Mono out(Samples(0.45), 0.0);
  Rng rng{0xC1A54ULL};
  std::vector<Phasor> phasors(2 * (sizeof Modes / sizeof Modes[0]));
  Svf noiseFilter;
  Phasor thud;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double ring = 0.0;
    for (std::size_t m = 0; m < sizeof Modes / sizeof Modes[0]; ++m) {
      double hz = BaseHz * Modes[m].ratio;
      double env = Pluck(t, 0.0008, Modes[m].decay);
      // Each mode owns two oscillators, at 2m and 2m + 1. The twin is 0.4% sharp, so the lowest
      // mode beats about 520 * 0.004 = 2 times a second and higher ones faster.
      ring = ring + Modes[m].level * env *
                        (Sine(phasors[2 * m].Step(hz)) + 0.6 * Sine(phasors[2 * m + 1].Step(hz * 1.004)));
    }
    double strike = noiseFilter.Step(rng.Bipolar(), 3500.0, 0.7).high * Pluck(t, 0.0004, 0.006);
    double thudHz = 110.0 + 120.0 * Exp(-t / 0.02);
    double body = Sine(thud.Step(thudHz)) * Pluck(t, 0.001, 0.03);
    out[i] = SoftClip(1.3 * (0.16 * ring + 0.3 * strike + 0.35 * body));
  }
  RemoveDc(out);
  FadeEdges(out, 0.001, 0.08);
  return out;
}

Mono MakeEnemyShot() {
  // A short rising charge, then a wobbling plasma bolt falling away.
  constexpr double Charge = 0.09;
  Mono out(Samples(0.5), 0.0);
  Rng rng{0x90E4ULL};
  Phasor sawA;
  Phasor sawB;
  Phasor wobble;
  Phasor ring;
  Svf toneFilter;
  Svf noiseFilter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double hz;
    double level;
    double cut;
    if (t < Charge) {
      double x = t / Charge;
      hz = 250.0 + 950.0 * x * x;
      level = 0.15 + 0.35 * x * x;
      cut = 900.0 + 3500.0 * x;
    } else {
      // The bolt picks up where the charge stops: 250 + 950 and 140 + 1060 both give 1200 Hz, and
      // both cutoffs are 4400. Change one side and the other must follow, or the sound jumps at
      // the join.
      double u = t - Charge;
      hz = 140.0 + 1060.0 * Exp(-u / 0.11);
      level = 0.5 + 0.5 * Pluck(u, 0.004, 0.05);
      level = level * Exp(-u / 0.16);
      cut = 350.0 + 4050.0 * Exp(-u / 0.09);
    }
    double vibrato = 1.0 + 0.05 * Sine(wobble.Step(27.0));
    double f = hz * vibrato;
    double raw = Saw(sawA.Step(f), f) + Saw(sawB.Step(f * 1.5 * 1.003), f * 1.5);
    raw = raw * (0.7 + 0.3 * Sine(ring.Step(63.0)));
    double tone = toneFilter.Step(raw, cut, 4.0).low;
    double fizz = noiseFilter.Step(rng.Bipolar(), cut * 1.3, 2.0).band;
    out[i] = (0.6 * tone + 0.25 * fizz) * level;
  }
  RemoveDc(out);
  FadeEdges(out, 0.002, 0.06);
  return out;
}

}  // namespace media_gen
