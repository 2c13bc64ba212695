#pragma once
// A small drawing toolkit shared by every art set, so that all games share one look:
// one palette, one outline weight, light from the top-left, soft shadows to the bottom-right.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace media_gen {

struct Rgb {
  double r, g, b;
};

constexpr Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighten(Rgb c, double t);  // towards white
Rgb Darken(Rgb c, double t);   // towards black

// The shared palette.
namespace palette {
constexpr Rgb Ink = Hex(0x141826);        // every outline
constexpr Rgb Highlight = Hex(0xFFFFFF);
constexpr Rgb Hull = Hex(0xFFB629);       // bright craft yellow-orange
constexpr Rgb HullDark = Hex(0xE0701C);
constexpr Rgb Steel = Hex(0x8C9BAA);
constexpr Rgb SteelDark = Hex(0x4A5766);
constexpr Rgb Glass = Hex(0x6FE3FF);
constexpr Rgb GlassDeep = Hex(0x1A6F9E);
constexpr Rgb WaterTop = Hex(0x4FB3BF);
constexpr Rgb WaterMid = Hex(0x0F4662);
constexpr Rgb WaterDeep = Hex(0x0A2448);
constexpr Rgb Sand = Hex(0xD9BE84);
constexpr Rgb SandDark = Hex(0x9C8156);
constexpr Rgb Rock = Hex(0x5B6476);
constexpr Rgb Weed = Hex(0x3FA55A);
constexpr Rgb WeedDark = Hex(0x1F6B3E);
constexpr Rgb Coral = Hex(0xF26B5B);
constexpr Rgb Lamp = Hex(0x7CFF9E);       // lit landing lights
constexpr Rgb Warn = Hex(0xFFD23F);       // hazard stripes
constexpr Rgb Felt = Hex(0x1E7A46);
constexpr Rgb FeltDark = Hex(0x11542F);
constexpr Rgb Paper = Hex(0xFBF8F0);
constexpr Rgb CardRed = Hex(0xD62839);
constexpr Rgb CardBlack = Hex(0x1B1E2B);
constexpr Rgb Gold = Hex(0xF4C542);
constexpr Rgb Royal = Hex(0x3B5BDB);
constexpr Rgb Violet = Hex(0x8E44AD);
constexpr Rgb BackRed = Hex(0x8E1B2A);
}  // namespace palette

// Outline weights: one for sprites, one for large illustrations.
constexpr double OutlineSmall = 1.5;
constexpr double OutlineLarge = 2.0;

// An image surface and its drawing context, released together.
class Canvas {
 public:
  Canvas(int width, int height, bool opaque = false);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Cr() const { return cr_; }
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Writes the picture; false with a message on stderr on failure.
  bool WritePng(const std::string& path) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Fixed-seed generator (splitmix64), so every run paints the same pixels.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform(double lo, double hi);  // [lo, hi)
  int Int(int n);                        // [0, n)

 private:
  uint64_t state_;
};

// Smooth value noise in [0, 1]; it repeats every period cells along x (periodY along y, the same
// as period unless given) when the period is > 0.
double ValueNoise(double x, double y, uint32_t seed, int period = 0, int periodY = -1);
// A few octaves of ValueNoise; periods double with each octave so tiling is kept.
double Fbm(double x, double y, uint32_t seed, int octaves, int period = 0);

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Stop {
  double offset;
  Rgb color;
  double alpha;
};
// Sets the source to a linear gradient from (x0, y0) to (x1, y1).
void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void SetRadial(cairo_t* cr, double cx, double cy, double r0, double r1, std::initializer_list<Stop> stops);
// Sets a body gradient lit from the top-left over the box: lighter there, darker bottom-right.
void SetLit(cairo_t* cr, Rgb base, double x, double y, double w, double h, double strength = 0.35);

// Fills the current path with the current source, then strokes it in ink; the path is consumed.
void FillAndOutline(cairo_t* cr, double width);
void Outline(cairo_t* cr, double width);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

struct Point {
  double x, y;
};
// A smooth curve through the points (Catmull-Rom), closed back to the first when closed.
void SmoothPath(cairo_t* cr, const std::vector<Point>& points, bool closed);
// Strokes the current path as a bar of the given width with an ink rim, then a top-left sheen.
void InkedBar(cairo_t* cr, Rgb color, double width, double outline);

// A length in user units as device pixels; blurs and shadow offsets are given in these, so a scaled
// drawing passes its lengths through here to keep their share.
double DevicePx(cairo_t* cr, double units);

using PathFn = std::function<void(cairo_t*)>;
// A blurred shadow of the shape made by path, offset down-right, under what is drawn next.
void SoftShadow(cairo_t* cr, const PathFn& path, double dx, double dy, double blur, double alpha,
                Rgb color = palette::Ink);
// A blurred glow of the shape made by path, added in the given colour.
void Glow(cairo_t* cr, const PathFn& path, double blur, Rgb color, double alpha);

// Box blur (three passes approximate a gaussian) of an A8 or ARGB32 surface, in place.
void BlurSurface(cairo_surface_t* surface, int radius);

// Random level noise of +-amount on an opaque picture, so long gradients show no bands.
void Dither(cairo_surface_t* surface, uint64_t seed, double amount);

// Pango text. The origin is the layout's top-left unless centred.
struct TextStyle {
  const char* family;
  double pixelSize;
  bool bold;
};
// Adds the text's outline to the current path with its ink box centred on (cx, cy).
void TextPathCentred(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy);
void TextPathAt(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y);
// Logical size of the text in pixels.
void TextSize(cairo_t* cr, const std::string& text, const TextStyle& style, double* w, double* h);

// A small bubble: translucent body, thin rim and a top-left glint.
void Bubble(cairo_t* cr, double x, double y, double r, double alpha);

}  // namespace media_gen
