// Drawing into offscreen bitmaps: images, fills, blending, smoothing, transforms and clips.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/graphics_native.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "tests/pixels.h"

namespace {

using platform::Argb;
using platform::Bitmap;
using platform::Graphics;
using platform::Matrix;
using platform::Path;
using platform::RectF;
using platform::SolidBrush;
using platform::Status;

// Every pixel of the rectangle equals the colour.
::testing::AssertionResult AllPixels(const Bitmap& b, platform::Rect r, Argb expected) {
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (b.GetPixel(x, y) != expected) {
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex << b.GetPixel(x, y)
                                             << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A 32x128 strip of four 32x32 frames, each a solid colour with a 1-pixel frame edge of another.
Bitmap SpriteStrip() {
  Bitmap strip = Bitmap::Create(32, 128);
  Graphics g = Graphics::FromImage(strip);
  const Argb fills[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  for (int i = 0; i < 4; ++i) {
    g.FillRectangle(SolidBrush(0xFF00FFFF), 0, i * 32, 32, 32);
    g.FillRectangle(SolidBrush(fills[i]), 1, i * 32 + 1, 30, 30);
  }
  return strip;
}

TEST(Graphics, ClearSetsEveryPixelInsideTheClipWithoutBlending) {
  Bitmap b = Bitmap::Create(20, 20);
  Graphics g = Graphics::FromImage(b);
  ASSERT_EQ(g.Clear(0xFF204060), Status::Ok);
  EXPECT_TRUE(AllPixels(b, {0, 0, 20, 20}, 0xFF204060));

  // A world transform does not move the clear; the clip limits it; a translucent colour replaces.
  Path clip;
  clip.AddRectangle(platform::Rect{5, 5, 10, 10});
  g.SetClipPath(clip, platform::CombineMode::Replace);
  Matrix m;
  m.Translate(50, 50);
  m.Scale(0.1f, 0.1f);
  g.SetWorldTransform(m);
  ASSERT_EQ(g.Clear(0x80FF0000), Status::Ok);
  EXPECT_TRUE(pixels::Near(b.GetPixel(5, 5), 0x80FF0000, 1)) << std::hex << b.GetPixel(5, 5);
  EXPECT_TRUE(pixels::Near(b.GetPixel(14, 14), 0x80FF0000, 1));
  EXPECT_EQ(b.GetPixel(4, 5), 0xFF204060u);
  EXPECT_EQ(b.GetPixel(15, 14), 0xFF204060u);
}

TEST(Graphics, ImagesAtWholePositionsArePixelExactAndBlendOver) {
  Bitmap src = Bitmap::Create(8, 8);
  {
    Graphics g = Graphics::FromImage(src);
    for (int i = 0; i < 8; ++i) g.FillRectangle(SolidBrush(0xFF000000u | static_cast<Argb>(i * 0x1F0B03)), i, 0, 1, 6);
    g.FillRectangle(SolidBrush(0x80FF0000), 0, 6, 8, 2);  // translucent rows at the bottom
  }
  Bitmap dst = Bitmap::Create(32, 32);
  Graphics g = Graphics::FromImage(dst);
  g.Clear(0xFFFFFFFF);
  ASSERT_EQ(g.DrawImage(src, 10, 12), Status::Ok);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.GetPixel(10 + x, 12 + y), src.GetPixel(x, y)) << x << "," << y;
  }
  // 0x80 red over white: red stays, green and blue lose about half.
  Argb blended = dst.GetPixel(12, 18);
  EXPECT_TRUE(pixels::Near(blended, 0xFFFF7F7F, 1)) << std::hex << blended;
  EXPECT_EQ(dst.GetPixel(9, 12), 0xFFFFFFFFu);
  EXPECT_EQ(dst.GetPixel(18, 12), 0xFFFFFFFFu);
  EXPECT_EQ(dst.GetPixel(10, 20), 0xFFFFFFFFu);

  // Same rule for a translucent fill.
  g.FillRectangle(SolidBrush(0x80FF0000), 0, 0, 4, 4);
  EXPECT_TRUE(pixels::Near(dst.GetPixel(1, 1), 0xFFFF7F7F, 1)) << std::hex << dst.GetPixel(1, 1);
}

TEST(Graphics, SourceRectangleDrawsOnlyThatFrame) {
  Bitmap strip = SpriteStrip();
  struct Case {
    const char* what;
    float scale;
  };
  for (const Case& c : {Case{"unscaled", 1.0f}, Case{"scaled 3x", 3.0f}}) {
    Bitmap dst = Bitmap::Create(200, 200);
    Graphics g = Graphics::FromImage(dst);
    Matrix m;
    m.Scale(c.scale, c.scale);
    g.SetWorldTransform(m);
    ASSERT_EQ(g.DrawImagePointRect(strip, 10, 10, 0, 64, 32, 32), Status::Ok);
    int x0 = static_cast<int>(10 * c.scale), size = static_cast<int>(32 * c.scale);
    // Scaled edges are filtered into the transparent surround: count the mostly covered pixels.
    platform::Rect inked = pixels::InkBounds(dst, pixels::Opaque);
    EXPECT_EQ(inked.x, x0) << c.what;
    EXPECT_EQ(inked.y, x0) << c.what;
    EXPECT_EQ(inked.width, size) << c.what;
    EXPECT_EQ(inked.height, size) << c.what;
    // Frame 2 is blue inside a cyan edge; no red, green or yellow from its neighbours anywhere.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        Argb p = dst.GetPixel(x, y);
        if (pixels::A(p) == 0) continue;
        ASSERT_LT(pixels::R(p), 8) << c.what << " at " << x << "," << y << ": " << std::hex << p;
      }
    }
    EXPECT_EQ(dst.GetPixel(x0 + size / 2, x0 + size / 2), 0xFF0000FFu) << c.what;
  }
}

TEST(Graphics, SourceRectanglePartlyOffTheImageDrawsTheOverlapInPlace) {
  Bitmap strip = SpriteStrip();
  Bitmap dst = Bitmap::Create(64, 64);
  Graphics g = Graphics::FromImage(dst);
  ASSERT_EQ(g.DrawImagePointRect(strip, 0, 0, -16, 112, 32, 32), Status::Ok);
  platform::Rect inked = pixels::InkBounds(dst, [](Argb p) { return pixels::A(p) > 0; });
  EXPECT_EQ(inked.x, 16);
  EXPECT_EQ(inked.y, 0);
  EXPECT_EQ(inked.width, 16);
  EXPECT_EQ(inked.height, 16);
  EXPECT_NE(g.DrawImagePointRect(strip, 0, 0, 0, 0, 0, 32), Status::Ok);
}

TEST(Graphics, ShapesAreAliasedUntilSmoothingIsOn) {
  struct Case {
    bool set;  // false: the context as it is made
    platform::SmoothingMode mode;
    bool partial;  // edge pixels with partial coverage expected
  };
  const Case cases[] = {{false, platform::SmoothingMode::None, false},
                        {true, platform::SmoothingMode::None, false},
                        {true, platform::SmoothingMode::AntiAlias, true}};
  for (const Case& c : cases) {
    Bitmap b = Bitmap::Create(40, 40);
    Graphics g = Graphics::FromImage(b);
    if (c.set) g.SetSmoothingMode(c.mode);
    g.FillEllipse(SolidBrush(0xFF000000), 5.3f, 5.3f, 29.0f, 29.0f);
    int partial = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        int a = pixels::A(b.GetPixel(x, y));
        if (a != 0 && a != 255) ++partial;
      }
    }
    EXPECT_EQ(partial > 0, c.partial) << "mode " << static_cast<int>(c.mode) << ": " << partial;
    EXPECT_EQ(b.GetPixel(20, 20), 0xFF000000u);
    EXPECT_EQ(b.GetPixel(6, 6), 0u);
  }
}

TEST(Graphics, RectangleOutlineCoversTheCornerPixelsInclusive) {
  Bitmap b = Bitmap::Create(20, 20);
  Graphics g = Graphics::FromImage(b);
  ASSERT_EQ(g.DrawRectangle(platform::Pen(0xFF000000, 1), 2, 3, 10, 5), Status::Ok);
  platform::Rect inked = pixels::InkBounds(b, pixels::Opaque);
  EXPECT_EQ(inked.x, 2);
  EXPECT_EQ(inked.y, 3);
  EXPECT_EQ(inked.width, 11);
  EXPECT_EQ(inked.height, 6);
  EXPECT_EQ(b.GetPixel(7, 5), 0u);  // hollow
  EXPECT_EQ(b.GetPixel(7, 3), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(12, 6), 0xFF000000u);
}

TEST(Matrix, PrependedStepsActOnPointsFirst) {
  Matrix m;
  m.Translate(10, 20);
  m.Rotate(90);
  m.Scale(2, 3);
  // (1,1) scaled to (2,3), turned clockwise by 90 degrees to (-3,2), moved to (7,22).
  platform::PointF p = m.TransformPoint({1, 1});
  EXPECT_NEAR(p.x, 7.0f, 1e-5);
  EXPECT_NEAR(p.y, 22.0f, 1e-5);
  float e[6];
  m.GetElements(e);
  const float expected[6] = {0, 2, -3, 0, 10, 20};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e[i], expected[i], 1e-5) << "element " << i;
}

TEST(Graphics, WorldTransformMovesShapesAndImages) {
  // The title zoom's matrix at scale 2, angle 90: about the centre of a 40x40 layer.
  Matrix m;
  m.Translate(20, 20);
  m.Scale(2, 2);
  m.Rotate(90);
  m.Translate(-20, -20);
  Bitmap b = Bitmap::Create(40, 40);
  Graphics g = Graphics::FromImage(b);
  ASSERT_EQ(g.SetWorldTransform(m), Status::Ok);
  // Layer point (24,14)-(26,16) turns to (26,24)-(24,26) and doubles away from the centre: (28,28)-(32,32).
  g.FillRectangle(SolidBrush(0xFF000000), 24, 14, 2, 2);
  platform::Rect inked = pixels::InkBounds(b, pixels::Opaque);
  EXPECT_EQ(inked.x, 28);
  EXPECT_EQ(inked.y, 28);
  EXPECT_EQ(inked.width, 4);
  EXPECT_EQ(inked.height, 4);

  Matrix singular(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(g.SetWorldTransform(singular), Status::InvalidParameter);
  ASSERT_EQ(g.ResetWorldTransform(), Status::Ok);
  g.FillRectangle(SolidBrush(0xFFFF0000), 0, 0, 1, 1);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFF0000u);  // the context still draws after the refused matrix
}

TEST(Graphics, ScaledRotatedLayerIsFilteredSmoothly) {
  // A hard black/white edge, scaled up under a turn, gets intermediate greys rather than blocks.
  Bitmap layer = Bitmap::Create(20, 20);
  {
    Graphics g = Graphics::FromImage(layer);
    g.Clear(0xFFFFFFFF);
    g.FillRectangle(SolidBrush(0xFF000000), 0, 0, 10, 20);
  }
  Bitmap b = Bitmap::Create(100, 100);
  Graphics g = Graphics::FromImage(b);
  Matrix m;
  m.Translate(50, 50);
  m.Scale(4.5f, 4.5f);
  m.Rotate(10);
  m.Translate(-10, -10);
  g.SetWorldTransform(m);
  ASSERT_EQ(g.DrawImage(layer, 0, 0), Status::Ok);
  int greys = 0;
  for (int x = 30; x < 70; ++x) {
    int r = pixels::R(b.GetPixel(x, 50));
    if (r > 20 && r < 235) ++greys;
  }
  EXPECT_GE(greys, 2);
  EXPECT_EQ(b.GetPixel(35, 50), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(65, 50), 0xFFFFFFFFu);
}

TEST(Graphics, VeilOutsideACircleLeavesTheInsideAlone) {
  // The iris: clip to the window, exclude a circle, veil the rest, then reset.
  Bitmap b = Bitmap::Create(100, 80);
  Graphics g = Graphics::FromImage(b);
  g.Clear(0xFFFFFFFF);
  Path window;
  window.AddRectangle(RectF{0, 0, 200, 80});
  Path circle;
  circle.AddEllipse(RectF{30, 20, 40, 40});
  ASSERT_EQ(g.SetClipPath(window, platform::CombineMode::Replace), Status::Ok);
  ASSERT_EQ(g.SetClipPath(circle, platform::CombineMode::Exclude), Status::Ok);
  g.FillRectangle(SolidBrush(0xFF000000), 0, 0, 100, 80);
  g.Clear(0xFF000000);  // clear obeys the clip too
  EXPECT_EQ(b.GetPixel(50, 40), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(35, 40), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(50, 22), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(31, 21), 0xFF000000u);  // corner of the circle's box is outside the circle
  EXPECT_EQ(b.GetPixel(5, 5), 0xFF000000u);
  EXPECT_EQ(b.GetPixel(95, 75), 0xFF000000u);

  ASSERT_EQ(g.ResetClip(), Status::Ok);
  g.FillRectangle(SolidBrush(0xFFFF0000), 0, 0, 100, 80);
  EXPECT_EQ(b.GetPixel(50, 40), 0xFFFF0000u);
}

TEST(Graphics, ClipIsTakenThroughTheTransformWhenSet) {
  Bitmap b = Bitmap::Create(60, 60);
  Graphics g = Graphics::FromImage(b);
  Matrix m;
  m.Translate(20, 20);
  g.SetWorldTransform(m);
  Path square;
  square.AddRectangle(platform::Rect{0, 0, 10, 10});
  g.SetClipPath(square, platform::CombineMode::Replace);  // device (20,20)-(30,30)
  g.ResetWorldTransform();
  Path left;
  left.AddRectangle(platform::Rect{0, 0, 25, 60});
  g.SetClipPath(left, platform::CombineMode::Intersect);  // and x < 25
  g.FillRectangle(SolidBrush(0xFF000000), 0, 0, 60, 60);
  platform::Rect inked = pixels::InkBounds(b, pixels::Opaque);
  EXPECT_EQ(inked.x, 20);
  EXPECT_EQ(inked.y, 20);
  EXPECT_EQ(inked.width, 5);
  EXPECT_EQ(inked.height, 10);
}

}  // namespace

TEST(Graphics, NativeContextKeepsItsOwnClipAndOriginAndGetsThemBack) {
  // The window layer hands over a context already moved and clipped to the area being painted.
  Bitmap b = Bitmap::Create(50, 50);
  cairo_t* cr = cairo_create(platform::native::SurfaceOf(b));
  cairo_translate(cr, 10, 10);
  cairo_rectangle(cr, 0, 0, 20, 20);
  cairo_clip(cr);
  {
    Graphics g = platform::native::GraphicsFromNative(cr);
    ASSERT_EQ(g.GetStatus(), Status::Ok);
    Path small;
    small.AddRectangle(platform::Rect{0, 0, 5, 5});
    g.SetClipPath(small, platform::CombineMode::Replace);
    g.ResetClip();  // back to the handed-over clip, not to the whole bitmap
    g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
    g.FillRectangle(SolidBrush(0xFF000000), -10, -10, 100, 100);
  }
  platform::Rect inked = pixels::InkBounds(b, pixels::Opaque);
  EXPECT_EQ(inked.x, 10);
  EXPECT_EQ(inked.y, 10);
  EXPECT_EQ(inked.width, 20);
  EXPECT_EQ(inked.height, 20);
  EXPECT_EQ(cairo_get_antialias(cr), CAIRO_ANTIALIAS_DEFAULT);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  EXPECT_NE(platform::native::GraphicsFromNative(nullptr).GetStatus(), Status::Ok);
}

namespace {

// A zoom that settles a hair short of 1 draws the layer as it is; half a pixel off still resamples.
TEST(Graphics, TransformWithinAHairOfAWholeShiftDrawsThePictureAsItIs) {
  Bitmap layer = Bitmap::Create(320, 480);
  {
    Graphics g = Graphics::FromImage(layer);
    for (int x = 0; x < 320; x += 2) g.FillRectangle(SolidBrush(0xFFFF0000), x, 0, 1, 480);
  }
  auto drawThrough = [&](const Matrix& m) {
    Bitmap target = Bitmap::Create(320, 480);
    Graphics g = Graphics::FromImage(target);
    g.SetWorldTransform(m);
    g.DrawImage(layer, 0, 0);
    return target;
  };
  Matrix settled;
  settled.Translate(160, 240);
  settled.Scale(0.9999994f, 0.9999994f);
  settled.Translate(-160, -240);
  Bitmap exact = drawThrough(settled);
  for (int x : {0, 1, 158, 159, 318, 319}) {
    EXPECT_EQ(exact.GetPixel(x, 240), layer.GetPixel(x, 240)) << "column " << x;
  }
  Matrix half;
  half.Translate(0.5f, 0);
  Bitmap blended = drawThrough(half);
  EXPECT_TRUE(pixels::Near(blended.GetPixel(100, 240), 0x80FF0000, 12)) << std::hex << blended.GetPixel(100, 240);
}

}  // namespace
