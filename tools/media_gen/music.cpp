/*
 * Synthesises the whole piece from tables of chords and notes, with no recorded sounds. The Render
 * functions build single mono voices, and the Add functions place those voices on four shared
 * buses by start time. MakeMusic walks the bar table, lays the melodies over it and adds the
 * ending. Only then do the echo, the reverb and the final mix run, since they read finished buses.
 * One random generator with a fixed seed passes through the pad and drum code, so adding, dropping
 * or reordering its calls changes the noise and phases of what is rendered later.
 */
#include "tools/media_gen/music.h"

#include <cstddef>

namespace media_gen {

namespace {

constexpr double Beat = 0.5;
constexpr double BarLength = 4.0 * Beat;
constexpr double Sixteenth = Beat / 4.0;
constexpr int FinalBar = 32;
// Bar 32 starts at 64 s, so 6 s remain for the final chord and its tails. The buses are allocated
// to this length.
constexpr double Length = 70.0;

double Time(std::size_t i) { return static_cast<double>(i) / SampleRate; }

// 1200 cents, an octave, give a factor of 2; 7 cents give about 1.004.
double CentsToRatio(double cents) { return Exp(cents * 0.00057762265046662109); }  // ln(2) / 1200

struct Chord {
  int tones[3];  // close voicing around middle C, lowest first
  int bass;      // root for the bass line
};

// Inversions keep the tones between 55 and 65, so voices move little at a chord change: from Am to
// F just the top one rises, 64 to 65.
constexpr Chord Am{{57, 60, 64}, 33};
constexpr Chord F{{57, 60, 65}, 41};
constexpr Chord Dm{{57, 62, 65}, 38};
constexpr Chord E{{56, 59, 64}, 40};
constexpr Chord G{{55, 59, 62}, 31};
constexpr Chord Em{{55, 59, 64}, 40};

struct Bar {
  Chord chord;
  int arpPattern;
  double arpCutoff;  // base lowpass of the arpeggio, opened bar by bar in the intro
  bool bass;
  bool kick;
  int hats;   // 0 none, 1 offbeat eighths, 2 sixteenths
  int snare;  // 0 none, 1 backbeat, 2 backbeat and a fill
  bool crash;
};

// Intro 0-3, theme 4-11, theme again 12-19, variation 20-27, return 28-31, final chord 32.
constexpr Bar Bars[FinalBar] = {
    {Am, 0, 500, false, false, 0, 0, false},  {F, 0, 750, false, false, 0, 0, false},
    {Dm, 0, 1000, true, false, 1, 0, false},  {E, 0, 1300, true, true, 1, 2, false},
    {Am, 0, 1800, true, true, 1, 1, true},    {F, 0, 1800, true, true, 1, 1, false},
    {Dm, 0, 1800, true, true, 1, 1, false},   {E, 0, 1800, true, true, 1, 1, false},
    {Am, 0, 1800, true, true, 1, 1, false},   {F, 0, 1800, true, true, 1, 1, false},
    {G, 0, 1800, true, true, 1, 1, false},    {E, 0, 1800, true, true, 1, 1, false},
    {Am, 1, 2300, true, true, 2, 1, true},    {F, 1, 2300, true, true, 2, 1, false},
    {Dm, 1, 2300, true, true, 2, 1, false},   {E, 1, 2300, true, true, 2, 1, false},
    {Am, 1, 2300, true, true, 2, 1, false},   {F, 1, 2300, true, true, 2, 1, false},
    {G, 1, 2300, true, true, 2, 1, false},    {E, 1, 2300, true, true, 2, 2, false},
    {F, 1, 1100, false, false, 0, 0, true},   {G, 1, 1500, false, false, 1, 0, false},
    {Em, 0, 2000, true, true, 1, 1, true},    {Am, 0, 2000, true, true, 1, 1, false},
    {F, 0, 2000, true, true, 1, 1, false},    {G, 0, 2000, true, true, 1, 1, false},
    {E, 0, 2000, true, true, 1, 1, false},    {E, 1, 2600, true, true, 2, 2, false},
    {Am, 1, 2800, true, true, 2, 1, true},    {F, 1, 2800, true, true, 2, 1, false},
    {G, 1, 2800, true, true, 2, 1, false},    {E, 1, 2800, true, true, 2, 2, false},
};

// Sixteen steps a bar over the chord's tones and their octaves (0-2 low, 3-5 high).
constexpr int ArpPatterns[2][16] = {
    {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 5, 4, 3, 2},
    {0, 2, 1, 3, 2, 4, 3, 5, 4, 2, 3, 1, 2, 0, 1, 3},
};

// Notes are placed by absolute beat and not by the end of the one before, so changing a length
// doesn't move what follows.
struct MelodyNote {
  double beat;    // from the phrase's first beat
  double length;  // in beats
  int note;
};

// Fills 32 beats, eight bars; MakeMusic plays it from bar 4 and again from bar 12.
constexpr MelodyNote Theme[] = {
    {0, 1.5, 69},  {1.5, 0.5, 72},  {2, 2, 76},                                       // Am
    {4, 1, 77},    {5, 0.5, 76},    {5.5, 0.5, 74},  {6, 2, 72},                      // F
    {8, 1.5, 74},  {9.5, 0.5, 77},  {10, 1, 81},     {11, 0.5, 79}, {11.5, 0.5, 77},  // Dm
    {12, 3, 76},   {15, 1, 68},                                                       // E
    {16, 1.5, 69}, {17.5, 0.5, 72}, {18, 1, 76},     {19, 1, 81},                     // Am
    {20, 1.5, 84}, {21.5, 0.5, 83}, {22, 1, 81},     {23, 1, 77},                     // F
    {24, 1, 79},   {25, 1, 83},     {26, 1, 86},     {27, 0.5, 84}, {27.5, 0.5, 83},  // G
    {28, 2, 83},   {30, 1, 80},     {31, 1, 76},                                      // E
};

constexpr MelodyNote Variation[] = {
    {0, 2, 81},    {2, 1, 84},      {3, 1, 81},                       // F
    {4, 2, 83},    {6, 1, 86},      {7, 1, 83},                       // G
    {8, 1.5, 79},  {9.5, 0.5, 76},  {10, 2, 83},                      // Em
    {12, 3, 81},   {15, 1, 76},                                       // Am
    {16, 1, 77},   {17, 1, 81},     {18, 1, 84},    {19, 1, 89},      // F
    {20, 1.5, 88}, {21.5, 0.5, 86}, {22, 2, 83},                      // G
    {24, 2, 80},   {26, 1, 83},     {27, 1, 86},                      // E
    {28, 2, 88},   {30, 1, 86},     {31, 1, 83},                      // E
};

// Starts at bar 28, so beat 16 falls on bar 32 and the last note is held for 3 s over the final
// chord.
constexpr MelodyNote Finale[] = {
    {0, 1.5, 81},  {1.5, 0.5, 84},  {2, 1, 88},  {3, 1, 84},                      // Am
    {4, 1.5, 84},  {5.5, 0.5, 83},  {6, 1, 81},  {7, 1, 77},                      // F
    {8, 1, 79},    {9, 1, 83},      {10, 1, 86}, {11, 0.5, 84}, {11.5, 0.5, 83},  // G
    {12, 2, 83},   {14, 1, 76},     {15, 1, 80},                                  // E
    {16, 6, 81},                                                                  // Am, the end
};

struct Buses {
  Stereo dry;
  Stereo ducked;  // pad and bass, pumped by the kick
  Stereo delaySend;
  Stereo reverbSend;
};

Stereo Silence() { return Stereo{Mono(Samples(Length), 0.0), Mono(Samples(Length), 0.0)}; }

// pan 0 is left, 1 right, at constant power.
void AddPanned(Stereo& bus, const Mono& voice, double start, double gain, double pan) {
  // Sine takes turns, not radians. At pan 0.5 the sides get Sine(0.375) and Sine(0.125), both
  // about 0.707, so their squares add up to 1.
  Mix(bus.left, voice, Samples(start), gain * Sine(0.25 + 0.25 * pan));
  Mix(bus.right, voice, Samples(start), gain * Sine(0.25 * pan));
}

// Detunes the square by about 5 cents against the saw, so the two beat slowly. The buffer runs
// 0.35 s past the sixteenth to hold the tail, and neighbouring notes overlap on the bus.
Mono RenderArpNote(int note, double cutoff, double decay) {
  double hz = MidiToHz(note);
  Mono out(Samples(Sixteenth + 0.35), 0.0);
  Phasor saw;
  Phasor square;
  Svf filter;
  double cut = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double raw = 0.6 * Saw(saw.Step(hz), hz) + 0.4 * Square(square.Step(hz * 1.003), hz);
    // The cutoff falls from four times its base value towards the base with a 40 ms time constant.
    // It is renewed every 8 samples, first at i = 0, so the initial 0 never reaches the filter.
    if (i % 8 == 0) cut = cutoff * (1.0 + 3.0 * Exp(-t / 0.04));
    double env = Pluck(t, 0.002, decay);
    if (t > Sixteenth) env = env * Exp(-(t - Sixteenth) / 0.05);
    out[i] = filter.Step(raw, cut, 1.8).low * env;
  }
  return out;
}

// Holds full level from the end of the attack to the gate, then decays over four release times, to
// about 2 percent. Release comes before attack in the parameter list.
Mono RenderPadTone(int note, double gate, double release, double attack, const double (&cents)[3], Rng& rng) {
  double hz = MidiToHz(note);
  Mono out(Samples(gate + release * 4.0), 0.0);
  Phasor saws[3];
  double ratios[3];
  for (int k = 0; k < 3; ++k) {
    // Random phases keep the three saws from starting in step and peaking together. This draws
    // three numbers for each tone.
    saws[k].phase = rng.Uniform();
    ratios[k] = CentsToRatio(cents[k]);
  }
  Svf filter;
  double cut = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double raw = 0.0;
    for (int k = 0; k < 3; ++k) raw = raw + Saw(saws[k].Step(hz * ratios[k]), hz * ratios[k]);
    // The slow sweep is recomputed every 64 samples; the filter keeps its coefficient between.
    if (i % 64 == 0) cut = 1000.0 + 350.0 * Sine(0.35 * t);
    double env = t < attack ? Pluck(t, attack, 1.0) : 1.0;
    if (t > gate) env = env * Exp(-(t - gate) / release);
    out[i] = filter.Step(raw, cut, 0.7).low * env;
  }
  return out;
}

// Renders each note twice, with its own phases and detuning for each side, which gives width
// without panning. The reverb send is taken before the ducking, so the kick doesn't pump the room.
void AddPadChord(Buses& buses, const int (&notes)[4], double start, double gate, double release, double attack,
                 double gain, Rng& rng) {
  static constexpr double LeftCents[3] = {-9.0, 0.0, 7.0};
  static constexpr double RightCents[3] = {-6.0, 3.0, 10.0};
  for (int note : notes) {
    Mono left = RenderPadTone(note, gate, release, attack, LeftCents, rng);
    Mono right = RenderPadTone(note, gate, release, attack, RightCents, rng);
    Mix(buses.ducked.left, left, Samples(start), gain);
    Mix(buses.ducked.right, right, Samples(start), gain);
    Mix(buses.reverbSend.left, left, Samples(start), gain * 0.5);
    Mix(buses.reverbSend.right, right, Samples(start), gain * 0.5);
  }
}

// The sine runs at the saw's own pitch, not an octave below, and strengthens the fundamental.
Mono RenderBassNote(int note, double gate, double release) {
  double hz = MidiToHz(note);
  Mono out(Samples(gate + release * 6.0), 0.0);
  Phasor saw;
  Phasor sub;
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double raw = 0.7 * Saw(saw.Step(hz), hz) + 0.6 * Sine(sub.Step(hz));
    double cut = 220.0 + 1300.0 * Exp(-t / 0.05);
    double env = Pluck(t, 0.003, 1.0) * (0.7 + 0.3 * Exp(-t / 0.08));
    if (t > gate) env = env * Exp(-(t - gate) / release);
    out[i] = filter.Step(raw, cut, 1.3).low * env;
  }
  return out;
}

// The pitch drops from 161 Hz towards 46 Hz with a 30 ms time constant, and a very short burst of
// high-passed noise adds the click.
Mono RenderKick(Rng& rng) {
  Mono out(Samples(0.45), 0.0);
  Phasor body;
  Svf clickFilter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double hz = 46.0 + 115.0 * Exp(-t / 0.03);
    double thump = SoftClip(1.6 * Sine(body.Step(hz))) * Pluck(t, 0.001, 0.18);
    double click = clickFilter.Step(rng.Bipolar(), 3000.0, 0.7).high * Pluck(t, 0.0003, 0.003);
    out[i] = thump + 0.25 * click;
  }
  // The decay alone would leave a small remainder at the cut; the last 50 ms bring it to zero.
  FadeEdges(out, 0.0, 0.05);
  return out;
}

Mono RenderSnare(Rng& rng) {
  Mono out(Samples(0.35), 0.0);
  Phasor body;
  Svf noiseFilter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double noise = noiseFilter.Step(rng.Bipolar(), 1900.0, 0.6).band * Pluck(t, 0.001, 0.085);
    double tone = Sine(body.Step(180.0 + 70.0 * Exp(-t / 0.01))) * Pluck(t, 0.001, 0.045);
    out[i] = 0.9 * noise + 0.5 * tone;
  }
  FadeEdges(out, 0.0, 0.05);
  return out;
}

// The decay sets both ring and buffer length: 0.04 s gives 0.2 s of samples, the last 0.04 s of
// them faded out.
Mono RenderHat(Rng& rng, double decay) {
  Mono out(Samples(decay * 5.0), 0.0);
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    out[i] = filter.Step(rng.Bipolar(), 7500.0, 0.9).high * Pluck(t, 0.0005, decay);
  }
  FadeEdges(out, 0.0, decay);
  return out;
}

Mono RenderCrash(Rng& rng) {
  Mono out(Samples(2.6), 0.0);
  Svf filter;
  Phasor modes[4];
  static constexpr double ModeHz[4] = {3120.0, 4470.0, 5830.0, 7390.0};
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    double ring = 0.0;
    for (int k = 0; k < 4; ++k) ring = ring + Sine(modes[k].Step(ModeHz[k]));
    // The sines go in at 5 percent, before the high-pass, so the two modes below 5500 Hz are
    // weakened along with the low noise.
    double noise = filter.Step(rng.Bipolar() + 0.05 * ring, 5500.0, 0.7).high;
    out[i] = noise * Pluck(t, 0.002, 0.7);
  }
  FadeEdges(out, 0.0, 0.4);
  return out;
}

// Takes the length in seconds. The tone is released at 94 percent of it, so repeated notes stay
// apart, while 0.45 s of extra buffer holds the fading tail.
Mono RenderLeadNote(int note, double length) {
  double hz = MidiToHz(note);
  double gate = length * 0.94;
  Mono out(Samples(length + 0.45), 0.0);
  Phasor sine;
  Phasor saw;
  Phasor vibrato;
  Svf filter;
  double cut = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    double t = Time(i);
    // Vibrato stays off for 0.2 s, then grows to 1.2 percent, about 20 cents, at 0.5 s. A
    // half-beat note lasts 0.25 s and so has next to none.
    double depth = t < 0.2 ? 0.0 : (t < 0.5 ? 0.012 * (t - 0.2) / 0.3 : 0.012);
    double f = hz * (1.0 + depth * Sine(vibrato.Step(5.2)));
    double raw = 0.7 * Sine(sine.Step(f)) + 0.35 * Saw(saw.Step(f * 1.003), f);
    if (i % 16 == 0) cut = 2400.0 + 2000.0 * Exp(-t / 0.1);
    double env = Pluck(t, 0.015, 1.0) * (0.75 + 0.25 * Exp(-t / 0.25));
    if (t > gate) env = env * Exp(-(t - gate) / 0.08);
    out[i] = filter.Step(raw, cut, 0.8).low * env;
  }
  return out;
}

void AddMelody(Buses& buses, const MelodyNote* notes, std::size_t count, int firstBar, double gain, int transpose,
               double pan) {
  for (std::size_t n = 0; n < count; ++n) {
    double start = firstBar * BarLength + notes[n].beat * Beat;
    Mono voice = RenderLeadNote(notes[n].note + transpose, notes[n].length * Beat);
    AddPanned(buses.dry, voice, start, gain, pan);
    AddPanned(buses.delaySend, voice, start, gain * 0.35, pan);
    AddPanned(buses.reverbSend, voice, start, gain * 0.6, pan);
  }
}

void AddArpeggio(Buses& buses, const Chord& chord, int pattern, double cutoff, double barStart) {
  for (int step = 0; step < 16; ++step) {
    int index = ArpPatterns[pattern][step];
    // Index 4 is the second tone an octave up: 4 % 3 = 1 and 4 / 3 = 1, so Am gives 60 + 12 = 72.
    int note = chord.tones[index % 3] + 12 * (index / 3);
    double accent = step % 4 == 0 ? 1.0 : 0.72;
    Mono voice = RenderArpNote(note, cutoff, 0.13);
    double start = barStart + step * Sixteenth;
    double pan = step % 2 == 0 ? 0.38 : 0.62;
    AddPanned(buses.dry, voice, start, 0.2 * accent, pan);
    AddPanned(buses.delaySend, voice, start, 0.07 * accent, pan);
    AddPanned(buses.reverbSend, voice, start, 0.05 * accent, pan);
  }
}

// Lays out one bar of drums and, for each kick, carves a dip into duck, the gain curve that
// MakeMusic later applies to pad and bass.
void AddDrums(Buses& buses, const Bar& bar, double barStart, Mono& duck, Rng& rng) {
  if (bar.kick) {
    for (int beat = 0; beat < 4; ++beat) {
      double start = barStart + beat * Beat;
      AddPanned(buses.dry, RenderKick(rng), start, 0.75, 0.5);
      std::size_t first = Samples(start);
      for (std::size_t i = 0; i < Samples(0.3) && first + i < duck.size(); ++i) {
        double t = Time(i);
        double dip = 0.4 * Pluck(t, 0.006, 0.09);
        // Takes the lower gain instead of multiplying, so overlapping dips don't add up: 0.8 and
        // 0.7 leave 0.7, not 0.56.
        if (1.0 - dip < duck[first + i]) duck[first + i] = 1.0 - dip;
      }
    }
  }
  for (int step = 0; step < 16 && bar.hats > 0; ++step) {
    // Steps 2, 6, 10 and 14 lie halfway between the beats; they are louder and ring longer than
    // the sixteenths around them.
    bool offbeatEighth = step % 4 == 2;
    if (bar.hats == 1 && !offbeatEighth) continue;
    double level = (offbeatEighth ? 0.2 : 0.1) * (0.85 + 0.3 * rng.Uniform());
    Mono hat = RenderHat(rng, offbeatEighth ? 0.04 : 0.02);
    AddPanned(buses.dry, hat, barStart + step * Sixteenth, level, 0.64);
    AddPanned(buses.reverbSend, hat, barStart + step * Sixteenth, level * 0.3, 0.64);
  }
  if (bar.snare > 0) {
    for (int beat : {1, 3}) {
      Mono snare = RenderSnare(rng);
      AddPanned(buses.dry, snare, barStart + beat * Beat, 0.32, 0.45);
      AddPanned(buses.reverbSend, snare, barStart + beat * Beat, 0.3, 0.45);
    }
  }
  if (bar.snare == 2) {
    // A rising fill over the last beat leads into the next section.
    for (int step = 12; step < 16; ++step) {
      if (step == 12) continue;  // the backbeat already sounds there
      Mono snare = RenderSnare(rng);
      double level = 0.12 + 0.05 * (step - 12);
      AddPanned(buses.dry, snare, barStart + step * Sixteenth, level, 0.45);
      AddPanned(buses.reverbSend, snare, barStart + step * Sixteenth, level, 0.45);
    }
  }
  if (bar.crash) {
    Mono crash = RenderCrash(rng);
    AddPanned(buses.dry, crash, barStart, 0.09, 0.35);
    AddPanned(buses.reverbSend, crash, barStart, 0.08, 0.35);
  }
}

void AddBassLine(Buses& buses, const Chord& chord, double barStart) {
  // Semitones above the root, one per eighth: octaves at the third and sixth, the fifth on the
  // last.
  static constexpr int Steps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
  for (int step = 0; step < 8; ++step) {
    // The gate is 0.2 s of a 0.25 s eighth, which keeps the notes detached.
    Mono voice = RenderBassNote(chord.bass + Steps[step], Beat * 0.5 * 0.8, 0.03);
    AddPanned(buses.ducked, voice, barStart + step * Beat * 0.5, 0.42, 0.5);
  }
}

void AddPadBar(Buses& buses, const Chord& chord, double barStart, Rng& rng) {
  int notes[4] = {chord.bass + 12, chord.tones[0], chord.tones[1], chord.tones[2]};
  // Held for the full bar with a 0.6 s release, the old chord fades while the next one swells in
  // over 0.5 s.
  AddPadChord(buses, notes, barStart, BarLength, 0.6, 0.5, 0.036, rng);
}

void AddEnding(Buses& buses, Mono& duck, Rng& rng) {
  double start = FinalBar * BarLength;
  // Only the crash is switched on. The kick flag would give four kicks, so the single one is added
  // separately below, without a dip in duck.
  Bar hit{Am, 0, 0, false, false, 0, 0, true};
  AddDrums(buses, hit, start, duck, rng);
  AddPanned(buses.dry, RenderKick(rng), start, 0.75, 0.5);
  AddPanned(buses.ducked, RenderBassNote(Am.bass, 2.5, 0.5), start, 0.42, 0.5);
  AddPanned(buses.ducked, RenderBassNote(Am.bass + 12, 2.5, 0.5), start, 0.2, 0.5);
  int notes[4] = {Am.bass + 12, Am.tones[0], Am.tones[1], Am.tones[2]};
  AddPadChord(buses, notes, start, 2.5, 0.9, 0.02, 0.05, rng);
  // The arpeggio climbs once through the chord and lets its echoes ring.
  static constexpr int Flourish[] = {57, 60, 64, 69, 72, 76, 81};
  for (std::size_t k = 0; k < sizeof Flourish / sizeof Flourish[0]; ++k) {
    Mono voice = RenderArpNote(Flourish[k], 2200.0, 0.3);
    double at = start + k * Sixteenth;
    double pan = k % 2 == 0 ? 0.38 : 0.62;
    AddPanned(buses.dry, voice, at, 0.15, pan);
    AddPanned(buses.delaySend, voice, at, 0.09, pan);
    AddPanned(buses.reverbSend, voice, at, 0.07, pan);
  }
}

// Ping-pong echo of a dotted eighth, darker on every repeat.
Stereo PingPong(const Stereo& send) {
  Delay left(Samples(Beat * 0.75));
  Delay right(Samples(Beat * 0.75));
  double toneL = 0.0;
  double toneR = 0.0;
  Stereo out{Mono(send.left.size(), 0.0), Mono(send.left.size(), 0.0)};
  for (std::size_t i = 0; i < send.left.size(); ++i) {
    // Both lines are read before either is written, so an echo needs the full delay for each
    // crossing.
    double outL = left.Read();
    double outR = right.Read();
    toneL = toneL + 0.35 * (outL - toneL);
    toneR = toneR + 0.35 * (outR - toneR);
    // Both inputs enter on the left only. A click comes back left after 0.375 s, right after 0.75
    // s at 0.42 of its level or less, then left again. Feedback below 1 makes the echoes die out.
    left.Write(0.5 * (send.left[i] + send.right[i]) + 0.42 * toneR);
    right.Write(0.42 * toneL);
    out.left[i] = outL;
    out.right[i] = outR;
  }
  return out;
}

}  // namespace

Stereo MakeMusic() {
  Buses buses{Silence(), Silence(), Silence(), Silence()};
  Mono duck(Samples(Length), 1.0);
  Rng rng{0x4D55534943ULL};
  for (int b = 0; b < FinalBar; ++b) {
    const Bar& bar = Bars[b];
    double barStart = b * BarLength;
    AddArpeggio(buses, bar.chord, bar.arpPattern, bar.arpCutoff, barStart);
    AddPadBar(buses, bar.chord, barStart, rng);
    if (bar.bass) AddBassLine(buses, bar.chord, barStart);
    AddDrums(buses, bar, barStart, duck, rng);
  }
  AddMelody(buses, Theme, sizeof Theme / sizeof Theme[0], 4, 0.2, 0, 0.55);
  AddMelody(buses, Theme, sizeof Theme / sizeof Theme[0], 12, 0.2, 0, 0.55);
  AddMelody(buses, Theme, sizeof Theme / sizeof Theme[0], 12, 0.09, -12, 0.35);
  AddMelody(buses, Variation, sizeof Variation / sizeof Variation[0], 20, 0.2, 0, 0.55);
  AddMelody(buses, Finale, sizeof Finale / sizeof Finale[0], 28, 0.2, 0, 0.55);
  AddEnding(buses, duck, rng);

  // Has to wait for the last Add call, as later notes would get no echo.
  Stereo echoes = PingPong(buses.delaySend);
  for (std::size_t i = 0; i < echoes.left.size(); ++i) {
    buses.reverbSend.left[i] = buses.reverbSend.left[i] + 0.3 * echoes.left[i];
    buses.reverbSend.right[i] = buses.reverbSend.right[i] + 0.3 * echoes.right[i];
  }
  Stereo room = Reverb(buses.reverbSend, 0.86, 0.3);
  Stereo master = Silence();
  for (std::size_t i = 0; i < master.left.size(); ++i) {
    double l = buses.dry.left[i] + buses.ducked.left[i] * duck[i] + echoes.left[i] + room.left[i];
    double r = buses.dry.right[i] + buses.ducked.right[i] * duck[i] + echoes.right[i] + room.right[i];
    master.left[i] = l;
    master.right[i] = r;
  }
  RemoveDc(master.left);
  RemoveDc(master.right);
  FadeEdges(master.left, 0.003, 2.0);
  FadeEdges(master.right, 0.003, 2.0);
  // Scaling comes last because removing DC and fading both alter the peak. It leaves the silent
  // ends silent.
  ScaleToPeak({&master.left, &master.right}, -1.0);
  return master;
}

}  // namespace media_gen
