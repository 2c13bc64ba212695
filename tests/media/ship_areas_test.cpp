// The nine area outlines of starshippart.txt against the ship body picture they are clicked on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/media/media_files.h"

namespace {

constexpr int AreaCount = 9;
constexpr int BodySize = 384;
constexpr double BodyX = 220, BodyY = 100;  // where the body picture is drawn on the screen

struct Vertex {
  float x, y;
};
using Polygon = std::vector<Vertex>;

// Parses the blocks with the loader's formats; stops at the first line that does not parse.
std::vector<Polygon> ReadAreas() {
  std::vector<Polygon> areas;
  int left = 0;
  for (const std::string& line : media_files::DataLines("starshippart.txt")) {
    if (areas.size() == AreaCount && left == 0) break;
    if (left == 0) {
      int count = 0;
      if (std::sscanf(line.c_str(), "%dpt", &count) < 1) break;
      areas.emplace_back();
      left = count;
      continue;
    }
    Vertex v{};
    if (std::sscanf(line.c_str(), "%f,%f", &v.x, &v.y) < 2) break;
    areas.back().push_back(v);
    --left;
  }
  if (left != 0) areas.pop_back();
  return areas;
}

bool Inside(const Polygon& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

struct Centre {
  double x, y;
};
Centre BoundsCentre(const Polygon& poly) {
  float x0 = poly[0].x, x1 = poly[0].x, y0 = poly[0].y, y1 = poly[0].y;
  for (const Vertex& v : poly) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  return {(x0 + x1) / 2.0, (y0 + y1) / 2.0};
}

class ShipAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    areas = ReadAreas();
    body = media_files::LoadPicture("sshipbody.png");
    ASSERT_EQ(areas.size(), static_cast<size_t>(AreaCount)) << "complete blocks in starshippart.txt";
    ASSERT_EQ(body.width, BodySize);
    ASSERT_EQ(body.height, BodySize);
  }
  std::vector<Polygon> areas;
  media_files::Picture body;
};

TEST_F(ShipAreas, EachOutlineIsAPolygonInsideTheBodyPicture) {
  for (size_t a = 0; a < areas.size(); ++a) {
    EXPECT_GE(areas[a].size(), 3u) << "area " << a;
    EXPECT_LE(areas[a].size(), 20u) << "area " << a;
    for (const Vertex& v : areas[a]) {
      EXPECT_TRUE(v.x >= 0 && v.x <= BodySize && v.y >= 0 && v.y <= BodySize)
          << "area " << a << " has vertex (" << v.x << ", " << v.y << ") outside the body picture";
    }
  }
}

// A click on the picture must land in the area the picture shows there: each outline lies over
// opaque hull, and the outlines share little ground.
TEST_F(ShipAreas, OutlinesCoverOpaqueHullAndBarelyOverlap) {
  std::vector<int> covering(static_cast<size_t>(BodySize * BodySize), 0);
  std::vector<std::vector<int>> cells(areas.size());
  for (size_t a = 0; a < areas.size(); ++a) {
    for (int y = 0; y < BodySize; ++y) {
      for (int x = 0; x < BodySize; ++x) {
        if (!Inside(areas[a], x + 0.5, y + 0.5)) continue;
        cells[a].push_back(y * BodySize + x);
        covering[static_cast<size_t>(y * BodySize + x)]++;
      }
    }
  }
  for (size_t a = 0; a < areas.size(); ++a) {
    ASSERT_GT(cells[a].size(), 1500u) << "area " << a << " is too small to drop a part into";
    size_t opaque = 0, shared = 0;
    for (int i : cells[a]) {
      if (body.Alpha(i % BodySize, i / BodySize) >= 250) ++opaque;
      if (covering[static_cast<size_t>(i)] > 1) ++shared;
    }
    double total = static_cast<double>(cells[a].size());
    EXPECT_GE(opaque / total, 0.97) << "area " << a << ": share of its pixels over opaque hull";
    EXPECT_LE(shared / total, 0.02) << "area " << a << ": share of its pixels inside another area too";
  }
}

TEST_F(ShipAreas, EngineAreasAreTheSternmostAndTheAimPointIsOnTheHull) {
  for (int engine : {7, 8}) {
    Centre e = BoundsCentre(areas[static_cast<size_t>(engine)]);
    for (int other = 0; other < 7; ++other) {
      EXPECT_LT(e.x, BoundsCentre(areas[static_cast<size_t>(other)]).x)
          << "engine area " << engine << " should lie aft of area " << other;
    }
  }
  // Enemies aim at the screen point (412, 292).
  double ax = 412 - BodyX, ay = 292 - BodyY;
  EXPECT_EQ(body.Alpha(static_cast<int>(ax), static_cast<int>(ay)), 255);
  bool inArea = false;
  for (const Polygon& p : areas) inArea = inArea || Inside(p, ax + 0.5, ay + 0.5);
  EXPECT_TRUE(inArea) << "the aim point lies in no area";
}

// A damaged area trails puffs from 12 pixels right of and below the centre of its bounds, drifting
// left; its first, most opaque puffs are light grey (0xAAAAAA) and, below 3 hit points, grey
// (0x888888). Plating as light as either hides which area smokes.
TEST_F(ShipAreas, SmokeOfADamagedAreaStandsOutOverItsPlating) {
  constexpr double SmokeGreys[] = {0xAA, 0x88};
  constexpr double LeastDifference = 20;
  for (size_t a = 0; a < areas.size(); ++a) {
    const Centre c = BoundsCentre(areas[a]);
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(c.y) + 6; y < static_cast<int>(c.y) + 18; ++y) {
      for (int x = static_cast<int>(c.x) - 21; x < static_cast<int>(c.x) + 11; ++x) {
        const uint32_t p = body.At(x, y);
        if (p >> 24 != 0xFF) continue;
        sum += 0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF);
        ++count;
      }
    }
    ASSERT_GT(count, 300) << "area " << a << ": its smoke trail leaves the hull";
    const double plating = sum / count;
    for (double grey : SmokeGreys) {
      EXPECT_GE(std::abs(plating - grey), LeastDifference)
          << "area " << a << ": plating of luminance " << plating << " under smoke of grey " << grey;
    }
  }
}

// The shipyard title "スターフリゲート工場" stands at screen (108, 108) and reaches over the body's corner.
TEST_F(ShipAreas, BodyLeavesTheShipyardTitleClear) {
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 56; ++x) {
      ASSERT_EQ(body.Alpha(x, y), 0) << "body pixel (" << x << ", " << y << ") under the title";
    }
  }
}

}  // namespace
