// Drawing contexts on cairo image surfaces.

#include "platform/graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/graphics_native.h"

namespace platform {

namespace {

bool Finite(float v) { return std::isfinite(v); }

void SetSourceArgb(cairo_t* cr, Argb color) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        (color >> 24) / 255.0);
}

cairo_matrix_t ToCairo(const Matrix& m) {
  float e[6];
  m.GetElements(e);
  cairo_matrix_t c;
  cairo_matrix_init(&c, e[0], e[1], e[2], e[3], e[4], e[5]);
  return c;
}

}  // namespace

namespace native {

Status FromCairo(cairo_status_t status) {
  switch (status) {
    case CAIRO_STATUS_SUCCESS:
      return Status::Ok;
    case CAIRO_STATUS_NO_MEMORY:
      return Status::OutOfMemory;
    case CAIRO_STATUS_FILE_NOT_FOUND:
      return Status::FileNotFound;
    case CAIRO_STATUS_READ_ERROR:
    case CAIRO_STATUS_PNG_ERROR:
      return Status::UnknownImageFormat;
    case CAIRO_STATUS_INVALID_SIZE:
    case CAIRO_STATUS_INVALID_MATRIX:
      return Status::InvalidParameter;
    default:
      return Status::GenericError;
  }
}

}  // namespace native

Graphics::Graphics(cairo_t* cr, bool owned) : cr_(cr), owned_(owned) {
  if (!cr_) return;
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    return;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  base_[0] = m.xx;
  base_[1] = m.yx;
  base_[2] = m.xy;
  base_[3] = m.yy;
  base_[4] = m.x0;
  base_[5] = m.y0;
  // Level 1 keeps the context as it was handed over; level 2 holds our clip.
  cairo_save(cr_);
  cairo_save(cr_);
  PrepareShape();
}

Graphics Graphics::FromImage(Bitmap& bitmap) {
  if (bitmap.GetStatus() != Status::Ok || !bitmap.NativeSurface()) return Graphics(nullptr, true);
  bitmap.opaque_ = false;
  return Graphics(cairo_create(bitmap.NativeSurface()), true);
}

Graphics Graphics::FromNative(cairo_t* cr) {
  if (!cr) return Graphics(nullptr, false);
  return Graphics(cairo_reference(cr), false);
}

Graphics::~Graphics() {
  if (!cr_) return;
  cairo_restore(cr_);
  cairo_restore(cr_);
  if (owned_) cairo_surface_flush(cairo_get_target(cr_));
  cairo_destroy(cr_);
}

Graphics::Graphics(Graphics&& other) noexcept
    : cr_(std::exchange(other.cr_, nullptr)),
      owned_(other.owned_),
      world_(other.world_),
      smoothing_(other.smoothing_),
      textHint_(other.textHint_),
      clip_(std::move(other.clip_)) {
  std::memcpy(base_, other.base_, sizeof base_);
}

void Graphics::ApplyMatrix(double deviceShift) {
  cairo_matrix_t base;
  cairo_matrix_init(&base, base_[0], base_[1], base_[2], base_[3], base_[4] + deviceShift, base_[5] + deviceShift);
  cairo_matrix_t world = ToCairo(world_);
  cairo_matrix_t device;
  cairo_matrix_multiply(&device, &world, &base);
  cairo_set_matrix(cr_, &device);
}

void Graphics::PaintImage(cairo_surface_t* surface, bool opaque, double x, double y, int width, int height) {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // A transform that lands every pixel within a hair of a whole-pixel shift (a zoom that has just
  // settled, say) is drawn as that shift: the same picture, without resampling the whole image.
  constexpr double Hair = 1.0 / 128;
  const double extent = std::max(width, height);
  double deviceX = x, deviceY = y;
  cairo_matrix_transform_point(&m, &deviceX, &deviceY);
  const double wholeX = std::round(deviceX), wholeY = std::round(deviceY);
  if ((std::fabs(m.xx - 1) + std::fabs(m.xy)) * extent < Hair && (std::fabs(m.yy - 1) + std::fabs(m.yx)) * extent < Hair &&
      std::fabs(deviceX - wholeX) < Hair && std::fabs(deviceY - wholeY) < Hair) {
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, surface, wholeX, wholeY);
    // On a window scaled by the desktop each pixel becomes a sharp block, not a blur.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    if (opaque) {
      // Over an opaque picture on whole pixels is a plain copy of its rectangle; clips are whole
      // pixels too, so copying gives the very same result without blending every pixel.
      cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr_, wholeX, wholeY, width, height);
      cairo_fill(cr_);
      cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    } else {
      cairo_paint(cr_);
    }
  } else {
    cairo_set_source_surface(cr_, surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

void Graphics::PrepareShape(double deviceShift) {
  bool smooth = smoothing_ == SmoothingMode::AntiAlias || smoothing_ == SmoothingMode::HighQuality;
  cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  ApplyMatrix(deviceShift);
  cairo_new_path(cr_);
}

void Graphics::ApplyClip() {
  cairo_restore(cr_);
  cairo_save(cr_);
  cairo_matrix_t base;
  cairo_matrix_init(&base, base_[0], base_[1], base_[2], base_[3], base_[4], base_[5]);
  cairo_set_matrix(cr_, &base);
  // Clips are regions of whole pixels, as the games expect from the original platform.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  for (const ClipPart& part : clip_) {
    cairo_new_path(cr_);
    if (part.exclude) {
      // Huge rectangle plus the path, even-odd: everything but the path.
      constexpr double Far = 1 << 20;
      cairo_rectangle(cr_, -Far, -Far, 2 * Far, 2 * Far);
      native::AppendPath(cr_, part.path);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      native::AppendPath(cr_, part.path);
      cairo_set_fill_rule(cr_, native::FillRule(part.path.GetFillMode()));
    }
    cairo_clip(cr_);
  }
  PrepareShape();
}

Status Graphics::Clear(Argb color) {
  if (!cr_) return Status::InvalidParameter;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  SetSourceArgb(cr_, color);
  cairo_paint(cr_);
  cairo_restore(cr_);
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::DrawImage(const Bitmap& image, int x, int y) {
  return DrawImage(image, static_cast<float>(x), static_cast<float>(y));
}

Status Graphics::DrawImage(const Bitmap& image, float x, float y) {
  if (!cr_ || !image.NativeSurface() || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  if (!Finite(x) || !Finite(y)) return Status::InvalidParameter;
  PrepareShape();
  PaintImage(image.NativeSurface(), image.IsOpaque(), x, y, image.GetWidth(), image.GetHeight());
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::DrawImagePointRect(const Bitmap& image, int x, int y, int srcX, int srcY, int srcWidth,
                                    int srcHeight) {
  if (!cr_ || !image.NativeSurface() || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  if (srcWidth <= 0 || srcHeight <= 0) return Status::InvalidParameter;
  // Only the part of the source rectangle that lies on the image is drawn, where it would have been.
  int left = std::max(srcX, 0);
  int top = std::max(srcY, 0);
  int right = std::min(static_cast<long long>(srcX) + srcWidth, static_cast<long long>(image.GetWidth()));
  int bottom = std::min(static_cast<long long>(srcY) + srcHeight, static_cast<long long>(image.GetHeight()));
  if (left >= right || top >= bottom) return Status::Ok;
  double destX = static_cast<double>(x) + (left - srcX);
  double destY = static_cast<double>(y) + (top - srcY);
  // A sub-surface keeps the filter from sampling the neighbouring sprites under a transform.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image.NativeSurface(), left, top, right - left,
                                                             bottom - top);
  PrepareShape();
  PaintImage(part, image.IsOpaque(), destX, destY, right - left, bottom - top);
  cairo_surface_destroy(part);
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::FillRectangle(const SolidBrush& brush, int x, int y, int width, int height) {
  if (!cr_) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  PrepareShape();
  cairo_rectangle(cr_, x, y, width, height);
  SetSourceArgb(cr_, brush.GetColor());
  cairo_fill(cr_);
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::FillEllipse(const SolidBrush& brush, float x, float y, float width, float height) {
  if (!cr_) return Status::InvalidParameter;
  if (!Finite(x) || !Finite(y) || !Finite(width) || !Finite(height)) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  Path ellipse;
  ellipse.AddEllipse(RectF{x, y, width, height});
  PrepareShape();
  native::AppendPath(cr_, ellipse);
  SetSourceArgb(cr_, brush.GetColor());
  cairo_fill(cr_);
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::FillPath(const SolidBrush& brush, const Path& path) {
  if (!cr_) return Status::InvalidParameter;
  PrepareShape();
  native::AppendPath(cr_, path);
  cairo_set_fill_rule(cr_, native::FillRule(path.GetFillMode()));
  SetSourceArgb(cr_, brush.GetColor());
  cairo_fill(cr_);
  return native::FromCairo(cairo_status(cr_));
}

namespace {

// Pixel centres of the original platform lie on whole coordinates, so strokes are drawn half a pixel
// down and right: a one-pixel line on a whole coordinate covers exactly one pixel column.
constexpr double StrokeShift = 0.5;

void StrokeWithPen(cairo_t* cr, const Pen& pen) {
  double width = pen.GetWidth();
  if (!(width > 0)) {
    // A zero-width pen draws the thinnest line the device has.
    double dx = 1, dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SetSourceArgb(cr, pen.GetColor());
  cairo_stroke(cr);
}

}  // namespace

Status Graphics::DrawRectangle(const Pen& pen, int x, int y, int width, int height) {
  if (!cr_ || !Finite(pen.GetWidth())) return Status::InvalidParameter;
  if (width < 0 || height < 0) return Status::Ok;
  PrepareShape(StrokeShift);
  cairo_rectangle(cr_, x, y, width, height);
  StrokeWithPen(cr_, pen);
  ApplyMatrix();
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::DrawPath(const Pen& pen, const Path& path) {
  if (!cr_ || !Finite(pen.GetWidth())) return Status::InvalidParameter;
  PrepareShape(StrokeShift);
  native::AppendPath(cr_, path);
  StrokeWithPen(cr_, pen);
  ApplyMatrix();
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::SetWorldTransform(const Matrix& matrix) {
  if (!cr_) return Status::InvalidParameter;
  float e[6];
  matrix.GetElements(e);
  for (float v : e) {
    if (!Finite(v)) return Status::InvalidParameter;
  }
  cairo_matrix_t check = ToCairo(matrix);
  // A singular matrix would put the context into a lasting error state.
  if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return Status::InvalidParameter;
  world_ = matrix;
  ApplyMatrix();
  return Status::Ok;
}

Status Graphics::ResetWorldTransform() {
  if (!cr_) return Status::InvalidParameter;
  world_ = Matrix();
  ApplyMatrix();
  return Status::Ok;
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  if (!cr_) return Status::InvalidParameter;
  int value = static_cast<int>(mode);
  if (value < 0 || value > 4) return Status::InvalidParameter;
  smoothing_ = mode;
  PrepareShape();
  return Status::Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  if (!cr_) return Status::InvalidParameter;
  int value = static_cast<int>(hint);
  if (value < 0 || value > 4) return Status::InvalidParameter;
  textHint_ = hint;
  return Status::Ok;
}

Status Graphics::SetClipPath(const Path& path, CombineMode mode) {
  if (!cr_) return Status::InvalidParameter;
  Path device = path;
  device.Transform(world_);
  switch (mode) {
    case CombineMode::Replace:
      clip_.clear();
      clip_.push_back({std::move(device), false});
      break;
    case CombineMode::Intersect:
      clip_.push_back({std::move(device), false});
      break;
    case CombineMode::Exclude:
      clip_.push_back({std::move(device), true});
      break;
    default:
      // A clip here is an intersection of areas; a union or xor of them is not kept.
      return Status::InvalidParameter;
  }
  ApplyClip();
  return native::FromCairo(cairo_status(cr_));
}

Status Graphics::ResetClip() {
  if (!cr_) return Status::InvalidParameter;
  clip_.clear();
  ApplyClip();
  return Status::Ok;
}

}  // namespace platform
