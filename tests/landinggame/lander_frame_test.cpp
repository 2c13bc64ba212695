#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "landinggame/lander.h"
#include "platform/keys.h"
#include "tests/pixels.h"

namespace {

using pixels::Solid;

// Distinct opaque colours, one per picture, so every pixel tells what was drawn there.
constexpr platform::Argb Background = 0xFF102030;
constexpr platform::Argb Pad = 0xFF808080;
constexpr platform::Argb Ship = 0xFFFF0000;
constexpr platform::Argb DownJet = 0xFF00FF00;
constexpr platform::Argb RightMoveJet = 0xFF0000FF;
constexpr platform::Argb LeftMoveJet = 0xFFFFFF00;

// The strip of four 32 x 32 frames, each filled with its own colour.
platform::Bitmap SpriteSheet() {
  platform::Bitmap bitmap = platform::Bitmap::Create(32, 128);
  platform::Graphics graphics = platform::Graphics::FromImage(bitmap);
  const platform::Argb colours[] = {Ship, DownJet, RightMoveJet, LeftMoveJet};
  for (int frame = 0; frame < 4; frame++) {
    graphics.FillRectangle(platform::SolidBrush(colours[frame]), 0, frame * 32, 32, 32);
  }
  return bitmap;
}

std::string Name(platform::Argb color) {
  switch (color) {
    case Background: return "background";
    case Pad: return "pad";
    case Ship: return "ship";
    case DownJet: return "downward jet";
    case RightMoveJet: return "jet for moving right";
    case LeftMoveJet: return "jet for moving left";
    case 0: return "nothing";
    default: return "colour " + std::to_string(color);
  }
}

// The game's own update and draw, as its start-up wires them.
shell::GameShellConfig<landinggame::LanderGame> LanderConfig() {
  shell::GameShellConfig<landinggame::LanderGame> config;
  config.hasKeyTable = true;
  config.hasBackBuffer = true;
  config.update = landinggame::LanderUpdate;
  config.draw = landinggame::LanderDraw;
  return config;
}

struct FrameFixture : ::testing::Test {
  landinggame::LanderGame game;
  const shell::GameShellConfig<landinggame::LanderGame> config = LanderConfig();
  shell::GameShell shell{game, config};  // the pictures in load order, the key table and the back buffer

  FrameFixture() {
    std::vector<platform::Bitmap> images;
    images.push_back(Solid(320, 480, Background));
    images.push_back(Solid(128, 16, Pad));
    images.push_back(SpriteSheet());
    shell.Prepare(std::move(images), platform::Bitmap::Create(320, 480));
  }

  void RunFrame() { shell.Frame(); }
  std::string At(int x, int y) const { return Name(shell.BackBuffer().GetPixel(x, y)); }
  std::vector<platform::Argb> Pixels() const {
    std::vector<platform::Argb> pixels;
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 320; x++) pixels.push_back(shell.BackBuffer().GetPixel(x, y));
    }
    return pixels;
  }
};

TEST_F(FrameFixture, FirstFrameShowsBackgroundPadAndShipAtTheStart) {
  game.padX = 100.0f;
  RunFrame();
  EXPECT_EQ(At(0, 0), "background");
  EXPECT_EQ(At(319, 479), "background");
  // Pad image top-left at (padX - 64, 430).
  EXPECT_EQ(At(36, 430), "pad");
  EXPECT_EQ(At(35, 430), "background");
  EXPECT_EQ(At(36, 429), "background");
  EXPECT_EQ(At(163, 445), "pad");
  EXPECT_EQ(At(164, 445), "background");
  // Ship frame at (160 - 16, 0 - 16): only its lower half is on screen, drawn before this tick's fall.
  EXPECT_EQ(At(144, 0), "ship");
  EXPECT_EQ(At(175, 15), "ship");
  EXPECT_EQ(At(143, 0), "background");
  EXPECT_EQ(At(176, 0), "background");
  EXPECT_EQ(At(160, 16), "background");
  EXPECT_FLOAT_EQ(game.shipY, 0.45f) << "the flight step runs after the ship is drawn";
}

TEST_F(FrameFixture, BothSideKeysDrawBothJetsAtTheirOwnSteps) {
  game.shipY = 200.0f;
  shell.KeyDown(platform::vk::Left);
  shell.KeyDown(platform::vk::Right);
  RunFrame();
  EXPECT_EQ(game.shipX, 160.0f);
  // Left step first: shipX 156, its jet at 156 + 16 = 172. Then right: 160, its jet at 160 - 48 = 112.
  EXPECT_EQ(At(172, 184), "jet for moving left");
  EXPECT_EQ(At(203, 215), "jet for moving left");
  EXPECT_EQ(At(204, 200), "background");
  EXPECT_EQ(At(171, 200), "ship") << "the ship frame ends at 175, the left jet covers 172 onwards";
  EXPECT_EQ(At(112, 184), "jet for moving right");
  EXPECT_EQ(At(143, 215), "jet for moving right");
  EXPECT_EQ(At(111, 200), "background");
  EXPECT_EQ(At(160, 232), "background") << "no downward jet without the up key";
}

TEST_F(FrameFixture, UpKeyDrawsTheDownwardJetBelowTheShip) {
  game.shipX = 100.7f;
  game.shipY = 50.9f;
  shell.KeyDown(platform::vk::Up);
  RunFrame();
  // Truncated 100 and 50: the ship at (84, 34), the jet under it at (84, 66).
  EXPECT_EQ(At(84, 34), "ship");
  EXPECT_EQ(At(84, 66), "downward jet");
  EXPECT_EQ(At(115, 97), "downward jet");
  EXPECT_EQ(At(84, 98), "background");
  EXPECT_EQ(At(83, 66), "background");
}

TEST_F(FrameFixture, NegativeShipYTruncatesTowardZero) {
  game.shipY = -0.5f;
  game.velocityY = -3.0f;
  RunFrame();
  // trunc(-0.5) = 0, so the frame is drawn at y -16, its bottom row at 15.
  EXPECT_EQ(At(160, 15), "ship");
  EXPECT_EQ(At(160, 16), "background");
}

TEST_F(FrameFixture, AfterTheFlightEndsKeysChangeNothing) {
  game.shipX = 150.0f;
  game.shipY = 418.0f;
  game.velocityY = 4.0f;
  game.padX = 150.0f;
  RunFrame();
  ASSERT_EQ(game.landerState, landinggame::Landed);
  const landinggame::LanderBody landed = game;
  RunFrame();  // shows where it stopped
  const std::vector<platform::Argb> stopped = Pixels();
  shell.KeyDown(platform::vk::Left);
  shell.KeyDown(platform::vk::Up);
  for (int i = 0; i < 5; i++) RunFrame();
  EXPECT_TRUE(Pixels() == stopped) << "the picture changed after the landing";
  EXPECT_EQ(game.shipX, landed.shipX);
  EXPECT_EQ(game.shipY, landed.shipY);
  EXPECT_EQ(game.landerState, landinggame::Landed);
  // Ship at (134, trunc(422.45) - 16 = 406); no jets beside or below it.
  EXPECT_EQ(At(134, 406), "ship");
  EXPECT_EQ(At(170, 410), "background");
  EXPECT_EQ(At(150, 440), "pad");
}

}  // namespace
