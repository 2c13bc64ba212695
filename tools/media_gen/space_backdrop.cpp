// Deep space behind the shipyard and the battle: stars at three depths, two nebulae and a ringed
// planet, all bright things kept to the margins so the panel, the end texts and the counter read.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

constexpr int Width = 800;
constexpr int Height = 600;

double SmoothStep(double e0, double e1, double v) {
  double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// 1 well inside the rectangle, 0 beyond feather outside it.
double InsideSoft(double x, double y, double x0, double y0, double x1, double y1, double feather) {
  double dx = std::max({x0 - x, 0.0, x - x1});
  double dy = std::max({y0 - y, 0.0, y - y1});
  return 1.0 - SmoothStep(0, feather, std::hypot(dx, dy));
}

// How quiet a spot must be: the shipyard panel, the band of the end texts, the distance counter.
// Sharp enough to keep bright stars out; the nebulae use the softer Calm below.
double Quiet(double x, double y) {
  double panel = InsideSoft(x, y, 100, 100, 700, 500, 36);
  double band = InsideSoft(x, y, -100, 256, 900, 384, 28);
  double counter = InsideSoft(x, y, -10, -10, 210, 26, 14);
  return std::max({panel, band, counter});
}

// 1 in the open corners, falling off smoothly towards the middle of the screen.
double Calm(double x, double y) {
  double s = std::pow(std::abs(x - 400) / 330, 4) + std::pow(std::abs(y - 310) / 235, 4);
  return 1.0 - 0.85 / (1.0 + std::pow(s, 1.2));
}

constexpr Rgb SkyTop = Hex(0x070A1C);
constexpr Rgb SkyBottom = Hex(0x04060F);

struct Cloud {
  double cx, cy, radius;
  Rgb deep, bright;
  uint32_t seed;
};
// A violet cloud where the enemies come in, a teal one low on the left.
constexpr Cloud Clouds[] = {
    {700, 60, 340, Hex(0x3A1E6E), Hex(0xC2549A), 301},
    {90, 560, 300, Hex(0x0E3F66), Hex(0x3FB6C6), 302},
};

Rgb SkyAt(double x, double y) {
  Rgb c = Mix(SkyTop, SkyBottom, y / double(Height));
  double calm = Calm(x, y);
  for (const Cloud& cl : Clouds) {
    double d = std::hypot(x - cl.cx, (y - cl.cy) * 1.15) / cl.radius;
    double falloff = std::exp(-d * d * 2.2);
    double n = Fbm(x / 150.0, y / 150.0, cl.seed, 6);
    double wisps = Fbm(x / 60.0 + 7, y / 60.0, cl.seed + 9, 4);
    double density = SmoothStep(0.32, 0.78, n) * falloff;
    // Dark dust lanes cut the glow into filaments.
    double dust = SmoothStep(0.45, 0.7, wisps);
    double glow = density * (0.5 + 0.6 * dust) * calm * 1.25;
    c = Mix(c, cl.deep, std::min(1.0, glow * 1.4));
    c = Mix(c, cl.bright, std::clamp((glow - 0.25) * 0.9, 0.0, 0.6));
  }
  // A faint haze everywhere, so the black has some depth.
  double haze = Fbm(x / 260.0, y / 260.0, 303, 4);
  return Mix(c, Hex(0x1A2250), 0.25 * SmoothStep(0.4, 0.8, haze) * calm);
}

uint32_t OpaquePixel(Rgb c) {
  auto channel = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
  return 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

void PaintSkyAndNebulae(Canvas& canvas) {
  cairo_surface_t* s = canvas.Surface();
  cairo_surface_flush(s);
  int stride = cairo_image_surface_get_stride(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < Width; ++x) row[x] = OpaquePixel(SkyAt(x, y));
  }
  cairo_surface_mark_dirty(s);
}

constexpr Rgb StarTints[] = {Hex(0xFFFFFF), Hex(0xCFE0FF), Hex(0xFFF1D0), Hex(0xFFD2B0), Hex(0xB8D0FF)};

void Star(cairo_t* cr, double x, double y, double r, double alpha, Rgb tint) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetColor(cr, tint, alpha);
  cairo_fill(cr);
}

// A bright near star: halo, four-point flare, hot core.
void FlareStar(cairo_t* cr, double x, double y, double size, Rgb tint) {
  SetRadial(cr, x, y, 0, size * 4, {{0, tint, 0.5}, {0.3, tint, 0.12}, {1, tint, 0}});
  cairo_arc(cr, x, y, size * 4, 0, 2 * M_PI);
  cairo_fill(cr);
  for (int k = 0; k < 2; ++k) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, k * M_PI / 2);
    cairo_scale(cr, size * 5, size * 0.35);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetRadial(cr, x, y, 0, size * 5, {{0, Hex(0xFFFFFF), 0.8}, {1, tint, 0}});
    cairo_fill(cr);
  }
  Star(cr, x, y, size * 0.7, 1.0, Hex(0xFFFFFF));
}

void PaintStars(cairo_t* cr) {
  Rng rng(401);
  // Far: a fine dust of dim points.
  for (int i = 0; i < 1500; ++i) {
    double x = rng.Uniform(0, Width), y = rng.Uniform(0, Height);
    double a = rng.Uniform(0.15, 0.55) * (0.6 + 0.4 * Calm(x, y));
    Star(cr, x, y, rng.Uniform(0.35, 0.7), a, StarTints[rng.Int(5)]);
  }
  // Middle: fewer, clearer stars.
  for (int i = 0; i < 260; ++i) {
    double x = rng.Uniform(0, Width), y = rng.Uniform(0, Height);
    double a = rng.Uniform(0.45, 0.9) * (0.5 + 0.5 * Calm(x, y));
    Star(cr, x, y, rng.Uniform(0.7, 1.1), a, StarTints[rng.Int(5)]);
  }
  // Near: a handful of bright stars, only in the open margins.
  int placed = 0;
  while (placed < 14) {
    double x = rng.Uniform(8, Width - 8), y = rng.Uniform(8, Height - 8);
    double size = rng.Uniform(0.9, 1.7);
    Rgb tint = StarTints[rng.Int(5)];
    if (Quiet(x, y) > 0.01) continue;
    FlareStar(cr, x, y, size, tint);
    ++placed;
  }
}

// A ringed planet low on the right, lit from the top-left like everything else.
void PaintPlanet(cairo_t* cr) {
  const double cx = 742, cy = 552, r = 40, tilt = -0.32;
  auto ring = [&](cairo_t* c, bool front) {
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_rotate(c, tilt);
    cairo_scale(c, 1, 0.26);
    if (front) cairo_arc(c, 0, 0, r * 1.85, 0, M_PI);
    else cairo_arc(c, 0, 0, r * 1.85, M_PI, 2 * M_PI);
    if (front) cairo_arc_negative(c, 0, 0, r * 1.35, M_PI, 0);
    else cairo_arc_negative(c, 0, 0, r * 1.35, 2 * M_PI, M_PI);
    cairo_close_path(c);
    cairo_restore(c);
  };
  auto ringPaint = [&](cairo_t* c) {
    SetLinear(c, cx - r * 1.9, cy, cx + r * 1.9, cy,
              {{0, Hex(0xE8C9A0), 0.75}, {0.5, Hex(0xB08A6A), 0.55}, {1, Hex(0x5A4A50), 0.4}});
  };
  ring(cr, false);
  ringPaint(cr);
  cairo_fill(cr);
  // Atmosphere rim, then the disc with its bands.
  SetRadial(cr, cx, cy, r, r + 7, {{0, Hex(0x8FD0FF), 0.35}, {1, Hex(0x8FD0FF), 0}});
  cairo_arc(cr, cx, cy, r + 7, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  SetLinear(cr, 0, cy - r, 0, cy + r, {{0, Hex(0xE3B27A), 1}, {0.3, Hex(0xC77E4E), 1}, {0.5, Hex(0xE9C48E), 1},
                                       {0.7, Hex(0xB56A45), 1}, {1, Hex(0xD9A070), 1}});
  cairo_paint(cr);
  Rng rng(411);
  for (int i = 0; i < 7; ++i) {
    double y = cy - r + rng.Uniform(0, 2 * r);
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_rotate(cr, tilt * 0.5);
    cairo_rectangle(cr, -r * 1.2, -rng.Uniform(1, 3), r * 2.4, rng.Uniform(2, 5));
    cairo_restore(cr);
    SetColor(cr, rng.Int(2) ? Hex(0xFFE2B8) : Hex(0x7E4030), 0.25);
    cairo_fill(cr);
  }
  SetRadial(cr, cx - r * 0.45, cy - r * 0.45, r * 0.1, r * 1.9,
            {{0, palette::Highlight, 0.25}, {0.45, palette::Ink, 0}, {0.75, Hex(0x05060C), 0.75}, {1, Hex(0x05060C), 0.95}});
  cairo_paint(cr);
  cairo_restore(cr);
  ring(cr, true);
  ringPaint(cr);
  cairo_fill(cr);
}

// A small far galaxy on the left edge, under the counter.
void PaintGalaxy(cairo_t* cr) {
  const double cx = 52, cy = 78;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, 0.5);
  cairo_scale(cr, 1, 0.38);
  SetRadial(cr, 0, 0, 0, 26, {{0, Hex(0xFFF4E0), 0.55}, {0.25, Hex(0xC8B8FF), 0.22}, {1, Hex(0x8070C0), 0}});
  cairo_arc(cr, 0, 0, 26, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
  Star(cr, cx, cy, 1.2, 0.9, Hex(0xFFF4E0));
}

}  // namespace

void SpaceSkyArt(cairo_t* cr, double x, double y, double w, double h, int fine) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_matrix_t toUser;
  cairo_get_matrix(cr, &toUser);
  cairo_matrix_invert(&toUser);
  double x1, y1, x2, y2;
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const int left = static_cast<int>(std::floor(x1 * fine)), top = static_cast<int>(std::floor(y1 * fine));
  const int width = static_cast<int>(std::ceil(x2 * fine)) - left, height = static_cast<int>(std::ceil(y2 * fine)) - top;
  if (width > 0 && height > 0) {
    Canvas sky(width, height, true);
    cairo_surface_t* s = sky.Surface();
    cairo_surface_flush(s);
    const int stride = cairo_image_surface_get_stride(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    for (int j = 0; j < height; ++j) {
      auto* row = reinterpret_cast<uint32_t*>(data + j * stride);
      for (int i = 0; i < width; ++i) {
        double ux = (left + i + 0.5) / fine, uy = (top + j + 0.5) / fine;
        cairo_matrix_transform_point(&toUser, &ux, &uy);
        row[i] = OpaquePixel(SkyAt(ux, uy));
      }
    }
    cairo_surface_mark_dirty(s);
    cairo_scale(cr, 1.0 / fine, 1.0 / fine);
    cairo_set_source_surface(cr, s, left, top);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

void SpaceFlareStarArt(cairo_t* cr, double x, double y, double size, int tint) {
  FlareStar(cr, x, y, size, StarTints[std::clamp(tint, 0, 4)]);
}

bool WriteBackdrop(const std::string& path) {
  Canvas canvas(Width, Height, true);
  cairo_t* cr = canvas.Cr();
  PaintSkyAndNebulae(canvas);
  PaintStars(cr);
  PaintGalaxy(cr);
  PaintPlanet(cr);
  Dither(canvas.Surface(), 499, 1.0);
  return canvas.WritePng(path);
}

}  // namespace media_gen
