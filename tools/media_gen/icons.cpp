// Launcher icons: each game's own art on a tile, as PNG at the sizes desktops ask for and as SVG.
#include "tools/media_gen/icons.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"

namespace media_gen {
namespace {

// Every icon is drawn in a 256 x 256 box and scaled to each size.
constexpr double Box = 256;
constexpr int PngSizes[] = {48, 64, 128, 256};

// Shadow and glow blurs are given in device pixels; this keeps them the same share of every size.
double Px(cairo_t* cr, double units) {
  double dx = units, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

void TilePath(cairo_t* cr) { RoundedRect(cr, 14, 12, 228, 228, 46); }

// The rounded tile every square icon stands on: a drop shadow, the fill, then the art clipped to it.
void Tile(cairo_t* cr, void (*fill)(cairo_t*), void (*art)(cairo_t*)) {
  SoftShadow(cr, TilePath, 0, Px(cr, 6), Px(cr, 9), 0.45);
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

// The jet glows by adding light, which SVG cannot say: there it goes in as a fine picture of its
// own (16 px to the frame's 1), so the rest stays drawn in lines.
void JetPicture(cairo_t* cr) {
  if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    LanderJetArt(cr);
    return;
  }
  constexpr int Scale = 16;
  Canvas jet(32 * Scale, 32 * Scale);
  cairo_scale(jet.Cr(), Scale, Scale);
  LanderJetArt(jet.Cr());
  cairo_save(cr);
  cairo_scale(cr, 1.0 / Scale, 1.0 / Scale);
  cairo_set_source_surface(cr, jet.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The craft with its downward jet, the frame's top-left at (x, y), scaled from its 32 px frame.
void Craft(cairo_t* cr, double x, double y, double scale, double jetLength) {
  cairo_save(cr);
  cairo_translate(cr, x, y + 32 * scale);
  cairo_scale(cr, scale, scale * jetLength);
  JetPicture(cr);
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
  SoftShadow(cr, outer, 0, Px(cr, 6), Px(cr, 9), 0.45);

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

struct IconArt {
  const char* program;
  void (*draw)(cairo_t*);
};
constexpr IconArt Icons[] = {
    {"landinggame", LandingIcon},
    {"seabedlanding", SeabedIcon},
    {"pairsgame", PairsIcon},
};

bool WritePng(const IconArt& icon, int size, const std::string& dir) {
  Canvas canvas(size, size);
  cairo_scale(canvas.Cr(), size / Box, size / Box);
  icon.draw(canvas.Cr());
  return canvas.WritePng(dir + "/" + icon.program + ".png");
}

bool WriteSvg(const IconArt& icon, const std::string& dir) {
  const std::string path = dir + "/" + icon.program + ".svg";
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), Box, Box);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  icon.draw(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "media_gen: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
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
  const std::string scalable = iconDir + "/scalable";
  if (!MakeDir(scalable)) return false;
  for (const IconArt& icon : Icons) ok = WriteSvg(icon, scalable) && ok;
  return ok;
}

}  // namespace media_gen
