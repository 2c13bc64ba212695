#pragma once
// A small WAV file made on the spot, for tests and benchmarks of the sound bank.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace soundtest {

// A 16-bit mono PCM WAV of a sine tone.
inline void WriteToneWav(const std::filesystem::path& path, double seconds, int rate = 22050) {
  std::int32_t samples = static_cast<std::int32_t>(seconds * rate);
  std::int32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::int32_t i = 0; i < samples; i++) {
    auto v = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440.0 * i / rate));
    u16(static_cast<std::uint16_t>(v));
  }
}

// A 16-bit stereo PCM WAV at 44.1 kHz whose frame i holds sample(i) as (left, right).
inline void WriteStereoWav(const std::filesystem::path& path, std::int32_t frames,
                           const std::function<std::pair<std::int16_t, std::int16_t>(std::int32_t)>& sample) {
  constexpr std::uint32_t rate = 44100;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);  // stereo
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (std::int32_t i = 0; i < frames; i++) {
    auto [left, right] = sample(i);
    u16(static_cast<std::uint16_t>(left));
    u16(static_cast<std::uint16_t>(right));
  }
}

}  // namespace soundtest
