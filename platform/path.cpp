// Figure lists kept as plain segments; geometry questions go to cairo on a scratch context.

#include <cairo.h>

#include "platform/path.h"
#include "platform/graphics_native.h"
#include "platform/live_objects.h"

namespace platform {

namespace native {

namespace {

// Cairo needs a target to make a context, so one pixel is enough: the context is used for path
// questions, not for drawing. Members are initialised in the order they are declared, so surface
// must stay ahead of cr.
struct Scratch {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  Scratch() {
    NoteCreated(LiveKind::Surface);
    NoteCreated(LiveKind::DrawingContext);
  }
  ~Scratch() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    NoteReleased(LiveKind::DrawingContext);
    NoteReleased(LiveKind::Surface);
  }
};

}  // namespace

// The context stays owned by the thread. Each call clears the path left by the one before, so
// finish one question before asking for the context again. Only matrix and path are reset; other
// state, such as the fill rule, carries over.
cairo_t* ScratchContext() {
  // One per thread: frames build paths on a timer thread while the window thread may do the same.
  thread_local Scratch scratch;
  cairo_identity_matrix(scratch.cr);
  cairo_new_path(scratch.cr);
  return scratch.cr;
}

// Adds to whatever path cr already holds, and cr's current matrix applies to the points as they
// are added.
void AppendPath(cairo_t* cr, const Path& path) {
  for (const Path::Segment& s : path.Segments()) {
    switch (s.op) {
      case Path::Op::MoveTo:
        cairo_move_to(cr, s.p[0].x, s.p[0].y);
        break;
      case Path::Op::LineTo:
        cairo_line_to(cr, s.p[0].x, s.p[0].y);
        break;
      case Path::Op::CurveTo:
        cairo_curve_to(cr, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
        break;
      case Path::Op::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

// Appends cr's current path to the given one, narrowing cairo's doubles to float. If cairo reports
// an error, the path is left as it was.
void CopyPathFrom(cairo_t* cr, Path* path) {
  cairo_path_t* copy = cairo_copy_path(cr);
  NoteCreated(LiveKind::PathCopy);
  // On failure cairo still returns a path object, with the error in its status, so it is destroyed
  // on this branch too.
  if (copy->status != CAIRO_STATUS_SUCCESS) {
    cairo_path_destroy(copy);
    NoteReleased(LiveKind::PathCopy);
    return;
  }
  std::vector<Path::Segment> segments;
  // Each element is a header followed by its points, and header.length counts both. A curve takes
  // four entries, so its points are d[1] to d[3] and the next header is at i + 4.
  for (int i = 0; i < copy->num_data; i += copy->data[i].header.length) {
    const cairo_path_data_t* d = &copy->data[i];
    auto point = [d](int k) { return PointF{static_cast<float>(d[k].point.x), static_cast<float>(d[k].point.y)}; };
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        segments.push_back({Path::Op::MoveTo, {point(1)}});
        break;
      case CAIRO_PATH_LINE_TO:
        segments.push_back({Path::Op::LineTo, {point(1)}});
        break;
      case CAIRO_PATH_CURVE_TO:
        segments.push_back({Path::Op::CurveTo, {point(1), point(2), point(3)}});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        segments.push_back({Path::Op::Close, {}});
        break;
    }
  }
  cairo_path_destroy(copy);
  NoteReleased(LiveKind::PathCopy);
  path->AppendSegments(segments);
}

cairo_fill_rule_t FillRule(FillMode mode) {
  return mode == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

}  // namespace native

void Path::AddRectangle(const RectF& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  float right = rect.x + rect.width;
  float bottom = rect.y + rect.height;
  // The corners run clockwise on screen. For x 10, y 20, width 30, height 40 they are (10,20),
  // (40,20), (40,60) and (10,60).
  segments_.push_back({Op::MoveTo, {{rect.x, rect.y}}});
  segments_.push_back({Op::LineTo, {{right, rect.y}}});
  segments_.push_back({Op::LineTo, {{right, bottom}}});
  segments_.push_back({Op::LineTo, {{rect.x, bottom}}});
  segments_.push_back({Op::Close, {}});
}

void Path::AddRectangle(const Rect& rect) {
  AddRectangle(RectF{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                     static_cast<float>(rect.height)});
}

void Path::AddEllipse(const RectF& box) {
  if (box.width <= 0 || box.height <= 0) return;
  // Four quarter arcs, clockwise on screen from the rightmost point, like the rectangle above.
  constexpr float Kappa = 0.5522847498f;
  // Kappa times the radius is how far a control point lies from its arc's end for a cubic to come
  // close to a quarter circle. A 100 by 50 box at the origin has radii 50 and 25, so kx is about
  // 27.6 and ky about 13.8.
  float rx = box.width / 2;
  float ry = box.height / 2;
  float cx = box.x + rx;
  float cy = box.y + ry;
  float kx = rx * Kappa;
  float ky = ry * Kappa;
  segments_.push_back({Op::MoveTo, {{cx + rx, cy}}});
  segments_.push_back({Op::CurveTo, {{cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}}});
  segments_.push_back({Op::CurveTo, {{cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}}});
  segments_.push_back({Op::CurveTo, {{cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}}});
  segments_.push_back({Op::CurveTo, {{cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}}});
  segments_.push_back({Op::Close, {}});
}

void Path::AddEllipse(const Rect& box) {
  AddEllipse(RectF{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                   static_cast<float>(box.height)});
}

void Path::AddPolygon(const PointF* points, int count) {
  // Two points are accepted and give a line that is closed back on itself.
  if (!points || count < 2) return;
  segments_.push_back({Op::MoveTo, {points[0]}});
  for (int i = 1; i < count; ++i) segments_.push_back({Op::LineTo, {points[i]}});
  segments_.push_back({Op::Close, {}});
}

void Path::Transform(const Matrix& matrix) {
  for (Segment& s : segments_) {
    // Only the points that the command uses are transformed. They change in place, so repeated
    // calls add up.
    int n = s.op == Op::CurveTo ? 3 : s.op == Op::Close ? 0 : 1;
    for (int k = 0; k < n; ++k) s.p[k] = matrix.TransformPoint(s.p[k]);
  }
}

RectF Path::GetWorldBounds() const {
  if (segments_.empty()) return {};
  cairo_t* cr = native::ScratchContext();
  native::AppendPath(cr, *this);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  // Cairo gives two corners, turned here into position and size: x from 10 to 40 becomes x 10,
  // width 30.
  return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1), static_cast<float>(y2 - y1)};
}

bool Path::IsVisible(float x, float y) const {
  if (segments_.empty()) return false;
  cairo_t* cr = native::ScratchContext();
  native::AppendPath(cr, *this);
  // Set on each call because the scratch context keeps the rule of its last user. With a small
  // rectangle inside a larger one, Alternate leaves a hole, while Winding fills it, as both run
  // the same way round.
  cairo_set_fill_rule(cr, native::FillRule(fillMode_));
  bool inside = cairo_in_fill(cr, x, y);
  cairo_new_path(cr);
  return inside;
}

bool Path::IsVisible(int x, int y) const { return IsVisible(static_cast<float>(x), static_cast<float>(y)); }

void Path::Reset() {
  segments_.clear();
  // A path constructed with Winding becomes Alternate here too.
  fillMode_ = FillMode::Alternate;
}

void Path::AppendSegments(const std::vector<Segment>& more) {
  // The source must not be this path's own Segments(): a vector cannot insert a range of itself.
  segments_.insert(segments_.end(), more.begin(), more.end());
}

}  // namespace platform
