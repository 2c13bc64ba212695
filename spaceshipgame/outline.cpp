/*
 * Builds polygons and flattened paths and decides whether a point lies inside them. Coordinates
 * are first rounded to whole 1/256 pixels, so the edge tests run in exact integer arithmetic. Both
 * Contains overloads feed their figures edge by edge into an EvenOddCount, which flips its answer
 * at each edge left of the point. Curves never reach that count: Flattened has to cut them into
 * straight pieces first.
 */
#include "spaceshipgame/outline.h"

#include <algorithm>
#include <cmath>

namespace spaceship {

namespace {

constexpr double FixedScale = 256.0;            // the drawing layer's 1/256 pixel
// Equals 1,048,576 pixels. Differences stay within 2^29 and their products within 2^58, so the
// cross product can't overflow.
constexpr double FixedLimit = 268435456.0;      // 2^28: far off the screen, and products stay in 64 bits
constexpr int CurvePieces = 16;  // per curve: within 0.05 pixel of a button-sized arc

struct FixedPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const FixedPoint&) const = default;
};

std::int64_t Fixed(float value) {
  // Clamped before the cast, since converting a double outside the integer's range is undefined. A
  // value of 1.5 gives 384.
  const double scaled = std::clamp(static_cast<double>(value) * FixedScale, -FixedLimit, FixedLimit);
  return static_cast<std::int64_t>(std::nearbyint(scaled));
}

FixedPoint Fixed(platform::PointF p) { return FixedPoint{Fixed(p.x), Fixed(p.y)}; }

// Counts the edges left of the point, each edge taken over a half-open span of y so that a corner
// is counted once; a point on an edge ends the count as inside.
struct EvenOddCount {
  FixedPoint point;
  bool onEdge = false;
  bool inside = false;

  void Edge(FixedPoint a, FixedPoint b) {
    if (onEdge || a == b) return;
    // Zero means the point lies on the line through a and b; the range test below then narrows
    // that to the edge itself. For the point 5,5 and an edge from 0,0 to 0,10 the result is -50,
    // so the edge is on the left.
    const std::int64_t cross = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
    if (cross == 0 && point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) &&
        point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y)) {
      onEdge = true;
      return;
    }
    // Both ends on the same side of the point's row means no crossing, which also drops horizontal
    // edges. An end exactly on the row counts with the smaller y values, so two edges meeting
    // there don't both count when the outline passes through.
    if ((a.y <= point.y) == (b.y <= point.y)) return;
    // With a below b, a negative cross product puts the edge left of the point.
    const bool left = a.y < b.y ? cross < 0 : cross > 0;
    if (left) inside = !inside;
  }

  void Figure(const platform::PointF* points, int count) {
    // The remainder joins the last corner back to the first, so figures needn't repeat their
    // starting point.
    for (int i = 0; i < count; ++i) Edge(Fixed(points[i]), Fixed(points[(i + 1) % count]));
  }

  bool Result() const { return onEdge || inside; }
};

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

platform::PointF CurvePoint(platform::PointF p0, const platform::PointF (&c)[3], double t) {
  const double u = 1.0 - t;
  // The weights of a cubic Bezier curve, which add up to 1; at t = 0.5 they are 0.125, 0.375,
  // 0.375 and 0.125.
  const double a = u * u * u, b = 3.0 * u * u * t, d = 3.0 * u * t * t, e = t * t * t;
  return platform::PointF{static_cast<float>(a * p0.x + b * c[0].x + d * c[1].x + e * c[2].x),
                          static_cast<float>(a * p0.y + b * c[0].y + d * c[1].y + e * c[2].y)};
}

}  // namespace

Polygon RectanglePolygon(const platform::RectF& rect) {
  Polygon polygon;
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  polygon.points[0] = {rect.x, rect.y};
  polygon.points[1] = {right, rect.y};
  polygon.points[2] = {right, bottom};
  polygon.points[3] = {rect.x, bottom};
  polygon.count = 4;
  return polygon;
}

Polygon Transformed(const Polygon& polygon, const platform::Matrix& matrix) {
  Polygon moved = polygon;
  for (int i = 0; i < moved.count; ++i) moved.points[i] = matrix.TransformPoint(moved.points[i]);
  return moved;
}

bool Contains(const Polygon& polygon, float x, float y) {
  // NaN and infinity are turned away here because Fixed can't convert a NaN to an integer.
  if (polygon.count < 2 || !Finite(x, y)) return false;
  EvenOddCount count{FixedPoint{Fixed(x), Fixed(y)}};
  count.Figure(polygon.points.data(), polygon.count);
  return count.Result();
}

bool Contains(const Outline& outline, float x, float y) {
  if (!Finite(x, y)) return false;
  EvenOddCount count{FixedPoint{Fixed(x), Fixed(y)}};
  // One count runs across all figures: a point inside both the disc and a letter is flipped twice
  // and ends up outside.
  for (const std::vector<platform::PointF>& figure : outline.figures) {
    if (figure.size() >= 2) count.Figure(figure.data(), static_cast<int>(figure.size()));
  }
  return count.Result();
}

// Gives the extent after rounding to 1/256 pixel, and an all-zero rectangle for a polygon without
// corners.
platform::RectF Bounds(const Polygon& polygon) {
  if (polygon.count == 0) return {};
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

Outline Flattened(const platform::Path& path) {
  Outline outline;
  platform::PointF current{};
  std::vector<platform::PointF>* figure = nullptr;
  for (const platform::Path::Segment& s : path.Segments()) {
    switch (s.op) {
      case platform::Path::Op::MoveTo:
        outline.figures.emplace_back(1, s.p[0]);
        // Adding a figure may move the vector's elements, so the pointer is taken again after each
        // addition.
        figure = &outline.figures.back();
        current = s.p[0];
        break;
      case platform::Path::Op::LineTo:
        // After a Close there is no open figure, so a line or curve opens a new one at the current
        // point.
        if (figure == nullptr) figure = &outline.figures.emplace_back(1, current);
        figure->push_back(s.p[0]);
        current = s.p[0];
        break;
      case platform::Path::Op::CurveTo:
        if (figure == nullptr) figure = &outline.figures.emplace_back(1, current);
        for (int k = 1; k <= CurvePieces; ++k) {
          // The last piece uses the stored end point instead of a computed one, so the next
          // segment joins without a rounding gap. All pieces need the curve's start, so current
          // changes only after the loop.
          figure->push_back(k == CurvePieces ? s.p[2] : CurvePoint(current, s.p, static_cast<double>(k) / CurvePieces));
        }
        current = s.p[2];
        break;
      case platform::Path::Op::Close:
        figure = nullptr;  // the figure closes itself; the next one starts at its first point
        if (!outline.figures.empty()) current = outline.figures.back().front();
        break;
    }
  }
  return outline;
}

platform::Path PathOf(const Polygon& polygon) {
  platform::Path path;
  path.AddPolygon(polygon.points.data(), polygon.count);
  return path;
}

}  // namespace spaceship
