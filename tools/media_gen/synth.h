// Small building blocks for the sound generator: math of our own (so the bytes do not depend on
// the C library), a seeded noise source, oscillators, filters, a reverb and WAV output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media_gen {

constexpr int SampleRate = 44100;
constexpr double Pi = 3.14159265358979323846;

using Mono = std::vector<double>;

struct Stereo {
  Mono left;
  Mono right;
};

double Sine(double cycles);  // sin of cycles full turns
double Tan(double radians);  // for |radians| < pi/2
double Exp(double x);
double DbToGain(double db);
double SoftClip(double x);  // smooth saturation into (-1, 1)
double MidiToHz(double note);
std::size_t Samples(double seconds);

// xorshift64*: fixed seed, same stream on every machine.
struct Rng {
  std::uint64_t state;
  double Uniform();  // [0, 1)
  double Bipolar();  // [-1, 1)
};

// Phase in cycles; each step returns the phase before advancing by hz.
struct Phasor {
  double phase = 0.0;
  double Step(double hz);
};

double Saw(double phase, double hz);     // band-limited at the edges
double Square(double phase, double hz);  // band-limited at the edges

struct SvfOut {
  double low;
  double band;
  double high;
};

// State-variable filter (trapezoidal), stable under fast cutoff sweeps.
struct Svf {
  double ic1 = 0.0;
  double ic2 = 0.0;
  double lastHz = -1.0;  // cutoff of the cached g
  double g = 0.0;
  SvfOut Step(double in, double cutoffHz, double q);
};

// Removes DC and sub-audio drift without moving the first sample off zero.
struct DcBlocker {
  double lastIn = 0.0;
  double lastOut = 0.0;
  double Step(double in);
};

struct Delay {
  Mono buffer;
  std::size_t pos = 0;
  explicit Delay(std::size_t length) : buffer(length, 0.0) {}
  double Read() const { return buffer[pos]; }
  void Write(double value) {
    buffer[pos] = value;
    pos = pos + 1 == buffer.size() ? 0 : pos + 1;
  }
};

// Attack ramp then exponential decay; t and times in seconds.
double Pluck(double t, double attack, double decay);

void Mix(Mono& into, const Mono& voice, std::size_t start, double gain);
void FadeEdges(Mono& samples, double fadeIn, double fadeOut);
void RemoveDc(Mono& samples);
double Peak(const Mono& samples);
void ScaleToPeak(std::vector<Mono*> channels, double peakDb);

// Stereo reverb from parallel damped combs and series allpasses.
Stereo Reverb(const Stereo& send, double roomSize, double damping);

// 16-bit PCM WAV, one Mono per channel, samples in [-1, 1].
bool WriteWav(const std::string& path, const std::vector<const Mono*>& channels);

}  // namespace media_gen
