#pragma once
// Plain polygons for the game's hit tests: the ship areas, the shield bars, the parts' boxes, the
// palette cells and the launch button. The test needs no drawing context.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace spaceship {

constexpr int MaxVertices = 20;  // room for the outline of one area

// One closed figure of up to MaxVertices corners.
struct Polygon {
  std::array<platform::PointF, MaxVertices> points{};
  int count = 0;
};

// Several closed figures filled together by the even-odd rule (a disc with letters cut out).
struct Outline {
  std::vector<std::vector<platform::PointF>> figures;
};

Polygon RectanglePolygon(const platform::RectF& rect);
// The polygon with every corner moved by the matrix.
Polygon Transformed(const Polygon& polygon, const platform::Matrix& matrix);

// Inside by the even-odd rule; a point on an edge or a corner counts as inside. Corners and the point
// are taken at 1/256 pixel, as the drawing layer fills them.
bool Contains(const Polygon& polygon, float x, float y);
bool Contains(const Outline& outline, float x, float y);

// Bounds of the corners, as the drawing layer gives them for the same figure.
platform::RectF Bounds(const Polygon& polygon);

// The figures of a path with its curves cut into straight pieces, the same pieces every time.
Outline Flattened(const platform::Path& path);

// A path of the polygon, for drawing it.
platform::Path PathOf(const Polygon& polygon);

}  // namespace spaceship
