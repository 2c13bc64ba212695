// The three enemy ships, 32 x 32 each, nose to the left (the way they fly at angle 0): a red dart
// fighter, a spiked violet mine that bursts near the ship, and a broad armoured gunship.
#include <cmath>
#include <string>
#include <vector>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

constexpr int Cell = 32;

void Poly(cairo_t* cr, const std::vector<Point>& pts) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void EngineGlow(cairo_t* cr, double x, double y, double r, Rgb c) {
  SetRadial(cr, x, y, 0, r, {{0, Hex(0xFFFFFF), 0.95}, {0.35, c, 0.8}, {1, c, 0}});
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Cockpit(cairo_t* cr, double x, double y, double rx, double ry, Rgb glass) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetLinear(cr, x - rx, y - ry, x + rx, y + ry, {{0, Lighten(glass, 0.6), 1}, {0.5, glass, 1}, {1, Darken(glass, 0.5), 1}});
  FillAndOutline(cr, 1.0);
  cairo_arc(cr, x - rx * 0.35, y - ry * 0.35, std::min(rx, ry) * 0.35, 0, 2 * M_PI);
  SetColor(cr, palette::Highlight, 0.9);
  cairo_fill(cr);
}

// Kind 0: a fast arrowhead with swept wings and twin engines.
void Dart(cairo_t* cr) {
  const Rgb red = palette::CardRed;
  EngineGlow(cr, 28.5, 11, 3.5, Hex(0xFF9A3C));
  EngineGlow(cr, 28.5, 21, 3.5, Hex(0xFF9A3C));
  std::vector<Point> wings = {{7, 16}, {20, 1.5}, {28, 2}, {24, 12}, {24, 20}, {28, 30}, {20, 30.5}};
  auto wingPath = [&](cairo_t* c) { Poly(c, wings); };
  SoftShadow(cr, wingPath, 1, 1.5, 1.5, 0.5);
  wingPath(cr);
  SetLit(cr, Darken(red, 0.1), 7, 1, 21, 30, 0.4);
  FillAndOutline(cr, OutlineSmall);
  for (double y : {11.0, 21.0}) {
    RoundedRect(cr, 21, y - 2.5, 7, 5, 1.5);
    SetLit(cr, palette::SteelDark, 21, y - 2.5, 7, 5, 0.4);
    FillAndOutline(cr, 1.0);
  }
  std::vector<Point> body = {{1.5, 16}, {12, 11}, {24, 12.5}, {26, 16}, {24, 19.5}, {12, 21}};
  Poly(cr, body);
  SetLit(cr, Lighten(red, 0.25), 1, 11, 25, 10, 0.45);
  FillAndOutline(cr, OutlineSmall);
  // Yellow flashes along the wings.
  cairo_move_to(cr, 13, 9.5);
  cairo_line_to(cr, 21, 4.5);
  cairo_move_to(cr, 13, 22.5);
  cairo_line_to(cr, 21, 27.5);
  SetColor(cr, Hex(0xFFD23F));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  Cockpit(cr, 11, 16, 4, 2.4, Hex(0xFFC93C));
}

// Kind 1: a slow spiked mine with a hot core that shows through its shell; pale spikes, so that
// it keeps its outline over the violet nebula it dives through.
void Burster(cairo_t* cr) {
  const double cx = 16, cy = 16;
  SetRadial(cr, cx, cy, 4, 16, {{0, Hex(0xFF6AD5), 0.5}, {1, Hex(0xFF6AD5), 0}});
  cairo_paint(cr);
  std::vector<Point> spikes;
  for (int k = 0; k < 16; ++k) {
    double a = k * M_PI / 8;
    double r = k % 2 == 0 ? 15.2 : 9.5;
    spikes.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  Poly(cr, spikes);
  SetLit(cr, Hex(0xC2AEE8), 1, 1, 30, 30, 0.45);
  FillAndOutline(cr, OutlineSmall);
  cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
  SetLit(cr, palette::Violet, 6, 6, 20, 20, 0.5);
  FillAndOutline(cr, OutlineSmall);
  // Cracks of the hot core.
  cairo_save(cr);
  cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
  cairo_clip(cr);
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4 + M_PI / 8;
    cairo_move_to(cr, cx + std::cos(a) * 4, cy + std::sin(a) * 4);
    cairo_line_to(cr, cx + std::cos(a) * 10, cy + std::sin(a) * 10);
  }
  SetColor(cr, Hex(0xFFB03C));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
  SetRadial(cr, cx - 1, cy - 1, 0, 5, {{0, Hex(0xFFFFE0), 1}, {0.5, Hex(0xFFD23F), 1}, {1, Hex(0xFF7A1C), 1}});
  FillAndOutline(cr, 1.0);
  // A sensor eye facing forward.
  cairo_arc(cr, cx - 6.5, cy, 1.6, 0, 2 * M_PI);
  SetColor(cr, Hex(0xFF3A3A));
  FillAndOutline(cr, 0.8);
}

// Kind 2: a heavy gunship, broad armour and twin cannons.
void Gunship(cairo_t* cr) {
  const Rgb armour = Hex(0x3F7F6A);
  EngineGlow(cr, 29, 9, 3, Hex(0x7CFF9E));
  EngineGlow(cr, 29, 23, 3, Hex(0x7CFF9E));
  EngineGlow(cr, 29.5, 16, 2.5, Hex(0x7CFF9E));
  for (double y : {8.5, 23.5}) {
    cairo_rectangle(cr, 1.5, y - 1.8, 12, 3.6);
    SetLinear(cr, 0, y - 1.8, 0, y + 1.8, {{0, Lighten(palette::Steel, 0.4), 1}, {1, palette::SteelDark, 1}});
    FillAndOutline(cr, 1.0);
  }
  std::vector<Point> hull = {{8, 9}, {12, 3}, {24, 2}, {29, 6}, {29, 26}, {24, 30}, {12, 29}, {8, 23}, {5, 16}};
  auto hullPath = [&](cairo_t* c) { Poly(c, hull); };
  SoftShadow(cr, hullPath, 1, 1.5, 1.5, 0.5);
  hullPath(cr);
  SetLit(cr, armour, 5, 2, 24, 28, 0.45);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Armour plates and a yellow warning band.
  cairo_move_to(cr, 14, 2);
  cairo_line_to(cr, 14, 30);
  cairo_move_to(cr, 22, 2);
  cairo_line_to(cr, 22, 30);
  SetColor(cr, palette::Ink, 0.55);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_rectangle(cr, 17, 0, 3, 32);
  SetColor(cr, Hex(0xFFD23F));
  cairo_fill(cr);
  cairo_restore(cr);
  hullPath(cr);
  Outline(cr, OutlineSmall);
  std::vector<Point> prow = {{3.5, 16}, {9, 10}, {13, 10.5}, {13, 21.5}, {9, 22}};
  Poly(cr, prow);
  SetLit(cr, Darken(armour, 0.35), 3, 10, 10, 12, 0.45);
  FillAndOutline(cr, 1.2);
  Cockpit(cr, 9, 16, 2.2, 3.2, Hex(0xFF5A4A));
}

}  // namespace

bool WriteEnemies(const std::string& path) {
  Canvas canvas(3 * Cell, Cell);
  cairo_t* cr = canvas.Cr();
  void (*const kinds[])(cairo_t*) = {Dart, Burster, Gunship};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, Cell * i, 0);
    cairo_rectangle(cr, 0, 0, Cell, Cell);
    cairo_clip(cr);
    kinds[i](cr);
    cairo_restore(cr);
  }
  return canvas.WritePng(path);
}

}  // namespace media_gen
