// Drawing contexts on cairo image surfaces.

#include "platform/graphics.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/damage.h"
#include "platform/graphics_native.h"
#include "platform/image_resample_native.h"
#include "platform/live_objects.h"
#include "platform/over_white_native.h"
#include "platform/shared_pixels_native.h"

namespace platform {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Cairo takes colour channels that are not multiplied by alpha, which is how an Argb holds them,
// so they are passed on as they are, scaled to 0 to 1.
void SetSourceArgb(cairo_t* cr, Argb color) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        (color >> 24) / 255.0);
}

// GetElements and cairo_matrix_init are taken to use the same order: the two x-axis factors, the
// two y-axis factors, then the translation.
cairo_matrix_t ToCairo(const Matrix& m) {
  float e[6];
  m.GetElements(e);
  cairo_matrix_t c;
  cairo_matrix_init(&c, e[0], e[1], e[2], e[3], e[4], e[5]);
  return c;
}

// Declared ahead because the destructor of Graphics needs the scan, which is defined further down.
bool EveryPixelOpaque(cairo_surface_t* surface);
std::uint32_t AndOfRow(const std::uint32_t* pixels, int width);

// The pixels of two image surfaces, flushed, for a pass that reads one and writes the other.
struct PixelPass {
  unsigned char* target;
  int targetStride;
  const unsigned char* source;
  int sourceStride;
};

PixelPass BeginPixelPass(cairo_surface_t* target, cairo_surface_t* source) {
  // Flushing lets cairo finish pending drawing, so that the memory holds the current pixels. A
  // caller that writes to the target has to mark it dirty afterwards, or cairo may go on with what
  // it knew before.
  cairo_surface_flush(target);
  cairo_surface_flush(source);
  return PixelPass{cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
                   cairo_image_surface_get_data(source), cairo_image_surface_get_stride(source)};
}

}  // namespace

namespace native {

// Statuses without a case of their own become GenericError. A cairo context keeps its first error,
// so the drawing methods that ask at their end also report a failure from an earlier call.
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

// Takes over one reference to the context whatever owned says: it is destroyed here on an error
// and in the destructor otherwise. The flag decides whether the destructor flushes the surface.
// With a null context the object stays empty, and the drawing and setter methods answer
// InvalidParameter.
Graphics::Graphics(void* context, bool owned) : cr_(context), owned_(owned) {
  cairo_t* const cr = static_cast<cairo_t*>(context);
  if (!cr) return;
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cr_ = nullptr;
    return;
  }
  native::NoteCreated(LiveKind::DrawingContext);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // The matrix found here maps to the device whatever world transform is set later; ApplyMatrix
  // starts from it each time, so transforms do not pile up.
  base_[0] = m.xx;
  base_[1] = m.yx;
  base_[2] = m.xy;
  base_[3] = m.yy;
  base_[4] = m.x0;
  base_[5] = m.y0;
  // Level 1 keeps the context as it was handed over; level 2 holds our clip.
  cairo_save(cr);
  cairo_save(cr);
  PrepareShape();
}

Graphics Graphics::FromImage(Bitmap& bitmap) {
  if (bitmap.GetStatus() != Status::Ok || !native::SurfaceOf(bitmap)) return Graphics(nullptr, true);
  // The mark is dropped before the first drawing, as any drawing may bring in transparency. For a
  // shared bitmap the destructor sets it again from knownOpaque_ or a scan of the pixels.
  const bool wasOpaque = std::exchange(bitmap.opaque_, false);
  // A window may have handed these very pixels to the display server, which reads them later.
  if (bitmap.shared_) native::AwaitDisplayReads(*bitmap.shared_);
  Graphics graphics(cairo_create(native::SurfaceOf(bitmap)), true);
  bitmap.drawings_++;
  graphics.image_ = &bitmap;
  if (bitmap.shared_) {
    // Asks the destructor to find out again whether the bitmap is opaque. That it was so before is
    // the starting point, which Clear, CopyRects and the image drawing then correct.
    graphics.rescanned_ = &bitmap;
    graphics.knownOpaque_ = wasOpaque;
  }
  return graphics;
}

Graphics::~Graphics() {
  cairo_t* const cr = native::ContextOf(*this);
  // True for an object that was moved from too, so its context is not released twice.
  if (!cr) return;
  // Two restores for the two saves of the constructor, which hand the context back with the clip
  // and matrix it came with.
  cairo_restore(cr);
  cairo_restore(cr);
  if (owned_) cairo_surface_flush(cairo_get_target(cr));
  // Only drawing over the whole target or clearing it changes what is known; blending over opaque
  // pixels leaves them opaque. Where that tells nothing, the pixels are read, while still in cache.
  if (rescanned_) rescanned_->opaque_ = knownOpaque_ || EveryPixelOpaque(cairo_get_target(cr));
  cairo_destroy(cr);
  native::NoteReleased(LiveKind::DrawingContext);
}

// The context and rescanned_ are taken out of the other object: its destructor then returns at
// once and neither restores the context nor writes to the bitmap.
Graphics::Graphics(Graphics&& other) noexcept
    : cr_(std::exchange(other.cr_, nullptr)),
      rescanned_(std::exchange(other.rescanned_, nullptr)),
      knownOpaque_(other.knownOpaque_),
      owned_(other.owned_),
      world_(other.world_),
      smoothing_(other.smoothing_),
      textHint_(other.textHint_),
      clip_(std::move(other.clip_)),
      damage_(other.damage_),
      image_(other.image_) {
  std::memcpy(base_, other.base_, sizeof base_);
}

void Graphics::ApplyMatrix(double deviceShift) {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_matrix_t base;
  // The shift is added to the translation of the base, after all scaling, so it counts in device
  // pixels: with a base scale of 2 and a shift of 0.5, user x 3 lands on 6.5.
  cairo_matrix_init(&base, base_[0], base_[1], base_[2], base_[3], base_[4] + deviceShift, base_[5] + deviceShift);
  cairo_matrix_t world = ToCairo(world_);
  cairo_matrix_t device;
  // The order matters: cairo applies the first factor first, so a point goes through the world
  // transform and then through the base.
  cairo_matrix_multiply(&device, &world, &base);
  cairo_set_matrix(cr, &device);
}

// Takes user coordinates and a margin in device pixels. All four corners are transformed, because
// under a rotation any of them can be the outermost, and the box around them is what is reported.
void Graphics::NoteDamage(double x0, double y0, double x1, double y1, double margin) {
  if (!damage_) return;
  cairo_t* const cr = native::ContextOf(*this);
  double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (int i = 0; i < 4; i++) {
    cairo_user_to_device(cr, &xs[i], &ys[i]);
    left = std::min(left, xs[i]);
    right = std::max(right, xs[i]);
    top = std::min(top, ys[i]);
    bottom = std::max(bottom, ys[i]);
  }
  // Such bounds cannot be turned into integers, so the whole target counts as changed.
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
    NoteWholeTarget();
    return;
  }
  // Far outside any bitmap, and still inside an int.
  constexpr double Limit = 1 << 24;
  const int width = TargetWidth(), height = TargetHeight();
  // Without a known target size the bounds are held within the limit on both sides; otherwise they
  // end at the target's edges.
  const double maxX = width > 0 ? width : Limit, maxY = height > 0 ? height : Limit;
  const double minX = width > 0 ? 0 : -Limit, minY = height > 0 ? 0 : -Limit;
  // Rounded outwards, so that partly touched pixels are included: on a target 100 wide, 10.3 to
  // 20.6 with margin 1 becomes 9 to 22, a width of 13. A shape wholly outside shrinks to an empty
  // rectangle.
  const int l = static_cast<int>(std::clamp(std::floor(left - margin), minX, maxX));
  const int t = static_cast<int>(std::clamp(std::floor(top - margin), minY, maxY));
  const int r = static_cast<int>(std::clamp(std::ceil(right + margin), minX, maxX));
  const int b = static_cast<int>(std::clamp(std::ceil(bottom + margin), minY, maxY));
  damage_->Add(Rect{l, t, r - l, b - t});
}

void Graphics::NoteWholeTarget() {
  if (!damage_) return;
  damage_->Add(Rect{0, 0, TargetWidth(), TargetHeight()});
}

// Reads the matrix from the context, so PrepareShape has to come first. Three ways lead to the
// pixels: a copy for an opaque image on whole pixels, a plain blend for another one there, and
// resampling for the rest.
void Graphics::PaintImage(void* source, bool opaque, double x, double y, int width, int height) {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_surface_t* const surface = static_cast<cairo_surface_t*>(source);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // A transform that lands every pixel within a hair of a whole-pixel shift (a zoom that has just
  // settled, say) is drawn as that shift: the same picture, without resampling the whole image.
  constexpr double Hair = 1.0 / 128;
  // A filtered edge fades out over half a source pixel beyond the image.
  NoteDamage(x - 1, y - 1, x + width + 1, y + height + 1, 1);
  const double extent = std::max(width, height);
  double deviceX = x, deviceY = y;
  cairo_matrix_transform_point(&m, &deviceX, &deviceY);
  const double wholeX = std::round(deviceX), wholeY = std::round(deviceY);
  // The matrix error is multiplied by the longer side, since it adds up across the image. At 1000
  // pixels a scale of 1.000005 is off by 0.005 at the far edge and passes; 1.00001 is off by 0.01,
  // more than 1/128, and is resampled.
  if ((std::fabs(m.xx - 1) + std::fabs(m.xy)) * extent < Hair && (std::fabs(m.yy - 1) + std::fabs(m.yx)) * extent < Hair &&
      std::fabs(deviceX - wholeX) < Hair && std::fabs(deviceY - wholeY) < Hair) {
    // The context is left with this matrix; PrepareShape sets the real one again before the next
    // shape.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, wholeX, wholeY);
    // On a window scaled by the desktop each pixel becomes a sharp block, not a blur.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (opaque) {
      // Only a copy that reaches all four edges with no clip of ours proves the whole target
      // opaque. A smaller one leaves what was known as it is.
      if (clip_.empty() && wholeX <= 0 && wholeY <= 0 && wholeX + width >= TargetWidth() &&
          wholeY + height >= TargetHeight()) {
        knownOpaque_ = true;
      }
      // Over an opaque picture on whole pixels is a plain copy of its rectangle; clips are whole
      // pixels too, so copying gives the very same result without blending every pixel.
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      // A filled rectangle and not a paint: with the SOURCE operator a paint would also replace
      // everything around the image with transparent pixels.
      cairo_rectangle(cr, wholeX, wholeY, width, height);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
      cairo_paint(cr);
    }
  } else if (!native::PaintResampledSparingly(cr, surface, x, y)) {
    cairo_set_source_surface(cr, surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  // A new source makes the context let go of the image's surface, which would otherwise be held
  // until the next colour or image is set.
  cairo_set_source_rgb(cr, 0, 0, 0);
}

// Brings the context to a known state before a shape: antialiasing from the smoothing mode,
// ordinary blending, the full matrix and an empty path. It has to run before points are added, for
// it clears the path, and cairo transforms points as they arrive.
void Graphics::PrepareShape(double deviceShift) {
  cairo_t* const cr = native::ContextOf(*this);
  const bool smooth = smoothing_ == SmoothingMode::AntiAlias;
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  ApplyMatrix(deviceShift);
  cairo_new_path(cr);
}

void Graphics::ApplyClip() {
  cairo_t* const cr = native::ContextOf(*this);
  // A cairo clip can only be narrowed, so the level that holds it is dropped and opened afresh,
  // and the parts are then applied in order, each cutting the result of those before it.
  cairo_restore(cr);
  cairo_save(cr);
  cairo_matrix_t base;
  cairo_matrix_init(&base, base_[0], base_[1], base_[2], base_[3], base_[4], base_[5]);
  // The base alone, without the world transform, because SetClipPath has already put that into the
  // stored paths.
  cairo_set_matrix(cr, &base);
  // Clips are regions of whole pixels: a clipped figure has hard edges, with no half-covered pixels.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const ClipPart& part : clip_) {
    cairo_new_path(cr);
    if (part.exclude) {
      // Huge rectangle plus the path, even-odd: everything but the path.
      constexpr double Far = 1 << 20;
      // A point inside a simple figure lies within two outlines, the rectangle and the figure; two
      // is even, so it is left out. A point outside lies within one and stays.
      cairo_rectangle(cr, -Far, -Far, 2 * Far, 2 * Far);
      native::AppendPath(cr, part.path);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      native::AppendPath(cr, part.path);
      cairo_set_fill_rule(cr, native::FillRule(part.path.GetFillMode()));
    }
    cairo_clip(cr);
  }
  // The restore above also brought back older antialiasing and matrix settings, so they are set
  // again.
  PrepareShape();
}

Status Graphics::Clear(Argb color) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr) return Status::InvalidParameter;
  // One clear with any transparency ends the knowledge that the target is opaque, clipped or not.
  // An opaque clear proves it where no clip of ours keeps pixels back; under a clip the earlier
  // answer stands.
  if ((color >> 24) != 0xFF) {
    knownOpaque_ = false;
  } else if (clip_.empty()) {
    knownOpaque_ = true;
  }
  NoteWholeTarget();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  // SOURCE replaces the pixels, alpha included; blending a half-transparent colour would leave the
  // old picture showing through.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  SetSourceArgb(cr, color);
  cairo_paint(cr);
  cairo_restore(cr);
  return native::FromCairo(cairo_status(cr));
}

int Graphics::TargetWidth() const {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_surface_t* target = cairo_get_target(cr);
  // Zero stands for a target that is not an image surface, whose size is not known here. Callers
  // test for it before they touch pixel memory or clamp to the size.
  return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_width(target) : 0;
}

int Graphics::TargetHeight() const {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_surface_t* target = cairo_get_target(cr);
  return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_height(target) : 0;
}

bool Graphics::CoversWholeTarget(int width, int height) const {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  // Both formats have 32 bits a pixel, so a row can be written as whole words.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  if (cairo_image_surface_get_width(target) != width || cairo_image_surface_get_height(target) != height) return false;
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (offsetX != 0 || offsetY != 0 || m.xx != 1 || m.yx != 0 || m.xy != 0 || m.yy != 1 || m.x0 != 0 || m.y0 != 0) {
    return false;
  }
  if (!clip_.empty()) return false;
  // A clip of the context we were handed, from the window layer say.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  // A clip that cannot be given as rectangles comes back with an error status and counts as not
  // whole, as does one made of several rectangles. Their coordinates are user space, which the
  // test above has just found equal to the pixels.
  const bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 && clip->rectangles[0].x <= 0 &&
                     clip->rectangles[0].y <= 0 && clip->rectangles[0].x + clip->rectangles[0].width >= width &&
                     clip->rectangles[0].y + clip->rectangles[0].height >= height;
  cairo_rectangle_list_destroy(clip);
  return whole;
}

namespace {

// Whether every pixel of an image surface has full alpha.
bool EveryPixelOpaque(cairo_surface_t* surface) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  // This format has no alpha to look at.
  if (format == CAIRO_FORMAT_RGB24) return true;
  if (format != CAIRO_FORMAT_ARGB32) return false;
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface);
  if (!row) return false;
  for (int y = 0; y < height; y++, row += stride) {
    // The scan stops at the first row with a pixel below full alpha, so a transparent picture is
    // usually found out early.
    if ((AndOfRow(reinterpret_cast<const std::uint32_t*>(row), width) >> 24) != 0xFF) return false;
  }
  return true;
}

// Every pixel of the row ANDed together: full alpha there says that all of them have it.
std::uint32_t AndOfRow(const std::uint32_t* pixels, int width) {
  int x = 0;
  std::uint32_t all = 0xFFFFFFFFu;
#if defined(__SSE2__)
  __m128i every = _mm_set1_epi32(-1);
  // Sixteen pixels a turn, the rest one by one: a width of 37 takes two turns and five single
  // steps. A cleared alpha bit in any pixel stays cleared in the result.
  for (; x + 16 <= width; x += 16) {
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4)));
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 8)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 12)));
    every = _mm_and_si128(every, _mm_and_si128(a, b));
  }
  std::uint32_t lanes[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), every);
  all = lanes[0] & lanes[1] & lanes[2] & lanes[3];
#endif
  for (; x < width; x++) all &= pixels[x];
  return all;
}

// One row of premultiplied pixels over an opaque colour: each channel gains the colour times what the
// alpha leaves, rounded as the blend of Clear and DrawImage rounds it; the alpha becomes 255.
void OverOpaqueColorRow(std::uint32_t* out, const std::uint32_t* in, int count, Argb color) {
  const std::uint32_t red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes, as the blend itself runs: the same rounding, the same result.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  // The alpha lanes hold 0, so the share added to alpha is 0; the full alpha comes from the OR
  // with opaque at the end.
  const __m128i channels = _mm_set_epi16(0, static_cast<short>(red), static_cast<short>(green),
                                         static_cast<short>(blue), 0, static_cast<short>(red),
                                         static_cast<short>(green), static_cast<short>(blue));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto share = [&](__m128i pixels16) {
    // Spreads each pixel's alpha, the highest of its four lanes, over all four, so one
    // multiplication serves every channel.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
    __m128i m = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, alpha), channels), half);
    return _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
  };
  // Over white no multiplication. The result goes straight to memory, for a window's pixels are
  // read next by the display server, not by us.
  if ((color & 0xFFFFFF) == 0xFFFFFF && reinterpret_cast<std::uintptr_t>(out) % 16 == 0) {
    for (; i + 4 <= count; i += 4) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                       native::OverWhite4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i))));
    }
  }
  for (; i + 4 <= count; i += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i added = _mm_packus_epi16(share(_mm_unpacklo_epi8(p, zero)), share(_mm_unpackhi_epi8(p, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_adds_epu8(p, added), opaque));
  }
#endif
  for (; i < count; i++) {
    const std::uint32_t p = in[i];
    const std::uint32_t rest = 255 - (p >> 24);
    auto channel = [&](int shift, std::uint32_t background) {
      std::uint32_t m = rest * background + 128;
      // Divides by 255 with rounding, without a division. A pixel with alpha 128 and red 64 over
      // red 200 leaves 127 * 200 + 128 = 25528; adding 25528 >> 8 = 99 gives 25627, and >> 8 gives
      // 100. The red becomes 164.
      m = (m + (m >> 8)) >> 8;
      return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) + m) << shift;
    };
    out[i] = 0xFF000000u | channel(16, red) | channel(8, green) | channel(0, blue);
  }
}

// s over d, premultiplied, two channels at a time, rounded and saturated as the compositing library
// rounds its own over: the same pixels as a paint at whole pixels.
std::uint32_t OverPixel(std::uint32_t s, std::uint32_t d) {
  constexpr std::uint32_t Lanes = 0x00FF00FFu;
  const std::uint32_t rest = 255 - (s >> 24);
  auto pair = [&](std::uint32_t source, std::uint32_t target) {
    // Each channel has 16 bits to itself, and 255 * 255 + 128 = 65153 still fits, so the two
    // products do not run into each other.
    std::uint32_t t = target * rest + 0x00800080u;
    t = ((t + ((t >> 8) & Lanes)) >> 8) & Lanes;
    t += source;
    // Saturates without a branch. A sum of 0x105 has its carry bit set, so 0x100 - 1 = 0xFF is
    // ORed in and the lane becomes 255. A sum of 0xF0 gets 0x100, which the mask removes again.
    t |= 0x01000100u - ((t >> 8) & Lanes);
    return t & Lanes;
  };
  return pair(s & Lanes, d & Lanes) | pair((s >> 8) & Lanes, (d >> 8) & Lanes) << 8;
}

}  // namespace

Status Graphics::ClearAndDrawImage(Argb color, const Bitmap& image, int x, int y) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::SurfaceOf(image) || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  const int width = image.GetWidth(), height = image.GetHeight();
  // The single pass writes each target pixel once and knows nothing of offsets or clips, so it
  // needs an opaque colour and an image that fits the target exactly. Anything else is cleared and
  // then drawn in two steps.
  if ((color >> 24) != 0xFF || x != 0 || y != 0 || !CoversWholeTarget(width, height)) {
    Clear(color);
    return DrawImage(image, x, y);
  }
  cairo_surface_t* target = cairo_get_target(cr);
  const PixelPass pass = BeginPixelPass(target, native::SurfaceOf(image));
  unsigned char* targetRow = pass.target;
  const unsigned char* sourceRow = pass.source;
  for (int row = 0; row < height; row++) {
    OverOpaqueColorRow(reinterpret_cast<std::uint32_t*>(targetRow), reinterpret_cast<const std::uint32_t*>(sourceRow),
                       width, color);
    targetRow += pass.targetStride;
    sourceRow += pass.sourceStride;
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed stores are done before anyone reads the pixels
#endif
  knownOpaque_ = true;
  // The pixels were written behind cairo's back; this makes it drop whatever it had kept of them.
  cairo_surface_mark_dirty(target);
  NoteWholeTarget();
  return Status::Ok;
}

// A source of another size is refused here, not cut to fit; the form with an offset below does
// cut.
Status Graphics::CopyRects(const Bitmap& source, const std::vector<Rect>& rects) {
  if (source.GetWidth() != TargetWidth() || source.GetHeight() != TargetHeight()) return Status::InvalidParameter;
  return CopyRects(source, rects, 0, 0);
}

// Copies pixels as they are, alpha included, and pays no heed to the world transform or the clip.
// The rectangles are in target pixels, and sourceX and sourceY say where the source's top-left
// pixel would lie there.
Status Graphics::CopyRects(const Bitmap& source, const std::vector<Rect>& rects, int sourceX, int sourceY) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::SurfaceOf(source) || source.GetStatus() != Status::Ok) return Status::InvalidParameter;
  cairo_surface_t* target = cairo_get_target(cr);
  const int width = TargetWidth(), height = TargetHeight();
  if (width <= 0 || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) return Status::InvalidParameter;
  const PixelPass pass = BeginPixelPass(target, native::SurfaceOf(source));
  // Where the source lies on the target.
  const long long placedLeft = std::max<long long>(sourceX, 0), placedTop = std::max<long long>(sourceY, 0);
  // Widened before adding, so that a large offset does not overflow. A source 50 wide at offset 80
  // on a target of 100 is placed from 80 to 100.
  const long long placedRight = std::min<long long>(static_cast<long long>(sourceX) + source.GetWidth(), width);
  const long long placedBottom = std::min<long long>(static_cast<long long>(sourceY) + source.GetHeight(), height);
  // A picture known to be opaque needs no look at its alpha.
  const bool sourceOpaque = source.IsOpaque();
  std::uint32_t all = 0xFFFFFFFFu;
  bool whole = false;
  for (const Rect& rect : rects) {
    // Cut to the placed source: with that placement a rectangle from 70, 40 wide, becomes 80 to
    // 100 and reads source columns 0 to 19.
    const int left = static_cast<int>(std::max<long long>(rect.x, placedLeft));
    const int top = static_cast<int>(std::max<long long>(rect.y, placedTop));
    const int right = static_cast<int>(std::min<long long>(static_cast<long long>(rect.x) + rect.width, placedRight));
    const int bottom =
        static_cast<int>(std::min<long long>(static_cast<long long>(rect.y) + rect.height, placedBottom));
    if (left >= right || top >= bottom) continue;
    for (int y = top; y < bottom; y++) {
      auto* out = reinterpret_cast<std::uint32_t*>(pass.target + static_cast<std::ptrdiff_t>(y) * pass.targetStride) + left;
      const auto* in = reinterpret_cast<const std::uint32_t*>(pass.source + static_cast<std::ptrdiff_t>(y - sourceY) *
                                                                                pass.sourceStride) +
                       (left - sourceX);
      std::memcpy(out, in, static_cast<std::size_t>(right - left) * sizeof *in);
      // Reads the row just copied, while it is likely still in cache.
      if (!sourceOpaque) all &= AndOfRow(in, right - left);
    }
    whole = whole || (left == 0 && top == 0 && right == width && bottom == height);
    cairo_surface_mark_dirty_rectangle(target, left, top, right - left, bottom - top);
    if (damage_) damage_->Add(Rect{left, top, right - left, bottom - top});
  }
  // One copied pixel below full alpha is enough to end the knowledge. Opaque copies prove the
  // target opaque where a single rectangle covered all of it; several that cover it together are
  // not recognised and leave the answer as it was.
  if ((all >> 24) != 0xFF) {
    knownOpaque_ = false;
  } else if (whole) {
    knownOpaque_ = true;
  }
  return Status::Ok;
}

Status Graphics::DrawImage(const Bitmap& image, int x, int y) {
  return DrawImage(image, static_cast<float>(x), static_cast<float>(y));
}

Status Graphics::DrawImage(const Bitmap& image, float x, float y) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::SurfaceOf(image) || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  if (!Finite(x) || !Finite(y)) return Status::InvalidParameter;
  // Sets the matrix that PaintImage reads and the blending it relies on.
  PrepareShape();
  PaintImage(native::SurfaceOf(image), image.IsOpaque(), x, y, image.GetWidth(), image.GetHeight());
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::BlendImage(const Bitmap& image, const Rect& source, int x, int y) {
  return BlendImageParts(image, {ImagePart{source, x, y}});
}

Status Graphics::BlendImageParts(const Bitmap& image, const std::vector<ImagePart>& parts) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::SurfaceOf(image) || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  // Under a transform or clip that the in-place blend cannot follow, each part is drawn through
  // cairo. The first failure ends the loop, with the parts before it already drawn.
  if (!BlendsInPlace()) {
    for (const ImagePart& part : parts) {
      const Rect& source = part.source;
      const Status status = DrawImagePointRect(image, part.x, part.y, source.x, source.y, source.width, source.height);
      if (status != Status::Ok) return status;
    }
    return Status::Ok;
  }
  cairo_surface_t* surface = native::SurfaceOf(image);
  cairo_surface_flush(surface);
  // The view counts its stride in pixels, cairo in bytes; a pixel has four.
  const PixelsView view{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)), image.GetWidth(),
                        image.GetHeight(), cairo_image_surface_get_stride(surface) / 4};
  BlendInPlace(view, image.IsOpaque(), parts);
  return Status::Ok;
}

Status Graphics::BlendPixels(const PixelsView& source, const std::vector<ImagePart>& parts) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !source.pixels || source.width <= 0 || source.height <= 0 || source.stride < source.width) {
    return Status::InvalidParameter;
  }
  if (BlendsInPlace()) {
    // Nothing is known about the alpha of bare pixels, so they are passed as not opaque and each
    // is looked at.
    BlendInPlace(source, false, parts);
    return Status::Ok;
  }
  // Painted from a bitmap of them, as any other picture under a transform or a clip.
  Bitmap copy = Bitmap::Create(source.width, source.height);
  BitmapData data;
  if (copy.LockBits(Rect{0, 0, source.width, source.height}, ImageLockMode::Write, PixelFormat::Argb32Premultiplied,
                    &data) != Status::Ok) {
    return Status::OutOfMemory;
  }
  for (int y = 0; y < source.height; y++) {
    // Row by row, because the two strides may differ: one counts bytes, the other pixels.
    std::memcpy(static_cast<unsigned char*>(data.scan0) + static_cast<std::ptrdiff_t>(y) * data.stride,
                source.pixels + static_cast<std::ptrdiff_t>(y) * source.stride,
                static_cast<std::size_t>(source.width) * 4);
  }
  copy.UnlockBits(&data);
  // The transform and clip are the same as above, so this call takes its cairo path.
  return BlendImageParts(copy, parts);
}

bool Graphics::BlendsInPlace() const {
  cairo_t* const cr = native::ContextOf(*this);
  // The context's matrix and the world transform, read without asking cairo: called many times a frame.
  float world[6];
  world_.GetElements(world);
  // What counts is the sum of both translations: 0.5 from the base and 0.5 from the world make a
  // whole pixel, though neither is one.
  const double shiftX = base_[4] + world[4], shiftY = base_[5] + world[5];
  // The linear parts must be exactly the identity. The bound on the shift keeps its conversion to
  // an integer in range, and the size test comes before the format, which can be asked of an image
  // surface alone.
  return base_[0] == 1 && base_[1] == 0 && base_[2] == 0 && base_[3] == 1 && world[0] == 1 && world[1] == 0 &&
         world[2] == 0 && world[3] == 1 && shiftX == std::floor(shiftX) && shiftY == std::floor(shiftY) &&
         std::fabs(shiftX) < 1e6 && std::fabs(shiftY) < 1e6 && clip_.empty() && TargetWidth() > 0 &&
         cairo_image_surface_get_format(cairo_get_target(cr)) == CAIRO_FORMAT_ARGB32;
}

// Relies on BlendsInPlace having returned true: it converts the shift to integers and writes
// straight to 32-bit pixels, with no test of its own.
void Graphics::BlendInPlace(const PixelsView& pixels, bool opaque, const std::vector<ImagePart>& parts) {
  cairo_t* const cr = native::ContextOf(*this);
  cairo_surface_t* target = cairo_get_target(cr);
  float world[6];
  world_.GetElements(world);
  const double shiftX0 = base_[4] + world[4], shiftY0 = base_[5] + world[5];
  const int targetWidth = TargetWidth(), targetHeight = TargetHeight();
  const int imageWidth = pixels.width, imageHeight = pixels.height;
  cairo_surface_flush(target);
  struct {
    unsigned char* target;
    int targetStride;
    const unsigned char* source;
    int sourceStride;
  } const pass{cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
               reinterpret_cast<const unsigned char*>(pixels.pixels), pixels.stride * 4};
  for (const ImagePart& part : parts) {
    const Rect& source = part.source;
    const int x = part.x, y = part.y;
    // The part of the source rectangle on the image, and of that the part that lands on the target.
    const long long left = std::max<long long>(source.x, 0), top = std::max<long long>(source.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(source.x) + source.width, imageWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(source.y) + source.height, imageHeight);
    // From a pixel of the image to the target's.
    const long long shiftX = static_cast<long long>(x) + static_cast<long long>(shiftX0) - source.x;
    const long long shiftY = static_cast<long long>(y) + static_cast<long long>(shiftY0) - source.y;
    const long long outLeft = std::max<long long>(left + shiftX, 0), outTop = std::max<long long>(top + shiftY, 0);
    const long long outRight = std::min<long long>(right + shiftX, targetWidth);
    const long long outBottom = std::min<long long>(bottom + shiftY, targetHeight);
    // A part that lies wholly off the image or the target is skipped, without damage.
    if (outLeft >= outRight || outTop >= outBottom) continue;
    for (long long row = outTop; row < outBottom; row++) {
      auto* out = reinterpret_cast<std::uint32_t*>(pass.target + row * pass.targetStride) + outLeft;
      const auto* in =
          reinterpret_cast<const std::uint32_t*>(pass.source + (row - shiftY) * pass.sourceStride) + (outLeft - shiftX);
      const long long count = outRight - outLeft;
      if (opaque) {
        std::memcpy(out, in, static_cast<std::size_t>(count) * sizeof *in);
        continue;
      }
      long long i = 0;
#if defined(__SSE2__)
      // Four pixels at a time in 16-bit lanes, with the same rounding as OverPixel.
      const __m128i zero = _mm_setzero_si128();
      const __m128i lanes255 = _mm_set1_epi16(255);
      const __m128i half = _mm_set1_epi16(128);
      const __m128i spread = _mm_set1_epi16(0x0101);
      const __m128i opaqueAlpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
      auto rest = [&](__m128i target16, __m128i source16) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source16, 0xFF), 0xFF);
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(target16, _mm_sub_epi16(lanes255, alpha)), half);
        // The high half of the product with 257 is (t + (t >> 8)) >> 8 in one step. For t = 25528
        // it gives 6560696 >> 16 = 100, the same as the longer form.
        return _mm_mulhi_epu16(t, spread);
      };
      for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero));
        // The mask has one bit a byte, so 0xFFFF says that all four pixels are fully clear and the
        // target can stay as it is, unread.
        if (clear == 0xFFFF) continue;
        const int full = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaqueAlpha), opaqueAlpha));
        if (full == 0xFFFF) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), s);
          continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i kept = _mm_packus_epi16(rest(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero)),
                                              rest(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero)));
        // Premultiplied source plus what is kept of the target; the saturating add holds a channel
        // at 255 when rounding takes the sum above it.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_adds_epu8(s, kept));
      }
#endif
      for (; i < count; i++) {
        const std::uint32_t s = in[i];
        // Alpha is the top byte, so the comparison is true exactly for pixels with alpha 255,
        // which replace the target.
        if (s >= 0xFF000000u) {
          out[i] = s;
        } else if (s != 0) {
          out[i] = OverPixel(s, out[i]);
        }
      }
    }
    const Rect changed{static_cast<int>(outLeft), static_cast<int>(outTop), static_cast<int>(outRight - outLeft),
                       static_cast<int>(outBottom - outTop)};
    cairo_surface_mark_dirty_rectangle(target, changed.x, changed.y, changed.width, changed.height);
    // In target pixels already and cut to its edges, so it goes to the list without the conversion
    // of NoteDamage.
    if (damage_) damage_->Add(changed);
  }
}

Status Graphics::DrawImagePointRect(const Bitmap& image, int x, int y, int srcX, int srcY, int srcWidth,
                                    int srcHeight) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !native::SurfaceOf(image) || image.GetStatus() != Status::Ok) return Status::InvalidParameter;
  // An empty source rectangle is an error, while one that merely misses the image is not: it draws
  // nothing and returns Ok below.
  if (srcWidth <= 0 || srcHeight <= 0) return Status::InvalidParameter;
  // Only the part of the source rectangle that lies on the image is drawn, where it would have been.
  int left = std::max(srcX, 0);
  int top = std::max(srcY, 0);
  int right = std::min(static_cast<long long>(srcX) + srcWidth, static_cast<long long>(image.GetWidth()));
  int bottom = std::min(static_cast<long long>(srcY) + srcHeight, static_cast<long long>(image.GetHeight()));
  if (left >= right || top >= bottom) return Status::Ok;
  // Moves the target by what was cut at the left: srcX -4 with x 100 and width 20 draws image
  // columns 0 to 16 from 104.
  double destX = static_cast<double>(x) + (left - srcX);
  double destY = static_cast<double>(y) + (top - srcY);
  // A sub-surface keeps the filter from sampling the neighbouring sprites under a transform.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(native::SurfaceOf(image), left, top, right - left,
                                                             bottom - top);
  native::NoteCreated(LiveKind::Surface);
  PrepareShape();
  PaintImage(part, image.IsOpaque(), destX, destY, right - left, bottom - top);
  // PaintImage has already replaced the context's source, so the sub-surface is not kept alive by
  // it.
  cairo_surface_destroy(part);
  native::NoteReleased(LiveKind::Surface);
  return native::FromCairo(cairo_status(cr));
}

// To be called with the path in place and before cairo_fill, which consumes it. The extents are in
// user space; NoteDamage turns them into device pixels. A path without area adds nothing.
void Graphics::NoteFill() {
  if (!damage_) return;
  double x0, y0, x1, y1;
  cairo_path_extents(native::ContextOf(*this), &x0, &y0, &x1, &y1);
  if (x0 < x1 && y0 < y1) NoteDamage(x0, y0, x1, y1, 1);
}

Status Graphics::FillRectangle(const SolidBrush& brush, int x, int y, int width, int height) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  PrepareShape();
  cairo_rectangle(cr, x, y, width, height);
  NoteFill();
  SetSourceArgb(cr, brush.GetColor());
  cairo_fill(cr);
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::FillEllipse(const SolidBrush& brush, float x, float y, float width, float height) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr) return Status::InvalidParameter;
  // Checked before the size: a NaN would pass the test for zero or less, since comparisons with it
  // are false.
  if (!Finite(x) || !Finite(y) || !Finite(width) || !Finite(height)) return Status::InvalidParameter;
  if (width <= 0 || height <= 0) return Status::Ok;
  Path ellipse;
  ellipse.AddEllipse(RectF{x, y, width, height});
  PrepareShape();
  native::AppendPath(cr, ellipse);
  NoteFill();
  SetSourceArgb(cr, brush.GetColor());
  cairo_fill(cr);
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::FillPath(const SolidBrush& brush, const Path& path) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr) return Status::InvalidParameter;
  // Before the path is appended, for it clears the path and sets the matrix that the points go
  // through.
  PrepareShape();
  native::AppendPath(cr, path);
  cairo_set_fill_rule(cr, native::FillRule(path.GetFillMode()));
  NoteFill();
  SetSourceArgb(cr, brush.GetColor());
  cairo_fill(cr);
  return native::FromCairo(cairo_status(cr));
}

namespace {

// Pixel centres lie on whole coordinates in this drawing model, so strokes are drawn half a pixel
// down and right: a one-pixel line on a whole coordinate covers exactly one pixel column.
constexpr double StrokeShift = 0.5;

void SetPen(cairo_t* cr, const Pen& pen) {
  double width = pen.GetWidth();
  // Written so that zero and negative widths both end up here.
  if (!(width > 0)) {
    // A zero-width pen draws the thinnest line the device has.
    double dx = 1, dy = 0;
    // Turns one device pixel back into user units: under a scale of 2 it becomes 0.5, which the
    // matrix then draws one pixel wide. Needs the matrix to be set already.
    cairo_device_to_user_distance(cr, &dx, &dy);
    width = std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  SetSourceArgb(cr, pen.GetColor());
}

}  // namespace

void Graphics::Stroke(const Pen& pen) {
  cairo_t* const cr = native::ContextOf(*this);
  // The pen comes before the extents, which depend on line width, joins and caps.
  SetPen(cr, pen);
  if (damage_) {
    double x0, y0, x1, y1;
    // Measured before the stroke, which consumes the path.
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    if (x0 < x1 && y0 < y1) NoteDamage(x0, y0, x1, y1, 1);
  }
  cairo_stroke(cr);
}

Status Graphics::DrawRectangle(const Pen& pen, int x, int y, int width, int height) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !Finite(pen.GetWidth())) return Status::InvalidParameter;
  // Zero is let through, unlike in FillRectangle: an outline without width or height is still a
  // line.
  if (width < 0 || height < 0) return Status::Ok;
  PrepareShape(StrokeShift);
  // With a one-pixel pen and no scaling, x 3 and width 10 put the side lines at 3.5 and 13.5, on
  // columns 3 and 13, so the outline is 11 columns wide.
  cairo_rectangle(cr, x, y, width, height);
  Stroke(pen);
  // Takes the half pixel out of the context's matrix again, so that it does not linger for
  // whatever reads that matrix next.
  ApplyMatrix();
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::DrawPath(const Pen& pen, const Path& path) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr || !Finite(pen.GetWidth())) return Status::InvalidParameter;
  PrepareShape(StrokeShift);
  native::AppendPath(cr, path);
  Stroke(pen);
  ApplyMatrix();
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::SetWorldTransform(const Matrix& matrix) {
  if (!cr_) return Status::InvalidParameter;
  float e[6];
  matrix.GetElements(e);
  for (float v : e) {
    // All tests come before world_ is changed, so a refused matrix leaves the former transform in
    // force.
    if (!Finite(v)) return Status::InvalidParameter;
  }
  cairo_matrix_t check = ToCairo(matrix);
  // A singular matrix would put the context into a lasting error state.
  if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) return Status::InvalidParameter;
  // Clips already set do not move with it, for their paths were stored with the transform of their
  // own time.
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
  if (mode != SmoothingMode::None && mode != SmoothingMode::AntiAlias) return Status::InvalidParameter;
  smoothing_ = mode;
  PrepareShape();
  return Status::Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  if (!cr_) return Status::InvalidParameter;
  if (hint != TextRenderingHint::SystemDefault && hint != TextRenderingHint::AntiAlias) return Status::InvalidParameter;
  // Only stored: it takes effect when the next text is laid out, and GlyphText compares it to see
  // whether its shapes are still good.
  textHint_ = hint;
  return Status::Ok;
}

Status Graphics::SetClipPath(const Path& path, CombineMode mode) {
  cairo_t* const cr = native::ContextOf(*this);
  if (!cr) return Status::InvalidParameter;
  Path device = path;
  // The path is fixed with the world transform of this moment. What is stored lacks just the base
  // matrix, which ApplyClip supplies.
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
      // An unknown mode returns before the list is touched or the clip rebuilt.
      return Status::InvalidParameter;
  }
  ApplyClip();
  return native::FromCairo(cairo_status(cr));
}

Status Graphics::ResetClip() {
  if (!cr_) return Status::InvalidParameter;
  clip_.clear();
  // With an empty list this goes back to the clip that the context had when it was handed over,
  // not to no clip at all.
  ApplyClip();
  return Status::Ok;
}

}  // namespace platform
