// Paths: fill rules, hit tests and bounds.

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "tests/pixels.h"

namespace {

using platform::Bitmap;
using platform::FillMode;
using platform::Graphics;
using platform::Path;
using platform::RectF;

// A 60x60 square with a 30x30 circle in the middle, both added clockwise.
Path SquareWithCircle(FillMode mode) {
  Path path(mode);
  path.AddRectangle(RectF{10, 10, 60, 60});
  path.AddEllipse(RectF{25, 25, 30, 30});
  return path;
}

TEST(Path, EvenOddLeavesTheInnerFigureAHoleWindingFillsIt) {
  struct Case {
    FillMode mode;
    bool centreFilled;
  };
  // The centre lies inside both figures. Two crossings are even, so Alternate leaves it empty; two
  // clockwise turns add up to 2, not zero, so Winding fills it.
  for (const Case& c : {Case{FillMode::Alternate, false}, Case{FillMode::Winding, true}}) {
    Path path = SquareWithCircle(c.mode);
    Bitmap b = Bitmap::Create(80, 80);
    Graphics g = Graphics::FromImage(b);
    ASSERT_EQ(g.FillPath(platform::SolidBrush(0xFF000000), path), platform::Status::Ok);
    const char* mode = c.mode == FillMode::Alternate ? "alternate" : "winding";
    EXPECT_EQ(b.GetPixel(40, 40) != 0, c.centreFilled) << mode;
    EXPECT_EQ(b.GetPixel(15, 40), 0xFF000000u) << mode;  // the ring
    EXPECT_EQ(b.GetPixel(40, 67), 0xFF000000u) << mode;
    EXPECT_EQ(b.GetPixel(5, 40), 0u) << mode;
    // The hit test without any context agrees with the pixels.
    EXPECT_EQ(path.IsVisible(40.0f, 40.0f), c.centreFilled) << mode;
    EXPECT_EQ(path.IsVisible(40, 27), c.centreFilled) << mode;
    EXPECT_TRUE(path.IsVisible(15, 40)) << mode;
    // The circle's centre is (40,40) and its radius 15; this point is about 19.8 away, so only the
    // square contains it and both modes fill it.
    EXPECT_TRUE(path.IsVisible(26.0f, 26.0f)) << mode;  // box corner, outside the circle
    EXPECT_FALSE(path.IsVisible(75, 40)) << mode;
    EXPECT_FALSE(path.IsVisible(-1.0f, -1.0f)) << mode;
  }
  // A path without figures contains no point, not even the origin.
  EXPECT_FALSE(Path().IsVisible(0, 0));
}

TEST(Path, BoundsAreThoseOfTheFiguresAfterTransform) {
  Path path;
  path.AddEllipse(platform::Rect{10, 20, 30, 40});
  RectF bounds = path.GetWorldBounds();
  EXPECT_NEAR(bounds.x, 10, 0.01);
  EXPECT_NEAR(bounds.y, 20, 0.01);
  EXPECT_NEAR(bounds.width, 30, 0.01);
  EXPECT_NEAR(bounds.height, 40, 0.01);

  const platform::PointF triangle[] = {{100, 100}, {110, 100}, {100, 105}};
  path.AddPolygon(triangle, 3);
  platform::Matrix m;
  // Only x doubles: the ellipse now spans 20 to 80 and the triangle 200 to 220, so the joint width
  // is 200. In y they still reach from 20 to 105, a height of 85.
  m.Scale(2, 1);
  path.Transform(m);
  bounds = path.GetWorldBounds();
  EXPECT_NEAR(bounds.x, 20, 0.01);
  EXPECT_NEAR(bounds.width, 200, 0.01);
  EXPECT_NEAR(bounds.y, 20, 0.01);
  EXPECT_NEAR(bounds.height, 85, 0.01);
  // The hypotenuse now runs from (220,100) to (200,105) and passes x = 205 at y = 103.75, so 101
  // is inside and 104.5 outside. The bounds contain both points, so a test against the box alone
  // would fail here.
  EXPECT_TRUE(path.IsVisible(205.0f, 101.0f));
  EXPECT_FALSE(path.IsVisible(205.0f, 104.5f));  // right of the hypotenuse

  // Reset must drop the figures already transformed as well, leaving no segments and bounds of
  // zero width.
  path.Reset();
  EXPECT_TRUE(path.Segments().empty());
  RectF empty = path.GetWorldBounds();
  EXPECT_EQ(empty.width, 0);
}

}  // namespace
