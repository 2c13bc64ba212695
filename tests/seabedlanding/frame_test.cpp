// The frame: what is drawn in which order, the speed readout, the flight's outcomes and the title.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

using seabed_test::SeabedFixture;

// The readout as the game would draw it, rendered alone onto the same background for comparison.
platform::Bitmap ExpectedLabel(const SeabedFixture& f, const char* text, platform::Argb color, float x, float y) {
  platform::Bitmap bitmap = platform::Bitmap::Create(320, 480);
  platform::Graphics graphics = platform::Graphics::FromImage(bitmap);
  graphics.Clear(0xFF000000);
  graphics.DrawString(text, *f.program.view.SmallFont, platform::RectF{x, y, 0, 0}, nullptr, platform::SolidBrush(color));
  return bitmap;
}

struct LabelCase {
  float velocityY;
  const char* text;
  platform::Argb color;
};

TEST_F(SeabedFixture, SpeedReadoutIsBlueUpToFiveAndRedAbove) {
  const LabelCase cases[] = {
      {0.0f, "+0.0", 0xFF0000FF},
      {4.5f, "+4.5", 0xFF0000FF},
      {5.0f, "+5.0", 0xFF0000FF},
      {5.0001f, "+5.0", 0xFFFF0000},
      {-1.8f, "-1.8", 0xFF0000FF},
      {19.35f, "+19.4", 0xFFFF0000},
  };
  game.shipX = 100.0f;
  game.shipY = 200.0f;
  for (const LabelCase& c : cases) {
    game.velocityY = c.velocityY;
    platform::Bitmap drawn = platform::Bitmap::Create(320, 480);
    {
      platform::Graphics graphics = platform::Graphics::FromImage(drawn);
      graphics.Clear(0xFF000000);
      platform::SolidBrush brush(0);
      seabed::DrawSpeedLabel(game, program.view, graphics, brush);
    }
    const platform::Bitmap expected = ExpectedLabel(*this, c.text, c.color, 116.0f, 192.0f);
    int differing = 0, ink = 0;
    for (int y = 180; y < 230; y++) {
      for (int x = 100; x < 200; x++) {
        if (drawn.GetPixel(x, y) != expected.GetPixel(x, y)) differing++;
        if (expected.GetPixel(x, y) != 0xFF000000) ink++;
      }
    }
    EXPECT_GT(ink, 20) << c.text;
    EXPECT_EQ(differing, 0) << "velocity " << c.velocityY << " should read " << c.text << " in "
                            << seabed_test::Hex(c.color);
  }
}

struct TouchdownCase {
  float velocityBefore;  // the step adds gravity 0.45
  float velocityAtTouchdown;
  std::int32_t screen;
};

TEST_F(SeabedFixture, TouchdownAtExactlyFiveIsACrashThoughTheReadoutIsBlue) {
  const TouchdownCase cases[] = {
      {4.45f, 4.9f, seabed::GameClear},
      {4.55f, 5.0f, seabed::GameOver},
  };
  for (const TouchdownCase& c : cases) {
    game.ScreenState = seabed::Playing;
    game.padX = 160.0f;
    game.shipX = 160.0f;
    game.shipY = 418.0f;
    game.velocityY = c.velocityBefore;
    Frame();
    if (c.velocityAtTouchdown == 5.0f) {
      ASSERT_EQ(game.velocityY, 5.0f) << "the case needs exactly 5.0";
    } else {
      ASSERT_FLOAT_EQ(game.velocityY, c.velocityAtTouchdown);
    }
    EXPECT_EQ(game.ScreenState, c.screen) << "touchdown at " << c.velocityAtTouchdown;
    Frame();
    // The frozen readout beside the ship: blue ink, no red ink.
    int blue = 0, red = 0;
    for (int y = static_cast<int>(game.shipY) - 8; y < static_cast<int>(game.shipY) + 14; y++) {
      for (int x = 176; x < 215; x++) {
        const platform::Argb p = At(x, y);
        if (seabed_test::B(p) > 200 && seabed_test::R(p) < 60 && seabed_test::G(p) < 60) blue++;
        if (seabed_test::R(p) > 200 && seabed_test::G(p) < 60 && seabed_test::B(p) < 60) red++;
      }
    }
    EXPECT_GT(blue, 10) << "touchdown at " << c.velocityAtTouchdown;
    EXPECT_EQ(red, 0) << "touchdown at " << c.velocityAtTouchdown;
  }
}

TEST_F(SeabedFixture, RippleMovesTheBackgroundOnlyNotThePadOrTheShip) {
  game.ScreenState = seabed::Playing;  // no key held: no jet, the ship is drawn where it was
  game.shipX = 160.0f;
  game.shipY = 5.0f;   // ship frame over x 144..175, rows -11..20
  game.padX = 100.0f;  // pad over x 36..163 from row 430
  Frame();
  auto column = [this](int x, int y) { return seabed_test::G(At(x, y)) * 256 + seabed_test::R(At(x, y)); };
  // Row 5 takes table entry 6 on the first frame: the background moves right by 2.
  EXPECT_EQ(column(100, 5), 98);
  EXPECT_EQ(column(143, 5), 141);
  EXPECT_EQ(At(144, 5), seabed_test::ShipColor) << "the ship's left edge stays at trunc(shipX) - 16";
  EXPECT_EQ(At(175, 5), seabed_test::ShipColor);
  EXPECT_EQ(column(250, 5), 248);
  // Row 435 takes entry 436, 2.5: the pad keeps its edges at 36 and 163.
  EXPECT_EQ(column(35, 435), 33);
  EXPECT_EQ(At(36, 435), seabed_test::PadColor);
  EXPECT_EQ(At(163, 435), seabed_test::PadColor);
  EXPECT_EQ(column(164, 435), 162);
}

TEST_F(SeabedFixture, AFrameShowsTheShipBeforeItsStepAndTheJetsWhereTheStepPutThem) {
  game.ScreenState = seabed::Playing;
  game.shipX = 160.0f;
  game.shipY = 200.0f;
  game.padX = 100.0f;
  shell.KeyDown(platform::vk::Left);
  shell.KeyDown(platform::vk::Up);
  Frame();
  EXPECT_EQ(game.shipX, 156.0f);
  EXPECT_FLOAT_EQ(game.shipY, 199.55f);
  // The ship frame where the ship was (x 144..175, rows 184..215); the left jet beside the moved
  // ship (x 172..203), drawn over the ship; the down jet below it (x 140..171, rows 216..247).
  EXPECT_EQ(At(150, 186), seabed_test::ShipColor);
  EXPECT_EQ(At(173, 186), seabed_test::JetColor) << "the jet lies over the ship";
  EXPECT_EQ(At(200, 186), seabed_test::JetColor);
  EXPECT_EQ(At(141, 230), seabed_test::JetColor);
  EXPECT_NE(At(141, 186), seabed_test::ShipColor) << "the ship is drawn before its step";
  EXPECT_NE(At(120, 200), seabed_test::JetColor) << "no right jet without its key";

  shell.FocusOut();
  Frame();
  EXPECT_EQ(At(141, 186), seabed_test::ShipColor) << "the next frame shows the ship where the step put it";
  EXPECT_NE(At(173, 186), seabed_test::JetColor) << "no jet without a key";
  EXPECT_NE(At(141, 230), seabed_test::JetColor);
}

TEST_F(SeabedFixture, SettledTitleShowsTheVeiledGameWithTheTitleAndHelpOnTop) {
  game.shipX = 160.0f;
  game.shipY = 0.0f;
  for (int frame = 0; frame < 41; frame++) Frame();
  const platform::Argb veil = program.view.TitleLayer.GetPixel(10, 400);
  EXPECT_EQ(seabed_test::A(veil), 0x88);
  EXPECT_NEAR(seabed_test::R(veil), 0x22, 1);
  int face = 0, shadow = 0, help = 0, stray = 0;
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 320; x++) {
      const platform::Argb p = program.view.TitleLayer.GetPixel(x, y);
      const bool inTitle = y >= 120 && y < 242;
      const bool inHelp = x >= 60 && x < 240 && y >= 260 && y < 380;
      if (seabed_test::Distance(p, 0xFF00FFBB) <= 8) face += inTitle;
      if (seabed_test::Distance(p, 0xFFBB4444) <= 8) shadow += inTitle;
      if (seabed_test::Distance(p, 0xFFFFFFFF) <= 8) (inHelp ? help : stray)++;
    }
  }
  EXPECT_GT(face, 500);
  EXPECT_GT(shadow, 30) << "the shadow shows below and right of the face";
  EXPECT_GT(help, 300);
  EXPECT_EQ(stray, 0) << "white only in the help box";
  // Settled, the layer lies unscaled over the frame: the veil darkens the background there.
  const platform::Argb below = seabed_test::BackgroundAt(10, 400);
  const platform::Argb seen = At(10, 400);
  EXPECT_NEAR(seabed_test::B(seen), (seabed_test::B(below) * 0x77 + 0x22 * 0x88) / 255, 3);
}

}  // namespace
