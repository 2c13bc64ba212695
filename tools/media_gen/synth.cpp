/*
 * Computes sound as buffers of doubles and writes them out as WAV. A phase in cycles drives the
 * oscillators, filters and envelopes shape the samples, and Mix adds finished voices into a longer
 * buffer. Pitch, gain and decay rest on Exp, and the filter's tuning on Tan, which rests on Sine.
 * Filter and oscillator memory lives in the caller's structs, so separate signals need separate
 * ones. Levels may pass 1 along the way; WriteWav clips what is left, so ScaleToPeak belongs
 * before it.
 */
#include "tools/media_gen/synth.h"

#include <cmath>
#include <cstdio>

namespace media_gen {

double Sine(double cycles) {
  double x = cycles - std::floor(cycles + 0.5);  // [-0.5, 0.5)
  // Folds the outer quarters back, as sin(pi - a) = sin(a): 0.4 cycles becomes 0.1. With the angle
  // within pi / 2, the series below converges in a few terms.
  if (x > 0.25) x = 0.5 - x;
  if (x < -0.25) x = -0.5 - x;
  double a = 2.0 * Pi * x;
  double a2 = a * a;
  double term = a;
  double sum = a;
  for (int n = 1; n <= 9; ++n) {
    term = -term * a2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum = sum + term;
  }
  return sum;
}

double Tan(double radians) {
  double cycles = radians / (2.0 * Pi);
  // Cosine is the sine a quarter turn ahead.
  return Sine(cycles) / Sine(cycles + 0.25);
}

double Exp(double x) {
  if (x < -700.0) return 0.0;
  constexpr double Ln2 = 0.69314718055994530942;
  // Splits x into k * ln 2 + r with r within about 0.35, where the series is short, then scales by
  // 2^k. For x = 1, k = 1 and r = 0.307, giving 2 * 1.359 = 2.718.
  double k = std::floor(x / Ln2 + 0.5);
  double r = x - k * Ln2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 14; ++n) {
    term = term * r / n;
    sum = sum + term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double DbToGain(double db) { return Exp(db * 0.11512925464970228420); }  // ln(10) / 20

double SoftClip(double x) { return x / std::sqrt(1.0 + x * x); }

// The factor is ln(2) / 12, so 12 notes double the pitch: 69 gives 440 Hz and 81 gives 880.
double MidiToHz(double note) { return 440.0 * Exp((note - 69.0) * 0.05776226504666210912); }

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * SampleRate));
}

double Rng::Uniform() {
  // A zero state would stay zero for good, so the seed must not be 0. Dropping 11 bits leaves 53,
  // which a double holds exactly, and dividing by 2^53 keeps the result below 1.
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  std::uint64_t bits = state * 2685821657736338717ULL;
  return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::Bipolar() { return Uniform() * 2.0 - 1.0; }

double Phasor::Step(double hz) {
  double now = phase;
  phase = phase + hz / SampleRate;
  phase = phase - std::floor(phase);
  return now;
}

namespace {

// Polynomial correction of a unit step at phase 0, spread over one sample each side.
double PolyBlep(double t, double dt) {
  // Just after the edge the result climbs from -1 to 0; just before it, from 0 to 1. The two
  // halves cancel a jump of 2.
  if (t < dt) {
    t = t / dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

double Saw(double phase, double hz) {
  double dt = hz / SampleRate;
  return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
}

double Square(double phase, double hz) {
  double dt = hz / SampleRate;
  // Shifts the phase so that the falling edge at 0.5 sits at 0, where PolyBlep expects an edge.
  double half = phase + 0.5;
  half = half - std::floor(half);
  double naive = phase < 0.5 ? 1.0 : -1.0;
  return naive + PolyBlep(phase, dt) - PolyBlep(half, dt);
}

SvfOut Svf::Step(double in, double cutoffHz, double q) {
  double hz = cutoffHz < 20.0 ? 20.0 : (cutoffHz > 0.45 * SampleRate ? 0.45 * SampleRate : cutoffHz);
  // Tan is costly, so g is recomputed only when the clamped cutoff changes; lastHz starts at -1 to
  // force the first run.
  if (hz != lastHz) {
    g = Tan(Pi * hz / SampleRate);
    lastHz = hz;
  }
  double k = 1.0 / q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = in - ic2;
  double v1 = a1 * ic1 + a2 * v3;
  double v2 = ic2 + a2 * ic1 + a3 * v3;
  // Both memories change only after v1 and v2 are known, since v2 still needs the old ic1.
  ic1 = 2.0 * v1 - ic1;
  ic2 = 2.0 * v2 - ic2;
  return SvfOut{v2, v1, in - k * v1 - v2};
}

double DcBlocker::Step(double in) {
  double out = in - lastIn + 0.9995 * lastOut;
  lastIn = in;
  lastOut = out;
  return out;
}

double Pluck(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  // An attack of 0 skips the ramp and its division. Both branches meet at 1 when t equals attack.
  if (t < attack) {
    double x = t / attack;
    return x * x * (3.0 - 2.0 * x);
  }
  return Exp(-(t - attack) / decay);
}

void Mix(Mono& into, const Mono& voice, std::size_t start, double gain) {
  for (std::size_t i = 0; i < voice.size() && start + i < into.size(); ++i) {
    into[start + i] = into[start + i] + voice[i] * gain;
  }
}

void FadeEdges(Mono& samples, double fadeIn, double fadeOut) {
  std::size_t n = samples.size();
  std::size_t in = Samples(fadeIn);
  std::size_t out = Samples(fadeOut);
  for (std::size_t i = 0; i < in && i < n; ++i) {
    double x = static_cast<double>(i) / in;
    samples[i] = samples[i] * x * x * (3.0 - 2.0 * x);
  }
  // Mirrors the fade-in from the end, so the last sample becomes 0. Where the fades overlap, both
  // gains apply.
  for (std::size_t i = 0; i < out && i < n; ++i) {
    double x = static_cast<double>(i) / out;
    samples[n - 1 - i] = samples[n - 1 - i] * x * x * (3.0 - 2.0 * x);
  }
}

void RemoveDc(Mono& samples) {
  DcBlocker blocker;
  for (double& s : samples) s = blocker.Step(s);
}

double Peak(const Mono& samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::fabs(s) > peak ? std::fabs(s) : peak;
  return peak;
}

void ScaleToPeak(std::vector<Mono*> channels, double peakDb) {
  double peak = 0.0;
  for (const Mono* c : channels) peak = Peak(*c) > peak ? Peak(*c) : peak;
  // Silence has no gain that reaches the target and would divide by zero. Otherwise one shared
  // gain keeps the balance between channels.
  if (peak <= 0.0) return;
  double gain = DbToGain(peakDb) / peak;
  for (Mono* c : channels) {
    for (double& s : *c) s = s * gain;
  }
}

namespace {

struct Comb {
  Delay line;
  double store = 0.0;
  double Step(double in, double feedback, double damping) {
    double out = line.Read();
    // A low-pass inside the feedback loop: higher damping makes the echoes lose treble faster.
    // Read must come before Write, which overwrites that cell and moves on.
    store = out * (1.0 - damping) + store * damping;
    line.Write(in + store * feedback);
    return out;
  }
};

struct Allpass {
  Delay line;
  double Step(double in) {
    double delayed = line.Read();
    line.Write(in + delayed * 0.5);
    return delayed - in;
  }
};

Mono ReverbChannel(const Mono& send, int spread, double roomSize, double damping) {
  static constexpr int CombLengths[] = {1201, 1319, 1427, 1523, 1601, 1699, 1777};
  static constexpr int AllpassLengths[] = {547, 439, 331, 241};
  std::vector<Comb> combs;
  for (int length : CombLengths) combs.push_back(Comb{Delay(static_cast<std::size_t>(length + spread))});
  std::vector<Allpass> allpasses;
  for (int length : AllpassLengths) {
    allpasses.push_back(Allpass{Delay(static_cast<std::size_t>(length + spread / 2))});
  }
  // As long as the send, so a tail needs silence at the end of the input.
  Mono out(send.size(), 0.0);
  for (std::size_t i = 0; i < send.size(); ++i) {
    double in = send[i] * 0.1;
    double sum = 0.0;
    for (Comb& c : combs) sum = sum + c.Step(in, roomSize, damping);
    for (Allpass& a : allpasses) sum = a.Step(sum);
    out[i] = sum;
  }
  return out;
}

void PutLe(std::FILE* f, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), f);
}

}  // namespace

Stereo Reverb(const Stereo& send, double roomSize, double damping) {
  return Stereo{ReverbChannel(send.left, 0, roomSize, damping),
                ReverbChannel(send.right, 37, roomSize, damping)};
}

bool WriteWav(const std::string& path, const std::vector<const Mono*>& channels) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "media_gen: cannot write %s\n", path.c_str());
    return false;
  }
  auto count = static_cast<std::uint32_t>(channels.size());
  auto frames = static_cast<std::uint32_t>(channels[0]->size());
  std::uint32_t dataBytes = frames * count * 2;
  std::fputs("RIFF", f);
  // The size counts what follows this field: 36 bytes of headers plus the data.
  PutLe(f, 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", f);
  PutLe(f, 16, 4);
  PutLe(f, 1, 2);  // PCM
  PutLe(f, count, 2);
  PutLe(f, SampleRate, 4);
  PutLe(f, SampleRate * count * 2, 4);
  PutLe(f, count * 2, 2);
  PutLe(f, 16, 2);
  std::fputs("data", f);
  PutLe(f, dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (const Mono* c : channels) {
      double s = (*c)[i];
      s = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
      auto value = static_cast<std::int16_t>(std::lround(s * 32767.0));
      // Going through uint16_t keeps the two's complement bits of negative samples: -1 is written
      // as FF FF.
      PutLe(f, static_cast<std::uint16_t>(value), 2);
    }
  }
  bool ok = std::ferror(f) == 0;
  // fclose flushes buffered data and can fail by itself; standing left of &&, it runs even after a
  // write error.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "media_gen: failed writing %s\n", path.c_str());
  return ok;
}

}  // namespace media_gen
