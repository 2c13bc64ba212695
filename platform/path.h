#pragma once
// Paths: figures of lines, curves and text outlines, filled, outlined, clipped to and hit-tested.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/matrix.h"
#include "platform/text.h"

namespace platform {

enum class FillMode { Alternate = 0, Winding = 1 };

// A figure list kept in its own coordinates; filled even-odd (Alternate) by default.
class Path {
 public:
  explicit Path(FillMode mode = FillMode::Alternate) : fillMode_(mode) {}

  void AddRectangle(const RectF& rect);
  void AddRectangle(const Rect& rect);
  void AddEllipse(const RectF& box);
  void AddEllipse(const Rect& box);
  void AddPolygon(const PointF* points, int count);
  // The outline of a string laid out as Graphics::DrawString would lay it out.
  void AddString(std::string_view text, const FontFamily& family, FontStyle style, float emSize,
                 const Rect& layout, const StringFormat* format);
  void Transform(const Matrix& matrix);
  // Bounds of the figures (curves by their extent, not their control points), without matrix or pen.
  RectF GetWorldBounds() const;
  // Inside the filled path, no context needed.
  bool IsVisible(float x, float y) const;
  bool IsVisible(int x, int y) const;
  void Reset();
  FillMode GetFillMode() const { return fillMode_; }

  // One drawing command with up to three points (a cubic curve needs three).
  enum class Op : std::uint8_t { MoveTo, LineTo, CurveTo, Close };
  struct Segment {
    Op op;
    PointF p[3];
  };
  const std::vector<Segment>& Segments() const { return segments_; }
  void AppendSegments(const std::vector<Segment>& more);

 private:
  FillMode fillMode_;
  std::vector<Segment> segments_;
};

}  // namespace platform
