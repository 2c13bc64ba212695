// The three weapon parts, one 64 x 32 row each (gun, shield, missile), pointing right. The game
// turns each about its anchor at (20, 16); the missile row is also the missile in flight.
#include <cmath>
#include <string>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

constexpr int CellW = 64;
constexpr int CellH = 32;
constexpr double AnchorX = 20;
constexpr double AnchorY = 16;

constexpr Rgb TurretPlate = Hex(0xD3DCE6);
constexpr Rgb ShieldGreen = Hex(0x3DBE6A);
constexpr Rgb ShieldGlow = Hex(0x9DFFB0);

void Disc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// A mounting ring under a part, so it sits on the deck rather than floats.
void Mount(cairo_t* cr, double r) {
  SoftShadow(cr, [r](cairo_t* c) { Disc(c, AnchorX, AnchorY, r); }, 1.5, 2, 2, 0.5);
  Disc(cr, AnchorX, AnchorY, r);
  SetLit(cr, palette::SteelDark, AnchorX - r, AnchorY - r, 2 * r, 2 * r, 0.45);
  FillAndOutline(cr, OutlineSmall);
}

void Barrel(cairo_t* cr, double y) {
  cairo_rectangle(cr, 24, y - 2.2, 30, 4.4);
  SetLinear(cr, 0, y - 2.2, 0, y + 2.2, {{0, Lighten(palette::Steel, 0.45), 1}, {1, palette::SteelDark, 1}});
  FillAndOutline(cr, 1.2);
  RoundedRect(cr, 50, y - 3.2, 9, 6.4, 1.2);
  SetLit(cr, palette::SteelDark, 50, y - 3.2, 9, 6.4, 0.4);
  FillAndOutline(cr, 1.2);
  cairo_rectangle(cr, 58, y - 1.2, 1.6, 2.4);
  SetColor(cr, palette::Ink);
  cairo_fill(cr);
}

// Twin-barrelled turret.
void Gun(cairo_t* cr) {
  Mount(cr, 13);
  Barrel(cr, AnchorY - 5);
  Barrel(cr, AnchorY + 5);
  // Housing: a rounded dome, longer to the front, with an orange band.
  auto housing = [](cairo_t* c) {
    cairo_move_to(c, 10, 7);
    cairo_line_to(c, 24, 6);
    cairo_curve_to(c, 32, 7, 34, 12, 34, 16);
    cairo_curve_to(c, 34, 20, 32, 25, 24, 26);
    cairo_line_to(c, 10, 25);
    cairo_curve_to(c, 7, 22, 7, 10, 10, 7);
    cairo_close_path(c);
  };
  housing(cr);
  SetLit(cr, TurretPlate, 7, 6, 27, 20, 0.4);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 14, 0, 4, 32);
  SetColor(cr, palette::HullDark);
  cairo_fill(cr);
  cairo_restore(cr);
  housing(cr);
  Outline(cr, OutlineSmall);
  // Sight window.
  RoundedRect(cr, 24, 12.5, 6, 7, 2);
  SetLinear(cr, 24, 12, 30, 20, {{0, Lighten(palette::Glass, 0.4), 1}, {1, palette::GlassDeep, 1}});
  FillAndOutline(cr, 1.0);
  Disc(cr, 25.8, 14.2, 0.9);
  SetColor(cr, palette::Highlight);
  cairo_fill(cr);
}

// Shield projector: a base and a curved emitter plate with a green glow in front.
void Shield(cairo_t* cr) {
  Mount(cr, 12);
  // Arms that hold the plate.
  cairo_move_to(cr, 20, 8);
  cairo_line_to(cr, 32, 5);
  cairo_move_to(cr, 20, 24);
  cairo_line_to(cr, 32, 27);
  InkedBar(cr, palette::Steel, 2.6, 1.0);
  Disc(cr, AnchorX, AnchorY, 7.5);
  SetLit(cr, TurretPlate, 12, 8, 16, 16, 0.4);
  FillAndOutline(cr, OutlineSmall);
  Disc(cr, AnchorX, AnchorY, 3.6);
  SetRadial(cr, AnchorX, AnchorY, 0, 3.6, {{0, Hex(0xEFFFF2), 1}, {1, ShieldGreen, 1}});
  FillAndOutline(cr, 1.0);
  // A thin shimmer in front of the plate, where the bar will stand.
  cairo_move_to(cr, 40, 3);
  cairo_curve_to(cr, 46, 9, 46, 23, 40, 29);
  SetColor(cr, ShieldGlow, 0.35);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, 40, 3);
  cairo_curve_to(cr, 46, 9, 46, 23, 40, 29);
  SetColor(cr, palette::Highlight, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The emitter plate, concave to the front.
  auto plate = [](cairo_t* c) {
    cairo_move_to(c, 30, 2);
    cairo_curve_to(c, 36, 8, 36, 24, 30, 30);
    cairo_line_to(c, 35, 30.5);
    cairo_curve_to(c, 41, 24, 41, 8, 35, 1.5);
    cairo_close_path(c);
  };
  Glow(cr, plate, 3, ShieldGlow, 0.6);
  plate(cr);
  SetLinear(cr, 30, 2, 41, 30, {{0, Lighten(ShieldGreen, 0.5), 1}, {0.5, ShieldGreen, 1}, {1, Darken(ShieldGreen, 0.35), 1}});
  FillAndOutline(cr, OutlineSmall);
  for (double y : {9.0, 16.0, 23.0}) {
    Disc(cr, 36.6 + (y == 16.0 ? 1.0 : 0.0), y, 1.2);
    SetColor(cr, Hex(0xEFFFF2));
    cairo_fill(cr);
  }
}

// The missile: white body, orange warhead, fins at the tail and a small nozzle.
void Missile(cairo_t* cr) {
  auto fins = [](cairo_t* c) {
    cairo_move_to(c, 8, AnchorY);
    cairo_line_to(c, 4, 4);
    cairo_line_to(c, 10, 4);
    cairo_line_to(c, 20, AnchorY);
    cairo_line_to(c, 10, 28);
    cairo_line_to(c, 4, 28);
    cairo_close_path(c);
  };
  SoftShadow(cr, fins, 1.5, 2, 2, 0.45);
  fins(cr);
  SetLit(cr, palette::HullDark, 4, 4, 16, 24, 0.45);
  FillAndOutline(cr, OutlineSmall);
  cairo_rectangle(cr, 2, AnchorY - 3, 5, 6);
  SetLit(cr, palette::SteelDark, 2, AnchorY - 3, 5, 6, 0.4);
  FillAndOutline(cr, 1.0);
  auto body = [](cairo_t* c) {
    cairo_move_to(c, 6, AnchorY - 5);
    cairo_line_to(c, 44, AnchorY - 5);
    cairo_curve_to(c, 54, AnchorY - 5, 60, AnchorY - 2, 61, AnchorY);
    cairo_curve_to(c, 60, AnchorY + 2, 54, AnchorY + 5, 44, AnchorY + 5);
    cairo_line_to(c, 6, AnchorY + 5);
    cairo_close_path(c);
  };
  SoftShadow(cr, body, 1.5, 2, 2, 0.45);
  body(cr);
  SetLinear(cr, 0, AnchorY - 5, 0, AnchorY + 5,
            {{0, palette::Highlight, 1}, {0.45, Hex(0xD3DCE6), 1}, {1, palette::Steel, 1}});
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 44, 0, 20, 32);
  SetLinear(cr, 0, AnchorY - 5, 0, AnchorY + 5,
            {{0, Lighten(palette::Coral, 0.3), 1}, {0.5, palette::CardRed, 1}, {1, Darken(palette::CardRed, 0.3), 1}});
  cairo_fill(cr);
  cairo_rectangle(cr, 26, 0, 3, 32);
  SetColor(cr, palette::HullDark);
  cairo_fill(cr);
  cairo_restore(cr);
  body(cr);
  Outline(cr, OutlineSmall);
  cairo_move_to(cr, 44, AnchorY - 5);
  cairo_line_to(cr, 44, AnchorY + 5);
  SetColor(cr, palette::Ink);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

}  // namespace

bool WriteWeapons(const std::string& path) {
  Canvas canvas(CellW, 3 * CellH);
  cairo_t* cr = canvas.Cr();
  void (*const rows[])(cairo_t*) = {Gun, Shield, Missile};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 0, CellH * i);
    cairo_rectangle(cr, 0, 0, CellW, CellH);
    cairo_clip(cr);
    rows[i](cr);
    cairo_restore(cr);
  }
  return canvas.WritePng(path);
}

}  // namespace media_gen
