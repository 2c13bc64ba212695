// The title's zoom-and-turn: where the layer lands on the back buffer, frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

constexpr platform::Argb White = 0xFFFFFFFF;
constexpr platform::Argb Blue = 0xFF0000FF;
constexpr platform::Argb Red = 0xFFFF0000;

struct ZoomFixture : ::testing::Test {
  std::unique_ptr<seabed::EffectState> effects = std::make_unique<seabed::EffectState>();
  platform::Bitmap back = platform::Bitmap::Create(320, 480);
  platform::Bitmap layer = platform::Bitmap::Create(320, 480);

  ZoomFixture() { seabed::ResetTitleZoom(*effects); }

  void Frame() {
    seabed::StepTitleZoom(*effects);
    platform::Graphics graphics = platform::Graphics::FromImage(back);
    graphics.Clear(White);
    seabed::DrawTitleZoomed(*effects, graphics, layer);
  }
};

TEST_F(ZoomFixture, FirstFrameIsEnlargedNearlyTenfoldAndTurnedTo351Degrees) {
  // A transparent layer with a blue mark on its centre and a red one 10 pixels below it.
  {
    platform::Graphics graphics = platform::Graphics::FromImage(layer);
    graphics.FillRectangle(platform::SolidBrush(Blue), 158, 238, 4, 4);
    graphics.FillRectangle(platform::SolidBrush(Red), 159, 249, 2, 2);
  }
  Frame();
  EXPECT_FLOAT_EQ(effects->TitleParticle.scale, 9.775f);
  EXPECT_FLOAT_EQ(effects->titleAngle, 351.0f);

  // c + s R (p - c): (0, 10) from the centre turned by 351 degrees clockwise, times 9.775.
  const double radians = 351.0 * std::numbers::pi / 180.0;
  const int redX = static_cast<int>(160.0 - 10.0 * std::sin(radians) * 9.775);
  const int redY = static_cast<int>(240.0 + 10.0 * std::cos(radians) * 9.775);
  EXPECT_EQ(back.GetPixel(160, 240), Blue) << "the centre stays put";
  EXPECT_EQ(back.GetPixel(168, 248), Blue) << "the 4-pixel mark is now about 39 pixels wide";
  EXPECT_EQ(back.GetPixel(redX, redY), Red) << "at (" << redX << ", " << redY << ")";
  EXPECT_EQ(back.GetPixel(160, 337), White) << "not turned the other way or left unturned";
  EXPECT_EQ(back.GetPixel(145, 337), White);
  EXPECT_EQ(back.GetPixel(5, 5), White) << "the transparent layer shows what is below it";
}

TEST_F(ZoomFixture, AfterFortyFramesTheLayerLiesExactlyOverTheWindowAndStaysThere) {
  // Fine detail everywhere, up to the edges, so any leftover scale or turn shows.
  seabed_test::FillPattern(layer, [](int x, int y) { return (x + y) % 2 == 0 ? 0xFF102030u : 0xFFE0C0A0u; });
  for (int frame = 1; frame <= 45; frame++) {
    Frame();
    if (frame == 40 || frame == 45) {
      EXPECT_NEAR(effects->TitleParticle.scale, 1.0f, 1e-5f);
      EXPECT_EQ(effects->titleAngle, 0.0f);
      int differing = 0;
      for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 320; x++) {
          if (seabed_test::Distance(back.GetPixel(x, y), layer.GetPixel(x, y)) > 1) differing++;
        }
      }
      EXPECT_EQ(differing, 0) << "frame " << frame;
    }
  }
}

}  // namespace
