// The plain polygons' hit test gives what the drawing layer's fill gives for the same figure: on the
// shipped area outlines at every whole pixel and between them, and on edges and corners; and their
// turns and moves give what the drawing layer's matrices give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/matrix.h"
#include "spaceshipgame/battle.h"

#include "spaceshipgame/game_data.h"
#include "spaceshipgame/outline.h"
#include "spaceshipgame/view.h"

namespace {

TEST(Outline, TheShippedAreasAreHitWhereTheirFilledPathsAre) {
  spaceship::ShipData ship;
  ASSERT_EQ(spaceship::LoadShipAreas(ship, spaceship::DataFilesIn(TK_MEDIA_DIR)), 0);
  int inside = 0;
  for (int a = 0; a < spaceship::AreaCount; ++a) {
    const spaceship::Polygon& outline = ship.ShipAreas[a].areaRegion;
    const platform::Path path = spaceship::PathOf(outline);
    const spaceship::Box b = spaceship::Bounds(outline);
    for (float y = std::floor(b.y) - 2.0f; y <= b.y + b.height + 2.0f; y += 0.5f) {
      for (float x = std::floor(b.x) - 2.0f; x <= b.x + b.width + 2.0f; x += 0.5f) {
        const bool want = path.IsVisible(x, y);
        inside += want ? 1 : 0;
        ASSERT_EQ(spaceship::Contains(outline, x, y), want) << "area " << a << " at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_GT(inside, 1000) << "the outlines hold points";
}

TEST(Outline, EdgesAndCornersCountAsInsideAndTheRuleIsEvenOdd) {
  // A square with a slanted side, and a bow tie whose crossing is filled twice, so left empty.
  const spaceship::Point slanted[] = {{0, 0}, {10, 0}, {20, 10}, {0, 10}};
  const spaceship::Point bowTie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  spaceship::Polygon square, tie;
  for (int i = 0; i < 4; ++i) square.points[i] = slanted[i], tie.points[i] = bowTie[i];
  square.count = tie.count = 4;
  const platform::Path squarePath = spaceship::PathOf(square), tiePath = spaceship::PathOf(tie);
  const spaceship::Point probes[] = {{0, 0},   {10, 0}, {15, 5},  {5, 0},  {0, 5},   {20, 10}, {15.1f, 5},
                                     {14.9f, 5}, {-0.1f, 5}, {5, 10.1f}, {5, 5}, {2, 5}, {5, 2}, {5, 8}};
  for (const spaceship::Point& p : probes) {
    EXPECT_EQ(spaceship::Contains(square, p.x, p.y), squarePath.IsVisible(p.x, p.y)) << "(" << p.x << ", " << p.y << ")";
    EXPECT_EQ(spaceship::Contains(tie, p.x, p.y), tiePath.IsVisible(p.x, p.y)) << "(" << p.x << ", " << p.y << ")";
  }
  EXPECT_TRUE(spaceship::Contains(square, 15.0f, 5.0f)) << "on the slanted side";
  EXPECT_FALSE(spaceship::Contains(square, 15.1f, 5.0f));
  EXPECT_TRUE(spaceship::Contains(tie, 2.0f, 5.0f));
  EXPECT_TRUE(spaceship::Contains(tie, 5.0f, 5.0f)) << "the crossing itself lies on both edges";
  EXPECT_FALSE(spaceship::Contains(tie, 5.0f, 2.0f));
  EXPECT_FALSE(spaceship::Contains(square, NAN, 5.0f));
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rules turn and move their points by plain arithmetic, to the bit what the drawing layer's
// matrices give (which the game's figures were first made with).
TEST(Outline, TurnsAndMovesGiveTheDrawingLayersMatricesResultsToTheBit) {
  const spaceship::Point points[] = {{-25.0f, 0.0f}, {40.0f, -20.0f}, {52.5f, 33.0f}, {-0.1f, 1e-3f}, {0.0f, 0.0f}};
  int checked = 0;
  for (float degrees = -725.0f; degrees <= 725.0f; degrees += 0.37f) {
    for (const spaceship::Point& p : points) {
      float x = p.x, y = p.y;
      spaceship::RotateVector(x, y, degrees);
      platform::Matrix rotation;
      rotation.Rotate(degrees);
      float m[6];
      rotation.GetElements(m);
      const float wantX = p.x * m[0] + p.y * m[2];
      const float wantY = p.x * m[1] + p.y * m[3];
      ASSERT_TRUE(SameBits(x, wantX) && SameBits(y, wantY)) << degrees << " degrees of (" << p.x << ", " << p.y << ")";

      spaceship::Polygon one;
      one.points[0] = p;
      one.count = 1;
      const spaceship::Point placed = spaceship::Placed(one, degrees, 412.25f, -7.5f).points[0];
      platform::Matrix place;
      place.Translate(412.25f, -7.5f);
      place.Rotate(degrees);
      const platform::PointF want = place.TransformPoint(platform::PointF{p.x, p.y});
      ASSERT_EQ(placed.x, want.x) << degrees << " degrees";
      ASSERT_EQ(placed.y, want.y) << degrees << " degrees";

      const spaceship::Point moved = spaceship::Moved(one, degrees, -degrees).points[0];
      platform::Matrix move;
      move.Translate(degrees, -degrees);
      const platform::PointF wantMoved = move.TransformPoint(platform::PointF{p.x, p.y});
      ASSERT_EQ(moved.x, wantMoved.x);
      ASSERT_EQ(moved.y, wantMoved.y);
      checked++;
    }
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
