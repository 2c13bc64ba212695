// The iris of the landing screen: a dark, checkered veil outside a circle that closes on the ship.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "tests/seabedlanding/seabed_fixture.h"

namespace {

constexpr platform::Argb White = 0xFFFFFFFF;
constexpr int Tolerance = 2;  // rounding of the translucent fills

struct IrisFixture : ::testing::Test {
  std::unique_ptr<seabed::EffectState> effects = std::make_unique<seabed::EffectState>();
  platform::Bitmap frame = platform::Bitmap::Create(320, 480);
  float sx = 160.0f;
  float sy = 240.0f;

  IrisFixture() { seabed::StartIris(*effects); }

  void Frame() {
    seabed::StepIris(*effects);
    platform::Graphics graphics = platform::Graphics::FromImage(frame);
    graphics.Clear(White);
    seabed::DrawIris(*effects, graphics, sx, sy);
  }
  void Frames(int count) {
    for (int i = 0; i < count; i++) Frame();
  }
  float Diameter() const { return effects->IrisParticle.scale * effects->IrisParticle.size; }

  // White under 0xAA000000, and under the white checker squares on top of that.
  static platform::Argb Veiled(bool checker) { return checker ? 0xFFC6C6C6 : 0xFF555555; }
  bool OnChecker(int x, int y) const {
    const int o = -static_cast<int>(effects->irisFrame % 48);
    return ((x - o) / 48 + (y - o) / 48) % 2 == 0;
  }
  // Every pixel of the frame is white inside the circle and veiled outside it, away from the rim.
  int WrongPixels(std::string* first) const {
    const float radius = Diameter() / 2.0f;
    int wrong = 0;
    for (int y = 0; y < 480; y++) {
      for (int x = 0; x < 320; x++) {
        const float distance = std::hypot(x + 0.5f - sx, y + 0.5f - sy);
        if (std::fabs(distance - radius) < 1.5f) continue;
        const platform::Argb expected = distance < radius ? White : Veiled(OnChecker(x, y));
        const platform::Argb seen = frame.GetPixel(x, y);
        if (seabed_test::Distance(seen, expected) > Tolerance) {
          if (wrong++ == 0) {
            // A stream, not string +: GCC 12 at -O3 warns falsely (-Wrestrict) on that chain here.
            std::ostringstream text;
            text << "(" << x << ", " << y << ") expected " << seabed_test::Hex(expected) << " saw "
                 << seabed_test::Hex(seen);
            *first = text.str();
          }
        }
      }
    }
    return wrong;
  }
};

TEST_F(IrisFixture, FirstFrameCircleIsWiderThanTheWindowSoNothingDarkens) {
  Frame();
  EXPECT_FLOAT_EQ(Diameter(), 33.3f * 32.0f);
  std::string first;
  EXPECT_EQ(WrongPixels(&first), 0) << first;
  EXPECT_EQ(frame.GetPixel(0, 0), White);
  EXPECT_EQ(frame.GetPixel(319, 479), White);
}

TEST_F(IrisFixture, VeilGrowsInwardsAsTheCircleCloses) {
  Frames(15);
  EXPECT_NEAR(Diameter(), 304.0f, 0.01f);
  std::string first;
  EXPECT_EQ(WrongPixels(&first), 0) << "frame 15: " << first;
}

TEST_F(IrisFixture, FromTheTwentiethFrameOnTheCircleHoldsAtShipSizeAndTheBoardMoves) {
  sx = 40.0f;  // near the edge, so part of the circle lies outside the window
  sy = 420.0f;
  Frames(20);
  EXPECT_NEAR(Diameter(), 32.0f, 0.001f);
  std::string first;
  EXPECT_EQ(WrongPixels(&first), 0) << "frame 20: " << first;
  EXPECT_EQ(frame.GetPixel(40, 420), White);
  EXPECT_EQ(frame.GetPixel(28, 420), White) << "12 pixels from the ship is inside the 32-pixel circle";

  Frames(30);
  EXPECT_NEAR(Diameter(), 32.0f, 0.001f) << "the finished track is not advanced again";
  EXPECT_EQ(effects->irisFrame, 50u);
  EXPECT_EQ(WrongPixels(&first), 0) << "frame 50, the board wrapped at 48: " << first;
}

}  // namespace
