/*
 * Builds, moves and turns polygons and tests points against them. Both Contains overloads round
 * the point and the corners to whole 1/256 pixels, then feed each figure's edges to one
 * EvenOddCount, so the test itself is exact integer arithmetic. Bounds rounds the same way, so a
 * box agrees with the hit test.
 */
#include "spaceshipgame/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace spaceship {

namespace {

constexpr double FixedScale = 256.0;            // the drawing layer's 1/256 pixel
// In pixels this is 1048576 either way. Differences stay within 2^29, products within 2^58 and the
// cross product within 2^59.
constexpr double FixedLimit = 268435456.0;      // 2^28: far off the screen, and products stay in 64 bits

struct FixedPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const FixedPoint&) const = default;
};

// Clamped before the cast, since converting a double outside the integer's range is undefined.
// Example: 10.3 becomes 2636.8, then 2637.
std::int64_t Fixed(float value) {
  const double scaled = std::clamp(static_cast<double>(value) * FixedScale, -FixedLimit, FixedLimit);
  return static_cast<std::int64_t>(std::nearbyint(scaled));
}

FixedPoint Fixed(Point p) { return FixedPoint{Fixed(p.x), Fixed(p.y)}; }

// Counts the edges left of the point, each edge taken over a half-open span of y so that a corner
// is counted once; a point on an edge ends the count as inside.
struct EvenOddCount {
  FixedPoint point;
  bool onEdge = false;
  bool inside = false;

  void Edge(FixedPoint a, FixedPoint b) {
    if (onEdge || a == b) return;
    const std::int64_t cross = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
    // A zero cross product only puts the point on the endless line through a and b; the box test
    // limits that to the edge itself.
    if (cross == 0 && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) &&
        point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y)) {
      onEdge = true;
      return;
    }
    // An end level with the point counts as above it, so of two edges passing down through that
    // corner only the lower one counts, and a level edge never does.
    if ((a.y <= point.y) == (b.y <= point.y)) return;
    // With a below b, a negative cross product puts the edge left of the point.
    const bool left = a.y < b.y ? cross < 0 : cross > 0;
    if (left) inside = !inside;
  }

  void Figure(const Point* points, int count) {
    // The modulo closes the figure from its last corner back to the first.
    for (int i = 0; i < count; ++i) Edge(Fixed(points[i]), Fixed(points[(i + 1) % count]));
  }

  bool Result() const { return onEdge || inside; }
};

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

Turn TurnOf(float degrees) {
  const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
  return Turn{static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

// With y down, a positive angle turns clockwise: (1, 0) by 90 degrees gives (0, 1), straight down.
Point Turned(Point p, Turn turn) {
  const float x = p.x * turn.cosine + p.y * -turn.sine;
  const float y = p.x * turn.sine + p.y * turn.cosine;
  return Point{x, y};
}

Polygon RectanglePolygon(const Box& box) {
  Polygon polygon;
  const float right = box.x + box.width;
  const float bottom = box.y + box.height;
  polygon.points[0] = {box.x, box.y};
  polygon.points[1] = {right, box.y};
  polygon.points[2] = {right, bottom};
  polygon.points[3] = {box.x, bottom};
  polygon.count = 4;
  return polygon;
}

Polygon Moved(const Polygon& polygon, float dx, float dy) {
  Polygon moved = polygon;
  for (int i = 0; i < moved.count; ++i) moved.points[i] = Point{moved.points[i].x + dx, moved.points[i].y + dy};
  return moved;
}

Polygon Placed(const Polygon& polygon, float degrees, float dx, float dy) {
  const Turn turn = TurnOf(degrees);
  Polygon placed = polygon;
  for (int i = 0; i < placed.count; ++i) {
    // Turned before moving, because the turn is about the origin: (10, 0) by 90 degrees and (100,
    // 50) lands at (100, 60).
    const Point turned = Turned(placed.points[i], turn);
    placed.points[i] = Point{turned.x + dx, turned.y + dy};
  }
  return placed;
}

bool Contains(const Polygon& polygon, float x, float y) {
  if (polygon.count < 2 || !Finite(x, y)) return false;
  EvenOddCount count{FixedPoint{Fixed(x), Fixed(y)}};
  count.Figure(polygon.points.data(), polygon.count);
  return count.Result();
}

// All figures share one count, so a point in the disc and also in a letter flips twice and is
// outside.
bool Contains(const Outline& outline, float x, float y) {
  if (!Finite(x, y)) return false;
  EvenOddCount count{FixedPoint{Fixed(x), Fixed(y)}};
  for (const std::vector<Point>& figure : outline.figures) {
    if (figure.size() >= 2) count.Figure(figure.data(), static_cast<int>(figure.size()));
  }
  return count.Result();
}

Box Bounds(const Polygon& polygon) {
  if (polygon.count == 0) return {};
  // Starts from a real corner, not zero, so the box is not stretched to the origin.
  FixedPoint low = Fixed(polygon.points[0]);
  FixedPoint high = low;
  for (int i = 1; i < polygon.count; ++i) {
    const FixedPoint p = Fixed(polygon.points[i]);
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  const double x1 = static_cast<double>(low.x) / FixedScale, y1 = static_cast<double>(low.y) / FixedScale;
  const double x2 = static_cast<double>(high.x) / FixedScale, y2 = static_cast<double>(high.y) / FixedScale;
  return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)};
}

}  // namespace spaceship
