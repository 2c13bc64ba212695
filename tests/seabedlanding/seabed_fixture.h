#pragma once
// A headless undersea game: a shell without window, synthetic pictures whose every pixel tells
// what was drawn there, the program's fonts and title layer, and pixel helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "seabedlanding/program.h"
#include "shell/game_shell.h"
#include "tests/pixels.h"

namespace seabed_test {

using pixels::A;
using pixels::B;
using pixels::Distance;
using pixels::FillPattern;
using pixels::G;
using pixels::Hex;
using pixels::Pattern;
using pixels::R;
using pixels::Solid;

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
  shell::GameShellConfig<seabed::SeabedProgram> config;
  shell::GameShell shell;
  seabed::SeabedProgram program;
  seabed::SeabedGame& game = program.game;

  SeabedFixture() {
    shell.images.push_back(Pattern(320, 480, BackgroundAt));
    shell.images.push_back(Solid(128, 16, PadColor));
    shell.images.push_back(ShipStrip());
    shell.backBuffer = platform::Bitmap::Create(320, 480);
    config.hasKeyTable = true;
    config.hasBackBuffer = true;
    config.frameBody = seabed::SeabedFrame;
    config.returnToStart = seabed::ReturnToTitle;
    shell::BindGame(shell, program, config);
    seabed::CreateFonts(program.view);
    seabed::CreateTitleLayer(program.view);
    seabed::ResetTitleZoom(game.effects);
    seabed::BuildWaveTable(game.effects);
  }

  // One frame body on the back buffer, as the tick runs it.
  shell::FrameRequests Frame() {
    platform::Graphics graphics = platform::Graphics::FromImage(shell.backBuffer);
    return seabed::SeabedFrame(program, shell::FrameInputOf(shell), graphics);
  }
  platform::Argb At(int x, int y) const { return shell.backBuffer.GetPixel(x, y); }
};

}  // namespace seabed_test
