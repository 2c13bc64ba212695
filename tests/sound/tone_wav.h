#pragma once
// A small WAV file made on the spot, for tests and benchmarks of the sound bank.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace soundtest {

// A 16-bit PCM WAV of interleaved samples, channels to a frame.
inline void WritePcmWav(const std::filesystem::path& path, std::uint16_t channels, std::uint32_t rate,
                        const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

// A 16-bit mono PCM WAV of a sine tone.
inline void WriteToneWav(const std::filesystem::path& path, double seconds, int rate = 22050) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(static_cast<std::int32_t>(seconds * rate)));
  for (std::size_t i = 0; i < samples.size(); i++) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
  }
  WritePcmWav(path, 1, static_cast<std::uint32_t>(rate), samples);
}

// A 16-bit stereo PCM WAV at 44.1 kHz whose frame i holds sample(i) as (left, right).
inline void WriteStereoWav(const std::filesystem::path& path, std::int32_t frames,
                           const std::function<std::pair<std::int16_t, std::int16_t>(std::int32_t)>& sample) {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * 2);
  for (std::int32_t i = 0; i < frames; i++) {
    auto [left, right] = sample(i);
    samples.push_back(left);
    samples.push_back(right);
  }
  WritePcmWav(path, 2, 44100, samples);
}

}  // namespace soundtest
