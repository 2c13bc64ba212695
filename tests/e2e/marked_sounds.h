#pragma once
// The undersea game's sounds made to tell at the sink what is heard: the music counts up on the
// left, 1 for its first 32 frames, 2 for the next 32, and so on; the crash holds the right at
// +16000, the landing at -16000. Its pictures are the shipped ones.

#include <cstdint>
#include <filesystem>
#include <utility>

#include "tests/sound/sink_tap.h"
#include "tests/sound/tone_wav.h"

namespace e2e {

constexpr int MusicFramesPerStep = 32;
constexpr std::int16_t CrashMark = 16000;
constexpr std::int16_t LandingMark = -16000;

inline double MusicMsAt(const soundtest::Frame& frame) {
  return (frame.left - 1) * MusicFramesPerStep * 1000.0 / 44100.0;
}

inline void WriteMarkedMedia(const std::filesystem::path& media) {
  namespace fs = std::filesystem;
  fs::create_directories(media);
  for (const char* picture : {"landerback.png", "landerbase.png", "landership.png"}) {
    fs::create_symlink(fs::path(TK_SOURCE_DIR) / "media" / picture, media / picture);
  }
  // The game names it .mp3; the bank goes by what the file holds.
  soundtest::WriteStereoWav(media / "music01.mp3", 20 * 44100, [](std::int32_t i) {
    return std::pair<std::int16_t, std::int16_t>{static_cast<std::int16_t>(1 + i / MusicFramesPerStep), 0};
  });
  soundtest::WriteStereoWav(media / "bom.wav", 44100, [](std::int32_t) {
    return std::pair<std::int16_t, std::int16_t>{0, CrashMark};
  });
  soundtest::WriteStereoWav(media / "laser.wav", 44100, [](std::int32_t) {
    return std::pair<std::int16_t, std::int16_t>{0, LandingMark};
  });
}

}  // namespace e2e
