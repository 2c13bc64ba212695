/*
 * Draws with cairo and Pango for the art sets: colour mixing, seeded noise, gradients, outlines,
 * curves, blurred shadows and text shapes. The helpers work on the caller's context, where a shape
 * is laid down as the current path, a colour or gradient is set as source, and a fill or stroke
 * then consumes the path. Shadows and glows build their shape again in a mask of their own, blur
 * it and paint it back in device pixels, so the clip and matrix in force at the call decide their
 * size and place. Random values come from seeds alone, so equal input gives equal pixels.
 */
#include "tools/media_gen/art_kit.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace media_gen {

// Linear in each channel: t 0 gives a and t 1 gives b. Nothing is clamped, so a t outside that
// range leaves the span between the two colours.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Lighten(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
Rgb Darken(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }

// Members are initialised in the order of their declaration, so surface_ must stay declared before
// cr_, which is created from it. An opaque canvas starts black, the other kind fully clear.
Canvas::Canvas(int width, int height, bool opaque)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Cairo returns an object in an error state rather than null, so a canvas that could not be
// created also shows up here as a failed write.
bool Canvas::WritePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  cairo_status_t status = cairo_surface_write_to_png(surface_, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "media_gen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

uint64_t Rng::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2 to the 53rd,
// so the fraction stays below 1.
double Rng::Uniform(double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(Next() >> 11) / 9007199254740992.0);
}

// n must be at least 1: 0 would divide by zero, and a negative n would turn into a huge unsigned
// divisor.
int Rng::Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

namespace {

// Hashes a grid corner to a fixed value in [0, 1]. The arithmetic is unsigned so that negative
// corners and overflow wrap in a defined way.
double Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / 16777215.0;
}

// The % operator keeps the sign of v, so with period 8 a v of -1 gives -1 and is lifted to 7. A
// period of 0 or less switches wrapping off.
int Wrap(int v, int period) {
  if (period <= 0) return v;
  int m = v % period;
  return m < 0 ? m + period : m;
}

// The slope is 0 at both ends, so neighbouring noise cells meet without a visible crease.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

double ValueNoise(double x, double y, uint32_t seed, int period, int periodY) {
  if (periodY < 0) periodY = period;
  // floor rather than a plain cast, which would round towards 0: x -0.3 belongs to cell -1 with
  // 0.7 of it passed.
  double fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  double tx = Smooth(x - fx), ty = Smooth(y - fy);
  // The far corner is wrapped on its own: with period 8, cell 7 blends corner 7 with corner 0,
  // which closes the seam.
  int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
  double a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
  double c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Each octave has half the weight and twice the frequency of the one before. Four octaves weigh
// 0.9375 together, and dividing by that keeps the result in [0, 1]. At least one octave is needed,
// or this is 0 / 0.
double Fbm(double x, double y, uint32_t seed, int octaves, int period) {
  double sum = 0, amp = 0.5, norm = 0, freq = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x * freq, y * freq, seed + static_cast<uint32_t>(i) * 101u,
                            period > 0 ? period * static_cast<int>(freq) : 0);
    norm += amp;
    amp *= 0.5;
    freq *= 2;
  }
  return sum / norm;
}

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

namespace {

void AddStops(cairo_pattern_t* p, std::initializer_list<Stop> stops) {
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.alpha);
}

}  // namespace

void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStops(p, stops);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so this gives up only the one taken at
  // creation.
  cairo_pattern_destroy(p);
}

void SetRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  AddStops(p, stops);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The axis runs from the top-left corner to 60% of the width at the bottom edge. With strength
// 0.35 the light end is mixed 35% towards white and the dark end 28% towards black. Only the
// source is set, so the box should match the shape filled next.
void SetLit(cairo_t* cr, Rgb base, double x, double y, double w, double h, double strength) {
  SetLinear(cr, x, y, x + w * 0.6, y + h, {{0.0, Lighten(base, strength), 1.0},
                                           {0.45, base, 1.0},
                                           {1.0, Darken(base, strength * 0.8), 1.0}});
}

void FillAndOutline(cairo_t* cr, double width) {
  cairo_fill_preserve(cr);
  Outline(cr, width);
}

// The stroke is centred on the path, so half the width falls outside it. Ink colour, line width
// and round joins and caps stay set on the context afterwards.
void Outline(cairo_t* cr, double width) {
  SetColor(cr, palette::Ink);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The new sub-path keeps an earlier current point from being joined to the first arc. Cairo adds
// the straight sides between the four corner arcs itself, and r should be at most half the shorter
// side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SmoothPath(cairo_t* cr, const std::vector<Point>& p, bool closed) {
  size_t n = p.size();
  if (n < 2) return;
  // Neighbours beyond the ends: a closed curve wraps, so -1 is the last point, while an open one
  // repeats its end point.
  auto at = [&](long i) -> Point {
    long m = static_cast<long>(n);
    if (closed) return p[static_cast<size_t>(((i % m) + m) % m)];
    return p[static_cast<size_t>(std::clamp(i, 0L, m - 1))];
  };
  cairo_move_to(cr, p[0].x, p[0].y);
  long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
  for (long i = 0; i < segments; ++i) {
    Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The handles are a sixth of the distance between the neighbours. For x values 0, 6, 12 and
    // 18, the middle segment runs from 6 to 12 with handles at 8 and 10.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

void InkedBar(cairo_t* cr, Rgb color, double width, double outline) {
  // Kept because the stroke of the coloured bar consumes the path, which the sheen needs once
  // more.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, palette::Ink);
  cairo_set_line_width(cr, width + 2 * outline);
  cairo_stroke_preserve(cr);
  SetColor(cr, color);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
  cairo_save(cr);
  // The shift applies while the copy is appended. The path is not part of the saved state, so it
  // survives the restore in its shifted place.
  cairo_translate(cr, -width * 0.18, -width * 0.18);
  cairo_append_path(cr, path);
  cairo_restore(cr);
  SetColor(cr, palette::Highlight, 0.35);
  cairo_set_line_width(cr, std::max(0.8, width * 0.3));
  cairo_stroke(cr);
  cairo_path_destroy(path);
}

namespace {

// Running-sum box blur over count bytes that lie step apart, so rows and columns share the code.
// The input is copied to tmp first, since later sums still need values already overwritten in
// data.
void BlurLine(uint8_t* data, int count, int step, int radius, std::vector<int>& tmp) {
  tmp.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) tmp[static_cast<size_t>(i)] = data[i * step];
  int window = 2 * radius + 1;
  int sum = 0;
  for (int k = -radius; k <= radius; ++k) sum += tmp[static_cast<size_t>(std::clamp(k, 0, count - 1))];
  for (int i = 0; i < count; ++i) {
    // Adding half the window rounds to nearest: a sum of 5 over 3 samples gives 2, not 1.
    data[i * step] = static_cast<uint8_t>((sum + window / 2) / window);
    int out = std::clamp(i - radius, 0, count - 1);
    int in = std::clamp(i + radius + 1, 0, count - 1);
    sum += tmp[static_cast<size_t>(in)] - tmp[static_cast<size_t>(out)];
  }
}

// Blurs a surface that is drawn into a larger padded canvas, so edges fall off to clear.
std::unique_ptr<Canvas> MaskOf(cairo_t* target, const PathFn& path, double blur, double* ox, double* oy) {
  double x1, y1, x2, y2;
  // Clip extents come in user space, so the matrix is set aside for a moment to get them in device
  // pixels.
  cairo_save(target);
  cairo_identity_matrix(target);
  cairo_clip_extents(target, &x1, &y1, &x2, &y2);
  cairo_restore(target);
  int pad = static_cast<int>(std::ceil(blur * 2));
  int w = static_cast<int>(x2 - x1) + 2 * pad, h = static_cast<int>(y2 - y1) + 2 * pad;
  auto mask = std::make_unique<Canvas>(w, h);
  *ox = x1 - pad;
  *oy = y1 - pad;
  cairo_t* cr = mask->Cr();
  // The mask's origin is moved to (ox, oy) and the caller's matrix applied on top, so path can
  // draw in its usual units.
  cairo_matrix_t m;
  cairo_get_matrix(target, &m);
  cairo_translate(cr, -*ox, -*oy);
  cairo_transform(cr, &m);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  path(cr);
  cairo_fill(cr);
  BlurSurface(mask->Surface(), std::max(1, static_cast<int>(std::lround(blur / 1.7))));
  return mask;
}

void PaintMask(cairo_t* cr, const Canvas& mask, double ox, double oy, Rgb color, double alpha) {
  cairo_save(cr);
  // The mask is already in device pixels, so the caller's matrix must not be applied to it again.
  // The clip still holds.
  cairo_identity_matrix(cr);
  SetColor(cr, color, alpha);
  cairo_mask_surface(cr, mask.Surface(), ox, oy);
  cairo_restore(cr);
}

}  // namespace

void BlurSurface(cairo_surface_t* surface, int radius) {
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
  uint8_t* data = cairo_image_surface_get_data(surface);
  std::vector<int> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int c = 0; c < channels; ++c) {
      // Rows first, where samples of a channel lie one pixel apart, then columns, where they lie
      // one stride apart.
      for (int y = 0; y < h; ++y) BlurLine(data + y * stride + c, w, channels, radius, tmp);
      for (int x = 0; x < w; ++x) BlurLine(data + x * channels + c, h, stride, radius, tmp);
    }
  }
  cairo_surface_mark_dirty(surface);
}

void Dither(cairo_surface_t* s, uint64_t seed, double amount) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  Rng rng(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // One offset serves all three channels, so the noise changes brightness and not hue. An
      // amount below 0.5 rounds to 0 and changes nothing.
      int d = static_cast<int>(std::lround(rng.Uniform(-amount, amount)));
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        int c = std::clamp(static_cast<int>((row[x] >> shift) & 0xFF) + d, 0, 255);
        out |= static_cast<uint32_t>(c) << shift;
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(s);
}

double DevicePx(cairo_t* cr, double units) {
  // Only the matrix's scale and turn count, not its shift, and the length is measured along x: 3
  // units at scale 2 give 6.
  double dx = units, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

void SoftShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha, Rgb color) {
  double ox, oy;
  auto mask = MaskOf(cr, path, blur, &ox, &oy);
  // The offset is added in device pixels after the blur, so it does not grow with the caller's
  // scale.
  PaintMask(cr, *mask, ox + dx, oy + dy, color, alpha);
}

void Glow(cairo_t* cr, const PathFn& path, double blur, Rgb color, double alpha) {
  double ox, oy;
  auto mask = MaskOf(cr, path, blur, &ox, &oy);
  cairo_save(cr);
  // Light is added to what is already there, so a glow brightens the ground and cannot darken it.
  // The restore brings the caller's operator back.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  PaintMask(cr, *mask, ox, oy, color, alpha);
  cairo_restore(cr);
}

namespace {

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};

std::unique_ptr<PangoLayout, LayoutDeleter> MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
  std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr));
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, style.family);
  pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in pixels rather than points, so the text does not depend on a font
  // resolution.
  pango_font_description_set_absolute_size(desc, style.pixelSize * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout.get(), text.c_str(), -1);
  return layout;
}

}  // namespace

void TextPathCentred(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy) {
  auto layout = MakeLayout(cr, text, style);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout.get(), &ink, &logical);
  double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
  double iw = ink.width / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
  // Cancels the ink box's own offset: for cx 50, an ink x of 2 and a width of 20 the layout starts
  // at 38, and the ink covers 40 to 60.
  cairo_move_to(cr, cx - ix - iw / 2, cy - iy - ih / 2);
  pango_cairo_layout_path(cr, layout.get());
}

void TextPathAt(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y) {
  auto layout = MakeLayout(cr, text, style);
  cairo_move_to(cr, x, y);
  pango_cairo_layout_path(cr, layout.get());
}

void TextSize(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h) {
  auto layout = MakeLayout(cr, text, style);
  int pw, ph;
  pango_layout_get_pixel_size(layout.get(), &pw, &ph);
  *w = pw;
  *h = ph;
}

void Bubble(cairo_t* cr, double x, double y, double r, double alpha) {
  // Drops a path left by the caller, which the first arc would otherwise be joined to.
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetRadial(cr, x, y, 0, r, {{0.0, palette::Glass, 0.05 * alpha}, {0.75, palette::Glass, 0.25 * alpha},
                             {1.0, palette::Highlight, 0.6 * alpha}});
  cairo_fill_preserve(cr);
  SetColor(cr, palette::Highlight, 0.55 * alpha);
  // The rim keeps a least width of 0.6, so a bubble of radius 2 does not thin out to 0.44.
  cairo_set_line_width(cr, std::max(0.6, r * 0.22));
  cairo_stroke(cr);
  cairo_arc(cr, x - r * 0.38, y - r * 0.38, r * 0.28, 0, 2 * M_PI);
  SetColor(cr, palette::Highlight, 0.9 * alpha);
  cairo_fill(cr);
}

}  // namespace media_gen
