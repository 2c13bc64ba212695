// The ship's outlines as paths for drawing, made from the rules' polygons, and the launch button,
// whose outline the rules get cut from its glyphs.

#include "spaceshipgame/game_data.h"
#include "spaceshipgame/view.h"

namespace spaceship {

namespace {

constexpr int CurvePieces = 16;  // per curve: within 0.05 pixel of a button-sized arc

// A cubic Bézier from p0 to c[2], with c[0] and c[1] as its controls, by the Bernstein weights.
// They add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
Point CurvePoint(Point p0, const platform::PointF (&c)[3], double t) {
  const double u = 1.0 - t;
  const double a = u * u * u, b = 3.0 * u * u * t, d = 3.0 * u * t * t, e = t * t * t;
  return Point{static_cast<float>(a * p0.x + b * c[0].x + d * c[1].x + e * c[2].x),
               static_cast<float>(a * p0.y + b * c[0].y + d * c[1].y + e * c[2].y)};
}

Point PointOf(platform::PointF p) { return Point{p.x, p.y}; }

}  // namespace

Outline Flattened(const platform::Path& path) {
  Outline outline;
  Point current{};
  // The open figure, or null when the next line or curve has to begin one at current. It points
  // into outline.figures, which may move its elements as it grows, so it is taken anew whenever a
  // figure is added.
  std::vector<Point>* figure = nullptr;
  for (const platform::Path::Segment& s : path.Segments()) {
    switch (s.op) {
      case platform::Path::Op::MoveTo:
        outline.figures.emplace_back(1, PointOf(s.p[0]));
        figure = &outline.figures.back();
        current = PointOf(s.p[0]);
        break;
      case platform::Path::Op::LineTo:
        if (figure == nullptr) figure = &outline.figures.emplace_back(1, current);
        figure->push_back(PointOf(s.p[0]));
        current = PointOf(s.p[0]);
        break;
      case platform::Path::Op::CurveTo:
        if (figure == nullptr) figure = &outline.figures.emplace_back(1, current);
        // Piece k ends at t = k / 16, so k = 8 gives the middle of the curve. The last end is
        // copied, not computed, so that no rounding shifts it. current must stay at the curve's
        // start until the loop is done, since CurvePoint works from it.
        for (int k = 1; k <= CurvePieces; ++k) {
          figure->push_back(k == CurvePieces ? PointOf(s.p[2])
                                             : CurvePoint(current, s.p, static_cast<double>(k) / CurvePieces));
        }
        current = PointOf(s.p[2]);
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
  // Only the first count entries are filled and passed on, so count must not exceed MaxVertices.
  std::array<platform::PointF, MaxVertices> points;
  for (int i = 0; i < polygon.count; ++i) points[i] = platform::PointF{polygon.points[i].x, polygon.points[i].y};
  platform::Path path;
  path.AddPolygon(points.data(), polygon.count);
  return path;
}

platform::Path LaunchButtonPath(const PixelPoint& panel) {
  platform::Path button;
  button.AddEllipse(platform::Rect{0, 0, 60, 60});
  button.AddString("発進", platform::FontFamily::GenericSansSerif(), platform::FontStyle::Bold, 24.0f,
                   platform::Rect{-1, 16, 0, 0}, nullptr);
  // Disc and label are laid out near the origin and moved together. With the panel at (0, 0) the
  // disc spans x 520 to 580 and y 320 to 380.
  platform::Matrix move;
  move.Translate(static_cast<float>(panel.x + 520), static_cast<float>(panel.y + 320));
  button.Transform(move);
  return button;
}

ShipPaths BuildShipPaths(const ShipData& ship) {
  ShipPaths paths;
  for (int a = 0; a < AreaCount; ++a) paths.areas[a] = PathOf(ship.ShipAreas[a].areaRegion);
  for (int i = 0; i < PaletteCellCount; ++i) {
    const PixelRect cell = PaletteCellRect(ship.PanelOrigin, i);
    paths.paletteCells[i].AddRectangle(platform::Rect{cell.x, cell.y, cell.width, cell.height});
  }
  paths.launchButton = LaunchButtonPath(ship.PanelOrigin);
  return paths;
}

}  // namespace spaceship
