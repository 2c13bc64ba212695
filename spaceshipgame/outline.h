#pragma once
// Plain polygons for the game's hit tests: the ship areas, the shield bars, the parts' boxes, the
// palette cells and the launch button, with the points, boxes and turns they are made of. The test
// needs no drawing context.

#include <array>
#include <cstdint>
#include <vector>

namespace spaceship {

constexpr int MaxVertices = 20;  // room for the outline of one area

// Client pixels, y down.
struct Point {
  float x = 0.0f;
  float y = 0.0f;
};
struct Box {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// One closed figure of up to MaxVertices corners.
struct Polygon {
  std::array<Point, MaxVertices> points{};
  int count = 0;
};

// Several closed figures filled together by the even-odd rule (a disc with letters cut out).
struct Outline {
  std::vector<std::vector<Point>> figures;
};

// A turn by degrees, clockwise on the screen, in single precision as the drawing layer turns.
struct Turn {
  float cosine = 1.0f;
  float sine = 0.0f;
};
Turn TurnOf(float degrees);
Point Turned(Point p, Turn turn);

Polygon RectanglePolygon(const Box& box);
// The polygon with every corner moved by (dx, dy).
Polygon Moved(const Polygon& polygon, float dx, float dy);
// The polygon turned about the origin by the angle, then moved by (dx, dy).
Polygon Placed(const Polygon& polygon, float degrees, float dx, float dy);

// Inside by the even-odd rule; a point on an edge or a corner counts as inside. Corners and the point
// are taken at 1/256 pixel, as the drawing layer fills them.
bool Contains(const Polygon& polygon, float x, float y);
bool Contains(const Outline& outline, float x, float y);

// Bounds of the corners, as the drawing layer gives them for the same figure.
Box Bounds(const Polygon& polygon);

}  // namespace spaceship
