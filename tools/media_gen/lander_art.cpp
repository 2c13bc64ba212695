// The seabed scene, the landing pad and the lander with its three jets.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"
#include "tools/media_gen/art_sets.h"

namespace media_gen {
namespace {

// Paints three PNG images with cairo: the seabed background, the landing pad and a vertical strip
// of four lander frames. WriteLanderArt calls one writer for each image; a writer makes a Canvas,
// paints on it from back to front and saves it, so the order of the paint calls decides what
// covers what. Distant shapes and sand take their colours from WaterAt and SandAt, which read the
// same depth table as the water gradient, so they blend into the water at their own height.
// Variation comes from Rng objects and noise with fixed seeds. The small functions at the end
// expose single pieces of this art for drawing on a caller's cairo context.
constexpr int BackWidth = 320;
constexpr int BackHeight = 480;
// Adding it to a row of the pad image gives the matching background y, so row 40 takes the sand
// colour of y 470.
constexpr double PadTop = 430.0;  // screen y of the pad image's top edge

// One colour stop, with y in background pixels. The table must stay in ascending order without
// equal neighbours, because WaterAt searches it in order and divides by the distance between two
// keys.
struct WaterKey {
  double y;
  Rgb color;
};
// The water colour by depth, which distant things fade into: light teal under the surface, deep
// blue in the middle, a faint glow of the sand just above the seabed.
constexpr WaterKey WaterKeys[] = {{0, Hex(0x6CCBCB)},   {86, Hex(0x2F929E)},  {192, Hex(0x135468)},
                                  {290, Hex(0x0D3C5C)}, {362, Hex(0x0C3958)}, {436, Hex(0x23677B)},
                                  {480, Hex(0x23677B)}};

// Only sets the source; the caller paints. Gradient offsets are fractions of the height, so the
// key at y 192 lands at 192 / 480 = 0.4.
void SetWater(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, BackHeight);
  for (const WaterKey& k : WaterKeys) {
    cairo_pattern_add_color_stop_rgb(p, k.y / BackHeight, k.color.r, k.color.g, k.color.b);
  }
  cairo_set_source(cr, p);
  // cairo_set_source holds its own reference, so dropping this one leaves the gradient alive for
  // the caller's paint.
  cairo_pattern_destroy(p);
}

Rgb WaterAt(double y) {
  for (size_t i = 1; i < std::size(WaterKeys); ++i) {
    const WaterKey& a = WaterKeys[i - 1];
    const WaterKey& b = WaterKeys[i];
    // The first key at or below y closes the interval. For y 139 that is 192, with 86 above it, so
    // the share is 53 / 106 = 0.5. The clamp gives the first colour for a y above the image; a y
    // below the last key falls through to the last colour.
    if (y <= b.y) return Mix(a.color, b.color, std::clamp((y - a.y) / (b.y - a.y), 0.0, 1.0));
  }
  return WaterKeys[std::size(WaterKeys) - 1].color;
}

// Sand seen through the water: hazier far away (higher up), richer close by.
Rgb SandAt(double y) {
  // Goes from 0 at y 425 to 1 at y 480, which moves the water share of the mix from 0.56 down to
  // 0.32.
  double t = std::clamp((y - 425.0) / 55.0, 0.0, 1.0);
  return Mix(Mix(palette::Sand, WaterAt(y), 0.56), Mix(palette::Sand, WaterAt(y), 0.32), t);
}

// Height of the sand's upper edge at column x. The two sines shift it by at most 5 px around 434
// and the noise roughens it. PaintSeabed draws this edge and PaintCaustics masks with it, so a
// change here moves both together.
double SeabedEdge(double x) {
  return 434.0 + 3.0 * std::sin(x * 0.028 + 0.6) + 2.0 * std::sin(x * 0.071 + 2.0) +
         3.0 * (Fbm(x / 23.0, 0.5, 77, 3) - 0.5);
}

// Soft beams of light from the surface, slanting down-right (light from the top-left).
void PaintGodRays(cairo_t* cr) {
  // The beams get a layer of their own so that the blur softens them and not the water already
  // painted.
  Canvas rays(BackWidth, BackHeight);
  cairo_t* r = rays.Cr();
  Rng rng(11);
  const double tops[] = {-30, 28, 70, 128, 176, 232, 290};
  for (double top : tops) {
    double w = rng.Uniform(14, 34);
    double len = rng.Uniform(250, 360);
    // The foot of a beam moves right by 0.36 of its length, so a beam 300 px long ends 108 px to
    // the right of its start.
    double slant = 0.36 * len;
    double spread = w * rng.Uniform(1.5, 2.2);
    cairo_move_to(r, top, -4);
    cairo_line_to(r, top + w, -4);
    cairo_line_to(r, top + w + slant + spread / 2, len);
    cairo_line_to(r, top + slant - spread / 2, len);
    cairo_close_path(r);
    double a = rng.Uniform(0.10, 0.20);
    // The gradient reaches zero opacity exactly at the beam's far end, so the bottom side of the
    // quad leaves no visible edge.
    SetLinear(r, 0, 0, 0, len, {{0, Hex(0xE8FFF8), a}, {0.45, Hex(0xC8F4F0), a * 0.45}, {1, Hex(0xC8F4F0), 0}});
    cairo_fill(r);
  }
  BlurSurface(rays.Surface(), 5);
  cairo_set_source_surface(cr, rays.Surface(), 0, 0);
  cairo_paint(cr);

  // Bright surface light, strongest at the top-left.
  SetRadial(cr, 40, -60, 10, 300, {{0, Hex(0xF2FFF6), 0.45}, {0.5, Hex(0xBFF0EA), 0.12}, {1, Hex(0xBFF0EA), 0}});
  cairo_paint(cr);
}

// The shimmering underside of the surface: a band of thin wavy light lines.
void PaintSurfaceShimmer(cairo_t* cr) {
  // A layer 60 px high is enough: the lowest line can reach 3 + 36 + 1.5 + 3.2 = 43.7, which
  // leaves room for the blur.
  Canvas layer(BackWidth, 60);
  cairo_t* l = layer.Cr();
  Rng rng(23);
  for (int i = 0; i < 9; ++i) {
    double y0 = 3 + i * 4.5 + rng.Uniform(-1.5, 1.5);
    double phase = rng.Uniform(0, 6.28), freq = rng.Uniform(0.05, 0.09);
    // Lines grow fainter with depth, from 0.30 for the first to 0.06 for the ninth.
    double a = 0.30 * (1.0 - i / 10.0);
    cairo_move_to(l, -4, y0);
    for (double x = -4; x <= BackWidth + 4; x += 4) {
      // The second sine runs at 2.7 times the frequency, which breaks up the regular look of a
      // single wave.
      cairo_line_to(l, x, y0 + 2.0 * std::sin(x * freq + phase) + 1.2 * std::sin(x * freq * 2.7 + phase * 1.3));
    }
    SetColor(l, Hex(0xF0FFFA), a);
    cairo_set_line_width(l, 1.1);
    cairo_stroke(l);
  }
  BlurSurface(layer.Surface(), 1);
  cairo_set_source_surface(cr, layer.Surface(), 0, 0);
  cairo_paint(cr);
}

// Builds a closed shape from the ridge line down to the image bottom but does not paint it; the
// caller sets a source and fills. The noise is subtracted from baseY, so amplitude lifts the ridge
// upward, and a larger scale stretches it sideways.
void RidgePath(cairo_t* cr, double baseY, double amplitude, double scale, uint32_t seed) {
  cairo_move_to(cr, -2, BackHeight);
  for (double x = -2; x <= BackWidth + 2; x += 2) {
    cairo_line_to(cr, x, baseY - amplitude * Fbm(x / scale, 1.5, seed, 4));
  }
  cairo_line_to(cr, BackWidth + 2, BackHeight);
  cairo_close_path(cr);
}

// A tall swaying kelp strand with leaves, as a flat silhouette.
void KelpSilhouette(cairo_t* cr, double baseX, double baseY, double height, double sway, double phase) {
  // Gives the point at fraction t of the height. The sway is multiplied by t, so the root stays
  // fixed at baseX and the tip moves most. Stem and leaves both use it, which keeps the leaves on
  // the stem. Both are painted with whatever source the caller has set.
  auto at = [&](double t, double* x, double* y) {
    *y = baseY - height * t;
    *x = baseX + sway * std::sin(t * 3.2 + phase) * t;
  };
  double px, py;
  at(0, &px, &py);
  cairo_move_to(cr, px, py);
  // The limit is slightly above 1 because repeated additions of 0.05 may overshoot it by a
  // rounding error and drop the tip.
  for (double t = 0.05; t <= 1.0001; t += 0.05) {
    double x, y;
    at(t, &x, &y);
    cairo_line_to(cr, x, y);
  }
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (double t = 0.12; t < 0.97; t += 0.11) {
    double x, y;
    at(t, &x, &y);
    // Alternates the leaves: t 0.12 gives 12 / 11 = 1, odd, so right; t 0.23 gives 23 / 11 = 2,
    // even, so left. Each value sits one above a multiple of 11, so a slight rounding down does
    // not change the side.
    double side = (static_cast<int>(t * 100) / 11) % 2 ? 1.0 : -1.0;
    double len = 9 * (1.1 - t * 0.5);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Turning by -1.5708 points the leaf straight up, and the 0.9 radians tilt it to its side.
    cairo_rotate(cr, side * 0.9 - 1.5708);
    cairo_scale(cr, len, 2.6);
    // The centre at 0.9 with radius 1 puts the leaf's inner end just behind the stem, so the two
    // join without a gap.
    cairo_arc(cr, 0.9, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

void PaintDistance(cairo_t* cr) {
  // Far ridge, nearly the colour of the water.
  RidgePath(cr, 408, 46, 60, 5);
  SetLinear(cr, 0, 360, 0, 440, {{0, Darken(WaterAt(360), 0.12), 1}, {1, Darken(WaterAt(440), 0.18), 1}});
  cairo_fill(cr);

  // A rock spire on each side.
  auto spire = [&](std::initializer_list<std::pair<double, double>> pts) {
    // The helper only adds a closed outline to the current path. Both spires are collected this
    // way and painted by one fill with a shared gradient.
    bool first = true;
    for (auto [x, y] : pts) {
      if (first) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
      first = false;
    }
    cairo_close_path(cr);
  };
  spire({{-4, 440}, {-4, 292}, {8, 280}, {20, 286}, {30, 312}, {44, 322}, {52, 356}, {66, 372}, {74, 440}});
  spire({{236, 440}, {248, 380}, {262, 350}, {270, 322}, {284, 306}, {298, 310}, {310, 296}, {324, 300}, {324, 440}});
  SetLinear(cr, 0, 280, 0, 440, {{0, Darken(WaterAt(280), 0.2), 1}, {1, Darken(WaterAt(440), 0.3), 1}});
  cairo_fill(cr);

  // Kelp forests at the sides, leaving the middle of the water open.
  SetLinear(cr, 0, 260, 0, 440, {{0, Mix(Darken(WaterAt(260), 0.25), palette::WeedDark, 0.2), 1},
                                 {1, Mix(Darken(WaterAt(440), 0.3), palette::WeedDark, 0.25), 1}});
  // These strands share the gradient set just above, since KelpSilhouette sets no source of its
  // own.
  KelpSilhouette(cr, 18, 440, 170, 10, 0.3);
  KelpSilhouette(cr, 36, 440, 128, 8, 2.0);
  KelpSilhouette(cr, 292, 440, 150, 9, 1.1);
  KelpSilhouette(cr, 306, 440, 110, 7, 3.0);
  KelpSilhouette(cr, 112, 440, 48, 5, 0.8);
  KelpSilhouette(cr, 214, 440, 60, 6, 2.4);

  // Near ridge, darker.
  RidgePath(cr, 438, 22, 34, 9);
  // Painted after the kelp, so this ridge overlaps the feet of the strands at y 440.
  SetLinear(cr, 0, 410, 0, 440, {{0, Darken(WaterAt(410), 0.16), 1}, {1, Darken(WaterAt(440), 0.2), 1}});
  cairo_fill(cr);
}

// Marine snow everywhere, a bubble column from a vent on each side, sparse in the middle.
void PaintParticles(cairo_t* cr) {
  Rng rng(31);
  for (int i = 0; i < 150; ++i) {
    double x = rng.Uniform(0, BackWidth), y = rng.Uniform(0, 430);
    double r = rng.Uniform(0.4, 1.1), a = rng.Uniform(0.10, 0.32);
    bool middle = x > 90 && x < 230 && y > 150 && y < 300;
    // Flakes in the central area stay in place but at half opacity, so they disturb the open water
    // less.
    if (middle) a *= 0.5;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, Hex(0xDDF6F0), a);
    cairo_fill(cr);
  }
  struct Column {
    double x, bottom, top;
    uint64_t seed;
  };
  const Column columns[] = {{52, 430, 170, 41}, {270, 432, 200, 43}};
  for (const Column& c : columns) {
    // Each column has its own generator, so changing one column does not shift the random values
    // of the other or of the loose particles.
    Rng br(c.seed);
    double y = c.bottom;
    while (y > c.top) {
      // Runs from 0 at the vent to 1 at the top. Bubbles grow with it, from radius 1 to at most
      // 3.4, and the last argument of Bubble falls from 0.85 towards 0.35.
      double t = (c.bottom - y) / (c.bottom - c.top);
      double r = 1.0 + 2.4 * t * br.Uniform(0.6, 1.0);
      double x = c.x + 4.0 * std::sin(y * 0.05 + c.seed) + br.Uniform(-1.5, 1.5);
      Bubble(cr, x, y, r, 0.85 - 0.5 * t);
      // The step always moves upward, which ends the loop, and it widens by up to 6 px so the
      // column thins out as it rises.
      y -= br.Uniform(8, 18) + 6 * t;
    }
  }
  for (int i = 0; i < 10; ++i) {
    double x = rng.Uniform(8, BackWidth - 8), y = rng.Uniform(40, 400);
    // A bubble that falls in the central area is dropped, not moved, so fewer than ten may appear.
    if (x > 80 && x < 240 && y > 140 && y < 320) continue;
    Bubble(cr, x, y, rng.Uniform(1.2, 2.6), 0.6);
  }
}

// An irregular rounded rock sitting on baseY, lit from the top-left, outlined.
std::vector<Point> RockOutline(double cx, double baseY, double w, double h, uint32_t seed) {
  std::vector<Point> pts;
  const int n = 9;
  for (int i = 0; i <= n; ++i) {
    // Angles from pi to 2 pi trace the upper half of an ellipse from left to right, because y
    // grows downward.
    double a = M_PI + M_PI * i / n;
    // The two end points get no jitter, so the rock meets baseY at its full width w whatever the
    // seed.
    double j = (i == 0 || i == n) ? 1.0 : 0.82 + 0.32 * ValueNoise(i * 1.3, 0.7, seed);
    pts.push_back({cx + std::cos(a) * w / 2 * j, baseY + std::sin(a) * h * j});
  }
  // Two points 3 px below the base close the underside. Right comes before left to continue the
  // direction of the ring; swapped, the outline would cross itself.
  pts.push_back({cx + w * 0.3, baseY + 3});
  pts.push_back({cx - w * 0.3, baseY + 3});
  return pts;
}

void Rock(cairo_t* cr, double cx, double baseY, double w, double h, uint32_t seed, Rgb base = palette::Rock) {
  std::vector<Point> pts = RockOutline(cx, baseY, w, h, seed);
  // The outline is wrapped in a function because it is needed more than once: SoftShadow draws it
  // first, and then the body is filled over the shadow.
  auto path = [&](cairo_t* c) { SmoothPath(c, pts, true); };
  SoftShadow(cr, path, 3, 1.5, 3, 0.45);
  path(cr);
  SetLit(cr, base, cx - w / 2, baseY - h, w, h, 0.4);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  // The rock is still the current path after the two preserving calls. Without clearing it, the
  // highlight colour would fill the whole rock and not just the circle.
  cairo_new_path(cr);
  cairo_arc(cr, cx - w * 0.18, baseY - h * 0.72, std::max(w, h) * 0.28, 0, 2 * M_PI);
  SetColor(cr, palette::Highlight, 0.16);
  cairo_fill(cr);
  cairo_restore(cr);
  Outline(cr, OutlineLarge);
}

// One tapering seaweed blade from (x, y), swaying as it rises.
void Frond(cairo_t* cr, double x, double y, double height, double width, double lean, double phase, Rgb color) {
  const int n = 10;
  std::vector<Point> left, right;
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n;
    // Both offsets are zero at t 0, so the root stays at x. The lean grows with the square of t,
    // which bends the blade more towards its tip.
    double cx = x + lean * t * t + 3.0 * std::sin(t * 4.0 + phase) * t;
    double cy = y - height * t;
    // The half width shrinks to 0.3 at the top, so the blade ends 0.6 px wide and its two sides
    // never meet in one point.
    double hw = width / 2 * std::pow(1.0 - t, 0.6) + 0.3;
    left.push_back({cx - hw, cy});
    right.push_back({cx + hw, cy});
  }
  std::vector<Point> pts(left.begin(), left.end());
  // The right side is added from tip to root, so the points form one ring: up the left side, down
  // the right.
  pts.insert(pts.end(), right.rbegin(), right.rend());
  SmoothPath(cr, pts, true);
  SetLinear(cr, x - width, y - height, x + width, y, {{0, Lighten(color, 0.3), 1}, {1, Darken(color, 0.25), 1}});
  FillAndOutline(cr, OutlineSmall);
}

void WeedClump(cairo_t* cr, double x, double y, double height, uint32_t seed, Rgb color = palette::Weed) {
  Rng rng(seed);
  int blades = 3 + rng.Int(2);
  for (int i = 0; i < blades; ++i) {
    double h = height * rng.Uniform(0.6, 1.0);
    double lean = rng.Uniform(-8, 8);
    // Roots stand 3 px apart around x; with four blades they are at -6, -3, 0 and 3. The y + 2
    // sets them slightly below the given ground point. The clump's height is an upper limit, as
    // each blade uses 60 to 100 percent of it.
    Frond(cr, x + (i - blades / 2.0) * 3.0, y + 2, h, rng.Uniform(4.5, 6.5), lean, rng.Uniform(0, 6.28),
          Mix(color, palette::WeedDark, rng.Uniform(0, 0.4)));
  }
}

// A branching coral: ink-rimmed round strokes.
void Coral(cairo_t* cr, double x, double y, double size) {
  auto branch = [&](double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  };
  branch(x, y, x, y - size);
  branch(x, y - size * 0.35, x - size * 0.45, y - size * 0.8);
  branch(x - size * 0.45, y - size * 0.8, x - size * 0.5, y - size * 1.05);
  branch(x, y - size * 0.55, x + size * 0.45, y - size * 0.95);
  // Starts part of the way along the right branch, at about the height that branch has there, so
  // the twig looks attached.
  branch(x + size * 0.2, y - size * 0.72, x + size * 0.2, y - size * 1.15);
  InkedBar(cr, palette::Coral, 3.0, OutlineSmall);
}

void Starfish(cairo_t* cr, double x, double y, double r, double turn) {
  std::vector<Point> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, the first straight up before turn is added. Even points are arm
    // tips and odd ones are notches: with r 8 the radii are 8 and 3.6. The factor 0.7 on y
    // flattens the star as if it lay on the sand.
    double a = turn + i * M_PI / 5 - M_PI / 2;
    double rr = (i % 2 == 0) ? r : r * 0.45;
    pts.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr * 0.7});
  }
  auto path = [&](cairo_t* c) { SmoothPath(c, pts, true); };
  SoftShadow(cr, path, 1.5, 1, 1.5, 0.4);
  path(cr);
  SetLit(cr, Hex(0xF28A3C), x - r, y - r, 2 * r, 2 * r, 0.35);
  FillAndOutline(cr, OutlineSmall);
  for (int i = 0; i < 5; ++i) {
    // Steps of 72 degrees match the even points above, so each dot sits on an arm.
    double a = turn + i * 2 * M_PI / 5 - M_PI / 2;
    cairo_arc(cr, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45 * 0.7, 0.7, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFE0B0), 0.9);
    cairo_fill(cr);
  }
}

// Adds just the open upper edge, running past both sides of the image. PaintSeabed closes it for
// the fill and later strokes it open, so no ink runs along the sides or bottom.
void SeabedPath(cairo_t* cr) {
  cairo_move_to(cr, -2, SeabedEdge(-2));
  for (double x = 0; x <= BackWidth + 2; x += 2) cairo_line_to(cr, x, SeabedEdge(x));
}

void PaintSeabed(cairo_t* cr) {
  SeabedPath(cr);
  cairo_line_to(cr, BackWidth + 2, BackHeight + 2);
  cairo_line_to(cr, -2, BackHeight + 2);
  cairo_close_path(cr);
  cairo_save(cr);
  // The clip keeps ripples and grains off the water. It is needed because grains start at y 432,
  // which can lie above the edge.
  cairo_clip_preserve(cr);
  SetLinear(cr, 0, 426, 0, BackHeight, {{0, SandAt(426), 1}, {0.5, SandAt(453), 1}, {1, SandAt(480), 1}});
  cairo_fill(cr);
  // Ripples: a lit crest and a shaded trough on each.
  Rng rng(51);
  for (double y0 = 440; y0 < BackHeight + 4; y0 += rng.Uniform(6, 9)) {
    double phase = rng.Uniform(0, 6.28);
    for (int pass = 0; pass < 2; ++pass) {
      cairo_move_to(cr, -4, y0);
      for (double x = -4; x <= BackWidth + 4; x += 4) {
        // Both passes use the same wave; the second lies 1.2 px lower and is darker, so each
        // ripple reads as a raised line.
        cairo_line_to(cr, x, y0 + pass * 1.2 + 1.6 * std::sin(x * 0.06 + phase) + 0.8 * std::sin(x * 0.17 + phase));
      }
      SetColor(cr, pass == 0 ? Lighten(SandAt(y0), 0.25) : Darken(SandAt(y0), 0.25), 0.55);
      cairo_set_line_width(cr, 1.0);
      cairo_stroke(cr);
    }
  }
  for (int i = 0; i < 260; ++i) {
    double x = rng.Uniform(0, BackWidth), y = rng.Uniform(432, BackHeight);
    cairo_arc(cr, x, y, rng.Uniform(0.4, 0.9), 0, 2 * M_PI);
    SetColor(cr, rng.Int(2) ? Darken(SandAt(y), 0.35) : Lighten(SandAt(y), 0.3), 0.6);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  SeabedPath(cr);
  SetColor(cr, palette::Ink, 0.6);
  cairo_set_line_width(cr, OutlineLarge);
  cairo_stroke(cr);
}

// Caustics: the surface waves focus sunlight into a faint net of bright lines on the sand.
void PaintCaustics(Canvas& canvas) {
  cairo_surface_t* s = canvas.Surface();
  // Pixels are changed directly below, so pending cairo drawing must be finished first, and cairo
  // must be told about the change at the end through cairo_surface_mark_dirty.
  cairo_surface_flush(s);
  int stride = cairo_image_surface_get_stride(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  for (int y = 420; y < BackHeight; ++y) {
    // The stride is in bytes and may exceed the row's pixels, so the row is found before the cast
    // to 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < BackWidth; ++x) {
      double edge = SeabedEdge(x);
      // Leaves the top 2 px of the sand unlit, so the ink line along the edge keeps its tone.
      if (y < edge + 2) continue;
      double n = Fbm(x / 20.0, y / 8.0, 91, 2);
      // A line appears where the noise passes 0.5 and vanishes 1/9 away from it. For n 0.55 the
      // value is 1 - 0.45 = 0.55; at y 455 with the edge at 434 the fade is 0.6, so about 26 *
      // 0.3025 * 0.6 = 4.7 levels are added.
      double line = std::max(0.0, 1.0 - std::abs(n - 0.5) * 9.0);
      double fade = std::clamp((y - edge) / 10.0, 0.0, 1.0) * (0.8 - 0.4 * (y - 430) / 50.0);
      double add = 26.0 * line * line * fade;
      // Alpha is written as full, so the canvas must already be opaque here; the water painted
      // first covers it all.
      uint32_t p = row[x], out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        int v = static_cast<int>(std::lround(((p >> shift) & 0xFF) + add * (shift == 0 ? 0.9 : 1.0)));
        // Without the limit of 255, a bright channel would overflow into the bits of the next one.
        // There is no lower limit because add is never negative.
        out |= static_cast<uint32_t>(std::min(v, 255)) << shift;
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(s);
}

// A small school of distant fish, flat silhouettes in the water colour.
void PaintFishSchool(cairo_t* cr) {
  Rng rng(81);
  for (int i = 0; i < 7; ++i) {
    double x = 236 + rng.Uniform(0, 64), y = 64 + rng.Uniform(0, 40), s = rng.Uniform(3.0, 4.5);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    // The tail is on the right, so the fish face left. Body and tail share one fill, so their
    // overlap is not darkened twice at this opacity.
    cairo_move_to(cr, x + s * 0.8, y);
    cairo_line_to(cr, x + s * 1.7, y - s * 0.6);
    cairo_line_to(cr, x + s * 1.7, y + s * 0.6);
    cairo_close_path(cr);
    SetColor(cr, Darken(WaterAt(y), 0.35), 0.55);
    cairo_fill(cr);
  }
}

// Items are painted in call order, and later ones cover earlier ones: the rock at x 34 stands in
// front of the weed at x 20.
void PaintSeabedLife(cairo_t* cr) {
  WeedClump(cr, 20, 446, 34, 61);
  Rock(cr, 34, 452, 30, 14, 3, Hex(0x5E6A80));
  Rock(cr, 8, 470, 26, 12, 4);
  WeedClump(cr, 86, 462, 22, 62, Hex(0x4DB36A));
  Rock(cr, 104, 474, 22, 9, 5, Hex(0x6B6478));
  Starfish(cr, 148, 468, 8.0, 0.3);
  Coral(cr, 184, 458, 18);
  Rock(cr, 206, 466, 18, 8, 6);
  WeedClump(cr, 238, 452, 40, 63);
  Rock(cr, 262, 460, 34, 17, 7, Hex(0x5A6C7C));
  WeedClump(cr, 300, 470, 28, 64, Hex(0x4DB36A));
  Rock(cr, 312, 476, 24, 10, 8);
  Coral(cr, 58, 478, 12);
}

bool WriteBackground(const std::string& path) {
  Canvas canvas(BackWidth, BackHeight, true);
  cairo_t* cr = canvas.Cr();
  SetWater(cr);
  cairo_paint(cr);
  PaintGodRays(cr);
  PaintSurfaceShimmer(cr);
  PaintDistance(cr);
  PaintParticles(cr);
  PaintFishSchool(cr);
  PaintSeabed(cr);
  // Runs after the sand, whose pixels it brightens, and before the rocks and plants, which would
  // otherwise get light lines across them.
  PaintCaustics(canvas);
  PaintSeabedLife(cr);
  // Comes last because anything painted later would miss the dithering.
  Dither(canvas.Surface(), 99, 1.0);
  return canvas.WritePng(path);
}

// A lamp with a halo; lit lamps glow, the halo spills a little into the water.
void Lamp(cairo_t* cr, double x, double y, double r, Rgb color) {
  // The halo is painted first and fades to nothing at 3.2 times the radius, so the bulb sits on
  // top of it and the circle has no visible rim.
  SetRadial(cr, x, y, 0, r * 3.2, {{0, color, 0.55}, {0.4, color, 0.18}, {1, color, 0}});
  cairo_arc(cr, x, y, r * 3.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetRadial(cr, x - r * 0.3, y - r * 0.3, 0, r, {{0, Lighten(color, 0.85), 1}, {1, color, 1}});
  FillAndOutline(cr, 1.0);
}

void HazardStripes(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  SetColor(cr, palette::Warn);
  cairo_paint(cr);
  SetColor(cr, palette::Ink);
  // Stripes 4 px wide every 8 px give equal bands of ink and yellow at 45 degrees. Starting h to
  // the left puts the first stripe's top at x, so the left end is covered too, and the clip trims
  // what sticks out.
  for (double sx = x - h; sx < x + w + h; sx += 8) {
    cairo_move_to(cr, sx, y + h);
    cairo_line_to(cr, sx + h, y);
    cairo_line_to(cr, sx + h + 4, y);
    cairo_line_to(cr, sx + 4, y + h);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  // Top-left light over the paint.
  SetLinear(cr, 0, y, 0, y + h, {{0, palette::Highlight, 0.35}, {0.5, palette::Highlight, 0}, {1, palette::Ink, 0.25}});
  cairo_paint(cr);
  cairo_restore(cr);
}

// The pad: a lit, striped deck over the middle 64 px, trussed legs on the outer parts, on a sand mound.
void PadArt(cairo_t* cr) {
  const int w = 128;

  // Sand heaped around the feet, coloured like the seabed at the same depth.
  auto mound = [](cairo_t* c) {
    // The outline goes 2 px past both sides of the 128 px image, so the rounded ends are cut off
    // and the sand runs to the border.
    SmoothPath(c, {{-2, 50}, {-2, 45}, {14, 41}, {40, 42}, {64, 40}, {88, 42}, {114, 41}, {130, 45}, {130, 50}}, true);
  };
  mound(cr);
  SetLinear(cr, 0, 40, 0, 50,
            {{0, SandAt(PadTop + 40), 1}, {1, SandAt(PadTop + 50), 1}});
  cairo_fill(cr);

  // Contact shadows on the sand under the feet and the column.
  for (double x : {11.0, 64.0, 117.0}) {
    // Shadows lie 2 px to the right of what casts them, in keeping with light from the top left.
    cairo_save(cr);
    cairo_translate(cr, x + 2, 46);
    cairo_scale(cr, x == 64.0 ? 24 : 12, 3);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, palette::Ink, 0.3);
    cairo_fill(cr);
  }

  // Legs and braces, each side mirrored.
  for (int side = 0; side < 2; ++side) {
    // Mirrors an x about the middle of the pad, so 11 on the left becomes 117 on the right.
    auto X = [side, w](double x) { return side == 0 ? x : w - x; };
    cairo_move_to(cr, X(32), 17);
    cairo_line_to(cr, X(11), 42);
    InkedBar(cr, palette::Steel, 4.0, OutlineSmall);
    cairo_move_to(cr, X(21), 30);
    cairo_line_to(cr, X(52), 30);
    cairo_move_to(cr, X(21), 30);
    cairo_line_to(cr, X(50), 19);
    InkedBar(cr, palette::SteelDark, 2.2, 1.0);
    // A rectangle is placed by its left edge, so the mirrored foot needs the x of the original's
    // right edge: 128 - (3 + 16) = 109, hence 19.
    RoundedRect(cr, X(side == 0 ? 3 : 19), 40, 16, 6, 2);
    SetLit(cr, palette::SteelDark, X(side == 0 ? 3 : 19), 40, 16, 6, 0.5);
    FillAndOutline(cr, OutlineSmall);
    Lamp(cr, X(11), 39, 1.3, Hex(0xFF6A4A));
  }

  // Central column with a flange on the sand.
  cairo_rectangle(cr, 54, 18, 20, 24);
  SetLinear(cr, 54, 0, 74, 0, {{0, Lighten(palette::Steel, 0.35), 1}, {0.35, palette::Steel, 1}, {1, palette::SteelDark, 1}});
  FillAndOutline(cr, OutlineSmall);
  for (double y = 23; y < 40; y += 6) {
    cairo_move_to(cr, 56, y);
    cairo_line_to(cr, 72, y);
  }
  SetColor(cr, palette::Ink, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, 46, 40, 36, 6, 2);
  SetLit(cr, palette::SteelDark, 46, 40, 36, 6, 0.5);
  FillAndOutline(cr, OutlineSmall);

  // Deck: a top face seen slightly from above, a striped front face over the landing zone.
  RoundedRect(cr, 25, 7, 78, 13, 2.5);
  SetLit(cr, palette::SteelDark, 25, 7, 78, 13, 0.4);
  cairo_fill(cr);
  cairo_rectangle(cr, 26, 8, 76, 4);
  SetLinear(cr, 0, 8, 0, 12, {{0, Lighten(palette::Steel, 0.45), 1}, {1, palette::Steel, 1}});
  cairo_fill(cr);
  HazardStripes(cr, 32, 12, 64, 7);
  // The first fill used up this path, and the faces were painted over its border, so it is added
  // again for the outline.
  RoundedRect(cr, 25, 7, 78, 13, 2.5);
  Outline(cr, OutlineSmall);
  cairo_move_to(cr, 25.5, 12);
  cairo_line_to(cr, 102.5, 12);
  cairo_move_to(cr, 32, 12);
  cairo_line_to(cr, 32, 19.5);
  cairo_move_to(cr, 96, 12);
  cairo_line_to(cr, 96, 19.5);
  SetColor(cr, palette::Ink, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Landing lights along the zone, and a marker post at each end of it.
  for (double x : {40.0, 52.0, 64.0, 76.0, 88.0}) Lamp(cr, x, 9.8, 1.5, palette::Lamp);
  // The posts stand 1 px outside the striped zone, which runs from 32 to 96.
  for (double x : {31.0, 97.0}) {
    cairo_move_to(cr, x, 8);
    cairo_line_to(cr, x, 3.5);
    InkedBar(cr, palette::Steel, 1.6, 1.0);
    Lamp(cr, x, 2.6, 2.0, palette::Lamp);
  }
}

bool WritePad(const std::string& path) {
  Canvas canvas(128, 50);
  PadArt(canvas.Cr());
  return canvas.WritePng(path);
}

// A thrust plume along +x from the origin: pale water jet with a bright core, bubbles at its tail.
void Plume(cairo_t* cr, double length, double mouth, double widest, uint64_t seed) {
  auto body = [&](cairo_t* c, double scaleLen, double scaleW) {
    // These are half widths. The wide values are curve control points that the curve does not
    // reach, so the plume stays slightly narrower than widest.
    double L = length * scaleLen, m = mouth * scaleW / 2, wmax = widest * scaleW / 2;
    cairo_move_to(c, 0, -m);
    cairo_curve_to(c, L * 0.25, -wmax, L * 0.55, -wmax, L, 0);
    cairo_curve_to(c, L * 0.55, wmax, L * 0.25, wmax, 0, m);
    cairo_close_path(c);
  };
  Glow(cr, [&](cairo_t* c) { body(c, 1.0, 1.1); }, 3, Hex(0x7FE6FF), 0.55);
  body(cr, 1.0, 1.0);
  SetLinear(cr, 0, 0, length, 0, {{0, Hex(0xBDF4FF), 0.95}, {0.6, Hex(0x8EE4FA), 0.75}, {1, Hex(0x8EE4FA), 0.1}});
  cairo_fill(cr);
  // The brighter layers start at the same mouth but are shorter and thinner. For a length of 29
  // they reach 20.9 and 11.6, so the core stays near the nozzle.
  body(cr, 0.72, 0.62);
  SetLinear(cr, 0, 0, length * 0.72, 0, {{0, Hex(0xFFFFFF), 1}, {0.7, Hex(0xE8FDFF), 0.85}, {1, Hex(0xE8FDFF), 0.2}});
  cairo_fill(cr);
  body(cr, 0.4, 0.34);
  SetColor(cr, Hex(0xFFF6C8), 1);
  cairo_fill(cr);
  Rng rng(seed);
  for (int i = 0; i < 5; ++i) {
    double x = length * rng.Uniform(0.45, 1.0);
    double y = rng.Uniform(-widest * 0.55, widest * 0.55);
    Bubble(cr, x, y, rng.Uniform(0.9, 1.8), 1.0);
  }
}

// Moves the origin to the middle of the top edge and turns +x downward, so a length of 29 fits the
// 32 px frame. It leaves this transform on the context; WriteShip undoes it in its frame helper.
void DownJet(cairo_t* cr) {
  cairo_translate(cr, 16, 0);
  cairo_rotate(cr, M_PI / 2);
  Plume(cr, 29, 9, 13, 71);
}

// Draws in a 32x32 space, from back to front: legs, nozzle and thrusters come first so that the
// hull hides their inner ends.
void ShipFrame(cairo_t* cr) {
  // Legs behind the hull.
  for (int side = 0; side < 2; ++side) {
    auto X = [side](double x) { return side == 0 ? x : 32 - x; };
    cairo_move_to(cr, X(10.5), 20);
    cairo_line_to(cr, X(6), 26);
    cairo_line_to(cr, X(4.5), 29.5);
    InkedBar(cr, palette::Steel, 2.0, 1.0);
    // As with the pad's feet, the mirrored side passes the original's right edge: 32 - 9 = 23.
    RoundedRect(cr, X(side == 0 ? 1 : 9), 28.5, 8, 3, 1.2);
    SetLit(cr, palette::SteelDark, X(side == 0 ? 1 : 9), 28.5, 8, 3, 0.5);
    FillAndOutline(cr, 1.0);
  }
  // Main nozzle: its mouth is the frame's bottom edge, where the downward jet begins.
  cairo_move_to(cr, 12.5, 23);
  cairo_line_to(cr, 19.5, 23);
  cairo_line_to(cr, 21, 31.2);
  cairo_line_to(cr, 11, 31.2);
  cairo_close_path(cr);
  SetLinear(cr, 11, 0, 21, 0, {{0, Lighten(palette::Steel, 0.3), 1}, {1, palette::SteelDark, 1}});
  FillAndOutline(cr, 1.0);
  // Side thrusters at the frame's left and right edges, where the side jets begin.
  for (double x : {0.8, 26.2}) {
    // The thrusters are centred at y 17.5, the same height at which WriteShip starts the side
    // jets. Moving one means moving the other.
    RoundedRect(cr, x, 15, 5, 5, 1);
    SetLit(cr, palette::Steel, x, 15, 5, 5, 0.4);
    FillAndOutline(cr, 1.0);
  }
  // Hull: a dome over a tapering lower body.
  auto hull = [](cairo_t* c) {
    // Keeps cairo_arc from drawing a line from a point that is already in the path.
    cairo_new_sub_path(c);
    cairo_arc(c, 16, 14, 11, M_PI, 2 * M_PI);
    cairo_line_to(c, 27, 16);
    cairo_curve_to(c, 27, 20, 25, 24, 22, 24.5);
    cairo_line_to(c, 10, 24.5);
    cairo_curve_to(c, 7, 24, 5, 20, 5, 16);
    cairo_close_path(c);
  };
  hull(cr);
  SetLit(cr, palette::Hull, 5, 3, 22, 22, 0.45);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // The band is as wide as the frame and relies on the clip to follow the hull's sides.
  cairo_rectangle(cr, 0, 15.5, 32, 3.2);
  SetLinear(cr, 0, 15.5, 0, 18.7, {{0, palette::HullDark, 1}, {1, Darken(palette::HullDark, 0.25), 1}});
  cairo_fill(cr);
  for (double x : {8.0, 12.0, 16.0, 20.0, 24.0}) {
    cairo_arc(cr, x, 17.1, 0.6, 0, 2 * M_PI);
    SetColor(cr, Hex(0xFFE2A0), 0.9);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // cairo_clip consumed the hull path, so it is built again; stroking it now also puts the outline
  // over the ends of the band.
  hull(cr);
  Outline(cr, OutlineSmall);
  // Porthole.
  cairo_arc(cr, 16, 10, 4.6, 0, 2 * M_PI);
  SetColor(cr, palette::SteelDark);
  FillAndOutline(cr, 1.0);
  cairo_arc(cr, 16, 10, 3.3, 0, 2 * M_PI);
  SetRadial(cr, 14.8, 8.8, 0.3, 4.2, {{0, palette::Glass, 1}, {1, palette::GlassDeep, 1}});
  cairo_fill(cr);
  cairo_arc(cr, 14.6, 8.6, 1.1, 0, 2 * M_PI);
  SetColor(cr, palette::Highlight, 0.95);
  cairo_fill(cr);
  // Mast with a beacon on top of the dome.
  cairo_move_to(cr, 16, 3.2);
  cairo_line_to(cr, 16, 1.6);
  SetColor(cr, palette::Ink);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_arc(cr, 16, 1.5, 1.3, 0, 2 * M_PI);
  SetColor(cr, Hex(0xFF4A4A));
  FillAndOutline(cr, 0.8);
}

bool WriteShip(const std::string& path) {
  Canvas canvas(32, 128);
  cairo_t* cr = canvas.Cr();
  auto frame = [&](int index, const std::function<void()>& draw) {
    cairo_save(cr);
    // Each frame is a 32x32 cell; index 2 covers y 64 to 96. The clip keeps glow and bubbles out
    // of neighbouring cells, the translation lets every piece draw in its own coordinates, and the
    // restore removes any transform that draw added.
    cairo_rectangle(cr, 0, 32 * index, 32, 32);
    cairo_clip(cr);
    cairo_translate(cr, 0, 32 * index);
    draw();
    cairo_restore(cr);
  };
  frame(0, [&] { ShipFrame(cr); });
  // Downward jet: starts at the top edge under the nozzle.
  frame(1, [&] { DownJet(cr); });
  // Jet for moving right: drawn left of the ship, out of this frame's right edge, pointing left.
  frame(2, [&] {
    // Starts at the right edge and turns by half a circle, so the 24 px plume ends at x 8.
    cairo_translate(cr, 32, 17.5);
    cairo_rotate(cr, M_PI);
    Plume(cr, 24, 5, 9, 72);
  });
  // Jet for moving left: drawn right of the ship, out of this frame's left edge, pointing right.
  frame(3, [&] {
    cairo_translate(cr, 0, 17.5);
    Plume(cr, 24, 5, 9, 73);
  });
  return canvas.WritePng(path);
}

}  // namespace

// These wrappers draw in the pieces' own pixel coordinates, so the caller sets position and size
// through the transform of cr.
void LanderShipArt(cairo_t* cr) { ShipFrame(cr); }
void LanderJetArt(cairo_t* cr) { DownJet(cr); }
// The sand mound keeps the colours worked out for PadTop, wherever the pad is drawn.
void LanderPadArt(cairo_t* cr) { PadArt(cr); }
void SeabedWeedArt(cairo_t* cr, double x, double y, double height, uint32_t seed) { WeedClump(cr, x, y, height, seed); }
void SeabedRockArt(cairo_t* cr, double cx, double baseY, double w, double h, uint32_t seed) {
  Rock(cr, cx, baseY, w, h, seed);
}

bool WriteLanderArt(const std::string& mediaDir) {
  bool ok = WriteBackground(mediaDir + "/landerback.png");
  // The call stands before ok, so a failed image does not stop the later ones from being written,
  // while the result still reports the failure.
  ok = WritePad(mediaDir + "/landerbase.png") && ok;
  ok = WriteShip(mediaDir + "/landership.png") && ok;
  return ok;
}

}  // namespace media_gen
