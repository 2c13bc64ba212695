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

// The program's own functions, as its start-up wires them.
inline shell::GameShellConfig<seabed::SeabedProgram> SeabedConfig() {
  shell::GameShellConfig<seabed::SeabedProgram> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = seabed::SeabedUpdate;
  config.draw = seabed::SeabedDraw;
  config.returnToStart = seabed::ReturnToTitle;
  return config;
}

struct SeabedFixture : ::testing::Test {
  seabed::SeabedProgram program;
  seabed::SeabedGame& game = program.game;
  std::uint32_t now = 1000;  // the tick clock
  const shell::GameShellConfig<seabed::SeabedProgram> config = SeabedConfig();
  shell::GameShell shell{program, config, shell::ShellOptions{[this] { return now; }}};

  // The pictures in load order.
  static std::vector<platform::Bitmap> Images() {
    std::vector<platform::Bitmap> images;
    images.push_back(Pattern(320, 480, BackgroundAt));
    images.push_back(Solid(128, 16, PadColor));
    images.push_back(ShipStrip());
    return images;
  }

  SeabedFixture() {
    shell.Prepare(Images(), platform::Bitmap::Create(320, 480));
    seabed::CreateFonts(program.view);
    seabed::CreateTitleLayer(program.view);
    seabed::ResetTitleZoom(game.effects);
    seabed::BuildWaveTable(game.effects);
  }

  // One frame on the back buffer, as the tick runs it past its guard.
  shell::FrameRequests Frame() { return shell.Frame(); }
  platform::Argb At(int x, int y) const { return shell.BackBuffer().GetPixel(x, y); }
};

}  // namespace seabed_test
