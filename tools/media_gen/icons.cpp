// Launcher icons: each game's own art on a tile, as PNG at the sizes panels, menus and desktops ask
// for. There is no SVG: the art's soft shadows and added light would go into one only as pictures.
#include "tools/media_gen/icons.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

// Every icon is drawn in a 256 x 256 box and scaled to each size.
constexpr double Box = 256;
constexpr int PngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

void TilePath(cairo_t* cr) { RoundedRect(cr, 14, 12, 228, 228, 46); }

// The rounded tile every square icon stands on: a drop shadow, the fill, then the art clipped to it.
void Tile(cairo_t* cr, void (*fill)(cairo_t*), void (*art)(cairo_t*)) {
  SoftShadow(cr, TilePath, 0, DevicePx(cr, 6), DevicePx(cr, 9), 0.45);
  cairo_save(cr);
  TilePath(cr);
  cairo_clip(cr);
  fill(cr);
  art(cr);
  // A soft sheen from the top-left light over the whole tile.
  SetLinear(cr, 14, 12, 160, 200, {{0, palette::Highlight, 0.22}, {0.5, palette::Highlight, 0}, {1, palette::Ink, 0.12}});
  cairo_paint(cr);
  cairo_restore(cr);
  TilePath(cr);
  Outline(cr, 5);
}

void WaterFill(cairo_t* cr) {
  SetLinear(cr, 0, 12, 0, 240, {{0, Hex(0x6CCBCB), 1}, {0.35, Hex(0x2F929E), 1}, {0.75, Hex(0x135468), 1}, {1, Hex(0x0D3C5C), 1}});
  cairo_paint(cr);
  // Two beams of light from the surface, slanting down-right as in the game's water.
  const double tops[] = {40, 120};
  for (double top : tops) {
    cairo_move_to(cr, top, 0);
    cairo_line_to(cr, top + 26, 0);
    cairo_line_to(cr, top + 120, 256);
    cairo_line_to(cr, top + 70, 256);
    cairo_close_path(cr);
    SetLinear(cr, 0, 0, 0, 256, {{0, Hex(0xE8FFF8), 0.28}, {1, Hex(0xC8F4F0), 0}});
    cairo_fill(cr);
  }
}

void Sand(cairo_t* cr, double top) {
  cairo_move_to(cr, -4, top);
  cairo_curve_to(cr, 60, top - 10, 150, top + 8, 260, top - 6);
  cairo_line_to(cr, 260, 260);
  cairo_line_to(cr, -4, 260);
  cairo_close_path(cr);
  SetLinear(cr, 0, top - 10, 0, 256, {{0, Mix(palette::Sand, Hex(0x23677B), 0.45), 1}, {1, Mix(palette::Sand, Hex(0x23677B), 0.2), 1}});
  cairo_fill_preserve(cr);
  Outline(cr, 3);
}

// The craft with its downward jet, the frame's top-left at (x, y), scaled from its 32 px frame.
void Craft(cairo_t* cr, double x, double y, double scale, double jetLength) {
  cairo_save(cr);
  cairo_translate(cr, x, y + 32 * scale);
  cairo_scale(cr, scale, scale * jetLength);
  LanderJetArt(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  LanderShipArt(cr);
  cairo_restore(cr);
}

// 着陸ゲーム: the craft coming down on its jet over the lit pad.
void LandingArt(cairo_t* cr) {
  Sand(cr, 214);
  cairo_save(cr);
  cairo_translate(cr, 128 - 64 * 1.6, 240 - 50 * 1.6 + 6);
  cairo_scale(cr, 1.6, 1.6);
  LanderPadArt(cr);
  cairo_restore(cr);
  Craft(cr, 128 - 16 * 3.2, 26, 3.2, 0.62);
}

void LandingIcon(cairo_t* cr) { Tile(cr, WaterFill, LandingArt); }

// 海底着陸ゲーム: the same craft seen through a porthole, among weed, rocks and bubbles.
void SeabedIcon(cairo_t* cr) {
  const double cx = 128, cy = 126, glass = 96, rim = 118;
  auto outer = [=](cairo_t* c) { cairo_arc(c, cx, cy, rim, 0, 2 * M_PI); };
  SoftShadow(cr, outer, 0, DevicePx(cr, 6), DevicePx(cr, 9), 0.45);

  cairo_save(cr);
  cairo_arc(cr, cx, cy, glass, 0, 2 * M_PI);
  cairo_clip(cr);
  WaterFill(cr);
  Sand(cr, 184);
  SeabedWeedArt(cr, 56, 196, 70, 61);
  SeabedRockArt(cr, 78, 202, 56, 26, 3);
  SeabedWeedArt(cr, 204, 192, 80, 63);
  SeabedRockArt(cr, 184, 200, 44, 20, 7);
  SeabedWeedArt(cr, 150, 210, 40, 62);
  const double bubbles[][3] = {{92, 150, 4.5}, {84, 124, 3.2}, {96, 100, 5.5}, {88, 72, 3.5}, {180, 96, 4}, {172, 70, 2.8}};
  for (const auto& b : bubbles) Bubble(cr, b[0], b[1], b[2], 0.9);
  cairo_save(cr);
  cairo_translate(cr, 134, 100);
  cairo_rotate(cr, -8 * M_PI / 180);
  Craft(cr, -16 * 2.7, -16 * 2.7, 2.7, 0.5);
  cairo_restore(cr);
  // The glass: a bright crescent at the top-left.
  cairo_arc(cr, cx, cy, glass - 10, M_PI * 1.05, M_PI * 1.45);
  SetColor(cr, palette::Highlight, 0.45);
  cairo_set_line_width(cr, 7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);

  // The brass-coloured steel ring with its bolts.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, cx, cy, rim, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, glass, 0, 2 * M_PI);
  SetLit(cr, palette::Steel, cx - rim, cy - rim, 2 * rim, 2 * rim, 0.5);
  cairo_fill_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  Outline(cr, 5);
  for (int i = 0; i < 8; ++i) {
    const double a = M_PI / 8 + i * M_PI / 4;
    const double bx = cx + std::cos(a) * (glass + rim) / 2, by = cy + std::sin(a) * (glass + rim) / 2;
    cairo_arc(cr, bx, by, 5, 0, 2 * M_PI);
    SetRadial(cr, bx - 1.5, by - 1.5, 0.5, 5.5, {{0, Lighten(palette::Steel, 0.6), 1}, {1, palette::SteelDark, 1}});
    FillAndOutline(cr, 2);
  }
}

void FeltFill(cairo_t* cr) {
  SetRadial(cr, 100, 90, 10, 200, {{0, Lighten(palette::Felt, 0.12), 1}, {1, palette::FeltDark, 1}});
  cairo_paint(cr);
}

void Card(cairo_t* cr, double x, double y, double degrees, int face) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, degrees * M_PI / 180);
  cairo_scale(cr, 1.2, 1.2);
  CardArt(cr, face);
  cairo_restore(cr);
}

// 神経衰弱: a card still face down beside its turned-up partner.
void PairsArt(cairo_t* cr) {
  Card(cr, 94, 132, -13, -1);
  Card(cr, 160, 124, 9, 0);
}

void PairsIcon(cairo_t* cr) { Tile(cr, FeltFill, PairsArt); }

// Deep space: the battle sky's top-right corner, where the violet nebula is.
void SpaceFill(cairo_t* cr) {
  const double x = 560, y = 0, side = 240;
  cairo_save(cr);
  cairo_translate(cr, 14, 12);
  cairo_scale(cr, 228 / side, 228 / side);
  cairo_translate(cr, -x, -y);
  SpaceSkyArt(cr, x, y, side, side, 1);
  cairo_restore(cr);
}

void HullSilhouette(cairo_t* cr) {
  for (const HullSection& section : HullSections()) {
    const std::vector<Point>& outline = section.outline;
    cairo_move_to(cr, outline[0].x, outline[0].y);
    for (size_t i = 1; i < outline.size(); ++i) cairo_line_to(cr, outline[i].x, outline[i].y);
    cairo_close_path(cr);
  }
}

// Where the hull's middle is in its 384 box.
constexpr double HullCentreX = 209, HullCentreY = 192;
constexpr double ShipScale = 0.48;
constexpr double PlumeLength = 3.4;

// スペースシップゲーム: the frigate climbing away to the right on its drives, among a few stars.
void SpaceshipArt(cairo_t* cr) {
  const double stars[][3] = {{52, 48, 1.6}, {206, 40, 1.1}, {214, 204, 1.8}, {40, 186, 0.9}, {150, 222, 0.8}};
  int tint = 0;
  for (const auto& s : stars) SpaceFlareStarArt(cr, s[0], s[1], s[2], tint++);
  cairo_save(cr);
  cairo_translate(cr, 134, 128);
  cairo_rotate(cr, -16 * M_PI / 180);
  cairo_scale(cr, ShipScale, ShipScale);
  cairo_translate(cr, -HullCentreX, -HullCentreY);
  SpaceshipExhaustArt(cr, PlumeLength);
  // Nebula light round the hull, so its dark rim and wings part from the sky at the small sizes.
  SoftShadow(cr, HullSilhouette, 0, 0, DevicePx(cr, 30), 0.4, Hex(0xB8C8FF));
  SpaceshipHullArt(cr, 10);
  cairo_restore(cr);
}

void SpaceshipIcon(cairo_t* cr) { Tile(cr, SpaceFill, SpaceshipArt); }

struct IconArt {
  const char* program;
  void (*draw)(cairo_t*);
};
constexpr IconArt Icons[] = {
    {"landinggame", LandingIcon},
    {"seabedlanding", SeabedIcon},
    {"pairsgame", PairsIcon},
    {"spaceshipgame", SpaceshipIcon},
};
bool WritePng(const IconArt& icon, int size, const std::string& dir) {
  Canvas canvas(size, size);
  cairo_scale(canvas.Cr(), size / Box, size / Box);
  icon.draw(canvas.Cr());
  return canvas.WritePng(dir + "/" + icon.program + ".png");
}

bool MakeDir(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) std::fprintf(stderr, "media_gen: cannot create %s: %s\n", dir.c_str(), error.message().c_str());
  return !error;
}

}  // namespace

bool WriteIcons(const std::string& iconDir) {
  bool ok = true;
  for (int size : PngSizes) {
    const std::string dir = iconDir + "/" + std::to_string(size) + "x" + std::to_string(size);
    if (!MakeDir(dir)) return false;
    for (const IconArt& icon : Icons) ok = WritePng(icon, size, dir) && ok;
  }
  return ok;
}

}  // namespace media_gen
