// Particle tracks: steps, the values each frame draws with, the colour byte, and one drawn dot.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "shell/particle_dot.h"

namespace {

// The colour the dot of this frame is drawn with.
platform::Argb DrawnColour(const shell::Particle& p) {
  platform::Bitmap bitmap = platform::Bitmap::Create(8, 8);
  platform::Graphics graphics = platform::Graphics::FromImage(bitmap);
  // Starts as 0, so the colour read back is the one DrawParticleDot set on the brush.
  platform::SolidBrush brush(0);
  DrawParticleDot(graphics, brush, p);
  return brush.GetColor();
}

TEST(ParticleTest, BeginComputesStepsOverTheFrames) {
  shell::Particle p{};
  // Set before BeginParticle, because each step is the way from start to end divided by this
  // count: x goes (70 - 100) / 12 = -2.5 a frame.
  p.framesLeft = 12;
  p.x = 100.0f;
  p.y = 200.0f;
  p.endX = 70.0f;
  p.endY = 140.0f;
  p.scale = 35.0f;
  p.endScale = 1.0f;
  p.alpha = 360.0f;
  p.endAlpha = 0.0f;
  BeginParticle(p);
  EXPECT_FLOAT_EQ(p.stepX, -2.5f);
  EXPECT_FLOAT_EQ(p.stepY, -5.0f);
  EXPECT_EQ(p.stepScale, -34.0f / 12.0f);
  EXPECT_EQ(p.stepAlpha, -30.0f);
  EXPECT_EQ(p.framesLeft, 12u) << "beginning runs no frame";
  EXPECT_EQ(p.x, 100.0f);
}

TEST(ParticleTest, IrisTrackHasTheSingleStepOfTheGame) {
  shell::Particle p{};
  p.framesLeft = 20;
  p.size = 32.0f;
  p.scale = 35.0f;
  p.endScale = 1.0f;
  BeginParticle(p);
  // (1 - 35) / 20 = -1.7, compared exactly: the step must be the very float of the literal.
  EXPECT_EQ(p.stepScale, -1.7f);
}

TEST(ParticleTest, ScaleRunsInEqualStepsToItsEnd) {
  shell::Particle p{};
  p.framesLeft = 4;
  p.scale = 1.0f;
  p.endScale = 2.0f;
  BeginParticle(p);
  EXPECT_EQ(p.stepScale, 0.25f);
  std::vector<float> drawn;
  while (p.framesLeft != 0) {
    AdvanceParticle(p);
    // Read after the advance, so the start value 1.0 is never recorded and the last frame has the
    // end value itself.
    drawn.push_back(p.scale);
  }
  EXPECT_EQ(drawn, (std::vector<float>{1.25f, 1.5f, 1.75f, 2.0f}));
}

TEST(ParticleTest, PositionEndsAtItsEndAfterTheLastFrame) {
  shell::Particle p{};
  p.framesLeft = 3;
  p.x = 10.0f;
  p.y = 50.0f;
  p.endX = 40.0f;
  p.endY = 20.0f;
  BeginParticle(p);
  std::vector<float> xs, ys;
  while (p.framesLeft != 0) {
    AdvanceParticle(p);
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  // The steps are 30 / 3 = 10 for x and -30 / 3 = -10 for y, whole numbers that single precision
  // adds without error.
  EXPECT_EQ(xs, (std::vector<float>{20.0f, 30.0f, 40.0f}));
  EXPECT_EQ(ys, (std::vector<float>{40.0f, 30.0f, 20.0f}));
}

struct Fade {
  const char* name;
  float alpha, endAlpha;
  std::uint32_t frames;
  // Needs one entry for each of the frames, since the test compares the whole list.
  std::vector<int> bytes;  // the alpha byte drawn in each frame
};

// GoogleTest finds this by its name and prints the case's name instead of the bytes of the struct.
void PrintTo(const Fade& fade, std::ostream* out) { *out << fade.name; }

class ParticleFadeTest : public ::testing::TestWithParam<Fade> {};

// The byte is alpha x 255 cut off, not rounded: 0.9 gives 229.5 and so 229. Alpha is summed step
// by step, and the errors count: the second sum of the eight-frame fade lies just below 0.8 and
// gives 203, not 204.
TEST_P(ParticleFadeTest, DrawsTheAlphaBytesOfTheSinglePrecisionSums) {
  const Fade& fade = GetParam();
  shell::Particle p{};
  p.framesLeft = fade.frames;
  p.alpha = fade.alpha;
  p.endAlpha = fade.endAlpha;
  p.size = 4.0f;
  // Equal start and end make the scale step 0, so only the alpha changes from frame to frame.
  p.scale = 1.0f;
  p.endScale = 1.0f;
  p.rgb = 0x123456;
  BeginParticle(p);
  std::vector<int> bytes;
  while (p.framesLeft != 0) {
    AdvanceParticle(p);
    platform::Argb colour = DrawnColour(p);
    EXPECT_EQ(colour & 0x00FFFFFFu, 0x123456u);
    bytes.push_back(static_cast<int>(colour >> 24));
  }
  EXPECT_EQ(bytes, fade.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Fades, ParticleFadeTest,
    ::testing::Values(Fade{"Opaque", 1.0f, 1.0f, 2, {255, 255}},
                      Fade{"ToPointTwoOverSix", 1.0f, 0.2f, 6, {221, 187, 153, 119, 85, 51}},
                      // The eighth sum is 0.1999999, which gives 50 and not 51.
                      Fade{"ToPointTwoOverEight", 1.0f, 0.2f, 8, {229, 203, 178, 152, 127, 101, 76, 50}},
                      // The same steps of -0.1 as over eight frames; the tenth sum ends a hair below 0 and still gives 0.
                      Fade{"ToZeroOverTen", 1.0f, 0.0f, 10, {229, 203, 178, 152, 127, 101, 76, 50, 25, 0}}),
    [](const ::testing::TestParamInfo<Fade>& info) { return std::string(info.param.name); });

TEST(ParticleTest, FadeToZeroOverTenReallyEndsBelowZero) {
  shell::Particle p{};
  p.framesLeft = 10;
  p.alpha = 1.0f;
  p.endAlpha = 0.0f;
  BeginParticle(p);
  while (p.framesLeft != 0) AdvanceParticle(p);
  // Cutting off toward zero turns this tiny negative alpha into 0; rounding down would give -1,
  // which is 255 as a byte and a fully opaque last frame.
  EXPECT_LT(p.alpha, 0.0f) << "the case above would not show the truncation";
}

TEST(ParticleTest, BeginClearsTheAlphaByteOfTheColour) {
  shell::Particle p{};
  p.framesLeft = 1;
  p.rgb = 0xFFFFFF00u;
  BeginParticle(p);
  // The top byte is where each frame's alpha goes, so whatever the caller left there must not
  // survive.
  EXPECT_EQ(p.rgb, 0x00FFFF00u);
}

TEST(ParticleTest, FinishedParticleKeepsItsValues) {
  shell::Particle p{};
  p.framesLeft = 1;
  p.x = 5.0f;
  p.endX = 9.0f;
  p.scale = 1.0f;
  p.endScale = 3.0f;
  p.alpha = 1.0f;
  p.endAlpha = 0.5f;
  BeginParticle(p);
  // The one frame takes the whole way at once: x to 9, scale to 3, alpha to 0.5.
  AdvanceParticle(p);
  ASSERT_EQ(p.framesLeft, 0u);
  shell::Particle before = p;
  AdvanceParticle(p);
  AdvanceParticle(p);
  // The count is unsigned: one step below 0 would be 4294967295, and loops that run until it is 0
  // would go on.
  EXPECT_EQ(p.framesLeft, 0u) << "must not wrap around below 0";
  EXPECT_EQ(p.x, before.x);
  EXPECT_EQ(p.scale, before.scale);
  EXPECT_EQ(p.alpha, before.alpha);
  EXPECT_EQ(p.y, before.y);
}

// A dot of diameter size x scale = 15 centred on (20, 20), alpha 0.5 -> byte 127, on a clear bitmap.
TEST(ParticleTest, DrawsATranslucentCircleOfItsDiameterAroundItsCentre) {
  shell::Particle p{};
  p.x = 20.0f;
  p.y = 20.0f;
  // The radius is 7.5, so the dot reaches from 12.5 to 27.5 on both axes. Pixel i covers i to i +
  // 1, which leaves 13 to 26 inside and cuts 12 and 27 in half.
  p.size = 10.0f;
  p.scale = 1.5f;
  p.alpha = 0.5f;
  p.rgb = 0x3366CC;
  platform::Bitmap bitmap = platform::Bitmap::Create(40, 40);
  {
    platform::Graphics graphics = platform::Graphics::FromImage(bitmap);
    // Without smoothing the half covered edge pixels would not get the in-between alpha checked
    // below.
    graphics.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
    platform::SolidBrush brush(0xFF000000u);
    DrawParticleDot(graphics, brush, p);
  }
  auto near = [](platform::Argb got, platform::Argb want, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Each byte is compared on its own, as a signed int, so that a difference below 0 does not
      // wrap.
      int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
      if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
  };
  // Fully covered pixels: the colour with alpha 127; premultiplied storage may round by 2.
  for (int i = 13; i <= 26; i++) {
    EXPECT_TRUE(near(bitmap.GetPixel(i, 20), 0x7F3366CCu, 2)) << "row pixel " << i << std::hex << " is 0x"
                                                              << bitmap.GetPixel(i, 20);
    EXPECT_TRUE(near(bitmap.GetPixel(20, i), 0x7F3366CCu, 2)) << "column pixel " << i << std::hex << " is 0x"
                                                              << bitmap.GetPixel(20, i);
  }
  // The edge pixels 12 and 27 are half covered; beyond them nothing.
  for (int i : {11, 28}) {
    EXPECT_EQ(bitmap.GetPixel(i, 20) >> 24, 0u) << "row pixel " << i;
    EXPECT_EQ(bitmap.GetPixel(20, i) >> 24, 0u) << "column pixel " << i;
  }
  for (int i : {12, 27}) {
    platform::Argb edge = bitmap.GetPixel(i, 20) >> 24;
    // Half of 127 is about 63; the wide bounds allow for the rasterizer but still rule out an
    // empty or a fully covered pixel.
    EXPECT_GT(edge, 20u) << "edge pixel " << i;
    EXPECT_LT(edge, 110u) << "edge pixel " << i;
  }
  // A circle, not a square: the corner of its bounding box stays clear.
  EXPECT_EQ(bitmap.GetPixel(13, 13) >> 24, 0u);
  // The nearest point of this pixel is 6 away from the centre on each axis, about 8.5 in all and
  // so outside the radius of 7.5.
  EXPECT_EQ(bitmap.GetPixel(26, 26) >> 24, 0u);
}

}  // namespace
