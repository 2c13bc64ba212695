#pragma once
// A headless undersea game: a shell without window, synthetic pictures whose every pixel tells
// what was drawn there, the game's fonts and title layer, and pixel helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "seabedlanding/seabed.h"
#include "shell/game_shell.h"

namespace seabed_test {

inline int A(platform::Argb c) { return static_cast<int>(c >> 24); }
inline int R(platform::Argb c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int G(platform::Argb c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int B(platform::Argb c) { return static_cast<int>(c & 0xFF); }

inline int Distance(platform::Argb a, platform::Argb b) {
  int d = std::abs(A(a) - A(b));
  d = std::max(d, std::abs(R(a) - R(b)));
  d = std::max(d, std::abs(G(a) - G(b)));
  return std::max(d, std::abs(B(a) - B(b)));
}

inline std::string Hex(platform::Argb c) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", c);
  return text;
}

// Writes every pixel of an opaque bitmap from a function of its position.
inline void FillPattern(platform::Bitmap& bitmap, const std::function<platform::Argb(int, int)>& color) {
  platform::BitmapData data;
  const platform::Rect all{0, 0, bitmap.GetWidth(), bitmap.GetHeight()};
  if (bitmap.LockBits(all, platform::ImageLockMode::Write, bitmap.GetPixelFormat(), &data) != platform::Status::Ok) {
    return;
  }
  for (int y = 0; y < data.height; y++) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(data.scan0) +
                                                 static_cast<std::ptrdiff_t>(data.stride) * y);
    for (int x = 0; x < data.width; x++) row[x] = color(x, y);  // opaque, so premultiplied as it is
  }
  bitmap.UnlockBits(&data);
}

inline platform::Bitmap Pattern(int width, int height, const std::function<platform::Argb(int, int)>& color) {
  platform::Bitmap bitmap = platform::Bitmap::Create(width, height);
  FillPattern(bitmap, color);
  return bitmap;
}

inline platform::Bitmap Solid(int width, int height, platform::Argb color) {
  return Pattern(width, height, [color](int, int) { return color; });
}

// The background tells its column in red and green and its row in blue: 0xFF, x % 256, x / 256, y % 256.
inline platform::Argb BackgroundAt(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(x % 256) << 16) | (static_cast<std::uint32_t>(x / 256) << 8) |
         static_cast<std::uint32_t>(y % 256);
}

constexpr platform::Argb PadColor = 0xFF808080;
constexpr platform::Argb ShipColor = 0xFFFFFF00;
constexpr platform::Argb JetColor = 0xFF00FF00;

// The ship strip: the ship frame in one colour, the three jets in another.
inline platform::Bitmap ShipStrip() {
  return Pattern(32, 128, [](int, int y) { return y < 32 ? ShipColor : JetColor; });
}

struct SeabedFixture : ::testing::Test {
  shell::GameShellConfig<seabed::SeabedGame> config;
  shell::GameShell shell;
  seabed::SeabedGame game;

  SeabedFixture() {
    shell.images.push_back(Pattern(320, 480, BackgroundAt));
    shell.images.push_back(Solid(128, 16, PadColor));
    shell.images.push_back(ShipStrip());
    shell.backBuffer = platform::Bitmap::Create(320, 480);
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.frameBody = seabed::SeabedFrame;
    config.returnToStart = seabed::ReturnToTitle;
    shell::BindGame(shell, game, config);
    seabed::CreateFonts(game);
    seabed::CreateTitleLayer(game);
    seabed::ResetTitleZoom(game.effects);
    seabed::BuildWaveTable(game.effects);
  }

  // One frame body on the back buffer, as the tick runs it.
  void Frame() {
    platform::Graphics graphics = platform::Graphics::FromImage(shell.backBuffer);
    seabed::SeabedFrame(game, shell, graphics);
  }
  platform::Argb At(int x, int y) const { return shell.backBuffer.GetPixel(x, y); }
};

}  // namespace seabed_test
