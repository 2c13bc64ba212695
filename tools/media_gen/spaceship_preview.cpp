// Preview screens of the spaceship game: the shipyard, a battle, both end screens, and a debug view
// of the nine area outlines read back from starshippart.txt over the ship body.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_sets.h"
#include "tools/media_gen/preview_kit.h"

namespace media_gen {
namespace {

// Screen position of the body picture's top-left corner. Area vertices are stored in body pixels,
// so body pixel (192, 192) is screen point (412, 292).
constexpr double BodyX = 220, BodyY = 100;

struct SpaceImages {
  Image back, body, weapons, enemies;
  bool Ok() const { return back.Ok() && body.Ok() && weapons.Ok() && enemies.Ok(); }
};

// The top byte is alpha, so a colour written without it paints nothing: 0x66FFFF00 is yellow at
// 0x66 / 255 = 0.4.
void SetArgb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

using AreaOutline = std::vector<Point>;

// Reads the area file the way the game does: '*' lines skipped, "%dpt" counts, "%f,%f" vertices.
std::vector<AreaOutline> ReadAreas(const std::string& path) {
  std::vector<AreaOutline> areas;
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return areas;
  char line[256];
  // Vertices still expected for the current outline; at 0 the next line must be a count. After
  // "4pt" the next four lines, apart from '*' lines, are vertices.
  int left = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '*') continue;
    if (left == 0) {
      int count = 0;
      // sscanf returns 1 as soon as the number is read, so the letters after it are not checked. A
      // blank line, or a count below 1, ends the reading.
      if (std::sscanf(line, "%dpt", &count) < 1 || count < 1) break;
      areas.emplace_back();
      left = count;
      continue;
    }
    float x = 0, y = 0;
    if (std::sscanf(line, "%f,%f", &x, &y) < 2) break;
    areas.back().push_back({x + BodyX, y + BodyY});
    --left;
  }
  std::fclose(f);
  return areas;
}

// Lays the path and leaves the painting to the caller. The outline needs at least one point, and
// an earlier path must already be used up, since cairo_move_to adds to it rather than clearing it.
void OutlinePath(cairo_t* cr, const AreaOutline& o) {
  cairo_move_to(cr, o[0].x, o[0].y);
  for (size_t i = 1; i < o.size(); ++i) cairo_line_to(cr, o[i].x, o[i].y);
  cairo_close_path(cr);
}

// A sprite turned by angle degrees about (x, y), drawn at (trunc(x) - ax, trunc(y) - ay) as the game does.
void DrawTurned(cairo_t* cr, const Image& img, double x, double y, double angle, double sx, double sy, double w,
                double h, double ax, double ay) {
  // Moving the origin to (x, y) and back around the rotation keeps that point fixed while the
  // sprite swings about it; positive angles turn clockwise on screen because y grows downwards.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle * M_PI / 180.0);
  cairo_translate(cr, -x, -y);
  DrawPart(cr, img, std::trunc(x) - ax, std::trunc(y) - ay, sx, sy, w, h);
  cairo_restore(cr);
}

// A mounted weapon: kind picks a 32-pixel row of the weapons picture, (x, y) is the pivot on
// screen and aim is in degrees.
struct Part {
  int kind;
  double x, y, aim;
};

// The pivot lies 20 pixels in and 16 down in the 64 x 32 cell. DrawShipyard uses the same offsets,
// so a part stays put between the two screens.
void DrawParts(cairo_t* cr, const SpaceImages& img, const std::vector<Part>& parts) {
  for (const Part& p : parts) DrawTurned(cr, img.weapons, p.x, p.y, p.aim, 0, 32 * p.kind, 64, 32, 20, 16);
}

void LaunchButton(cairo_t* cr) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 650, 450, 30, 0, 2 * M_PI);
  TextPathAt(cr, "発進", {"Sans", 24, true}, 619 + 4, 436);
  // Even-odd turns the letters into holes: a point inside a glyph lies within both disc and glyph,
  // counts two crossings and stays unpainted. The rule is part of the saved state, so the restore
  // below undoes it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetArgb(cr, 0xFFFFFF00);
  cairo_fill(cr);
  cairo_restore(cr);
}

// What the shipyard shows. hoveredArea indexes the outlines, negative for none; it, selectedPart
// and the drag position are read only while dragging is true.
struct Yard {
  std::vector<Part> parts;
  bool dragging;
  int hoveredArea, selectedPart;
  double dragX, dragY;
};

void DrawShipyard(cairo_t* cr, const SpaceImages& img, const std::vector<AreaOutline>& areas, const Yard& yard) {
  cairo_set_source_surface(cr, img.back.surface, 0, 0);
  cairo_paint(cr);
  cairo_rectangle(cr, 100, 100, 600, 400);
  SetArgb(cr, 0xAA000000);
  cairo_fill_preserve(cr);
  SetArgb(cr, 0xFFFFFF00);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_set_source_surface(cr, img.body.surface, BodyX, BodyY);
  cairo_paint(cr);
  Text(cr, "スターフリゲート工場", "Sans Bold 16px", 108, 108, 0xFFFFFFFF);
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, 108, 142 + 76 * i, 72, 72);
    SetArgb(cr, 0xFFFFFF00);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    DrawPart(cr, img.weapons, 111, 165 + 76 * i, 0, 32 * i, 64, 32);
  }
  for (const Part& p : yard.parts) {
    DrawPart(cr, img.weapons, std::trunc(p.x) - 20, std::trunc(p.y) - 16, 0, 32 * p.kind, 64, 32);
  }
  // The highlight goes down before the dragged part, which would otherwise be tinted by it.
  if (yard.dragging) {
    if (yard.hoveredArea >= 0) {
      OutlinePath(cr, areas[static_cast<size_t>(yard.hoveredArea)]);
      SetArgb(cr, 0x66FFFF00);
      cairo_fill(cr);
    }
    DrawPart(cr, img.weapons, yard.dragX - 20, yard.dragY - 16, 0, 32 * yard.selectedPart, 64, 32);
  }
  LaunchButton(cr);
}

// Here kind picks a column of the enemies picture, at x = 32 * kind, where the weapons use rows.
struct Enemy {
  int kind;
  double x, y, angle;
};
struct Shot {
  double x, y;
  uint32_t color;
};
// A disc of diameter size * scale. color holds RGB alone; alpha, from 0 to 1, is packed above it
// when drawn.
struct Puff {
  double x, y, size, scale, alpha;
  uint32_t color;
};

void Disc(cairo_t* cr, double x, double y, double d, uint32_t argb) {
  cairo_arc(cr, x, y, d / 2, 0, 2 * M_PI);
  SetArgb(cr, argb);
  cairo_fill(cr);
}

// (bx, by) is relative to the pivot (x, y) and turns with aim. cairo_restore drops the rotation
// but keeps the path, which is why the bar can be painted afterwards. The 6-pixel outline
// straddles the edge, 3 pixels either way.
void ShieldBar(cairo_t* cr, double x, double y, double aim, double bx, double by, double bw, double bh, uint32_t argb) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, aim * M_PI / 180.0);
  cairo_rectangle(cr, bx, by, bw, bh);
  cairo_restore(cr);
  SetArgb(cr, argb);
  cairo_fill_preserve(cr);
  SetArgb(cr, 0x44FFFFFF);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void DrawBattle(cairo_t* cr, const SpaceImages& img, const std::vector<AreaOutline>& areas, double distance) {
  cairo_set_source_surface(cr, img.back.surface, 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, img.body.surface, BodyX, BodyY);
  cairo_paint(cr);
  const Enemy enemies[] = {{0, 690, 170, 0}, {0, 640, 420, -60}, {1, 700, 300, 0}, {2, 760, 250, 0}, {0, 520, 60, 60}};
  for (const Enemy& e : enemies) DrawTurned(cr, img.enemies, e.x, e.y, e.angle, 32 * e.kind, 0, 32, 32, 16, 16);
  const Shot enemyShots[] = {{650, 170, 0xFFFF0022}, {600, 450, 0xFFFF0022}, {730, 250, 0xFFFF0022}};
  for (const Shot& s : enemyShots) Disc(cr, s.x, s.y, 6, s.color);
  // Shield on the bow, fully charged, facing the burster.
  ShieldBar(cr, 560, 292, 4.0, 60, -50, 18, 100, 0xAADDFFDD);
  // The kind 1 part must keep the pivot (560, 292) and aim 4 passed to ShieldBar above, or bar and
  // part come apart.
  const std::vector<Part> parts = {{0, 494, 234, -25}, {0, 494, 350, 25}, {1, 560, 292, 4}, {2, 400, 202, 0}};
  DrawParts(cr, img, parts);
  // A missile in flight from the port wing, heading for the fighter on top.
  DrawTurned(cr, img.weapons, 470, 120, -35, 0, 64, 64, 32, 20, 16);
  const Shot shipShots[] = {{540, 222, 0xFF00FFAA}, {590, 200, 0xFF00FFAA}, {545, 370, 0xFF00FFAA}};
  for (const Shot& s : shipShots) Disc(cr, s.x, s.y, 6, s.color);
  // The starboard wing destroyed: black disc and veil, with dark smoke.
  const AreaOutline& wreck = areas[6];
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Point& p : wreck) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  cairo_arc(cr, cx + 12, cy + 12, 12, 0, 2 * M_PI);
  SetArgb(cr, 0xFF000000);
  cairo_fill(cr);
  OutlinePath(cr, wreck);
  SetArgb(cr, 0x22000000);
  cairo_fill(cr);
  char counter[64];
  std::snprintf(counter, sizeof counter, "%012.0f宇宙キロ", distance);
  Text(cr, counter, "Sans Bold 16px", 2, 2, 0xFFFF0000);
  // The grey puffs follow one trail at steps n = 1, 3 and 6: they move left by 6.75 n, their scale
  // is 1 + n / 8 and their alpha 1 - n / 10. At n = 6 that is 40.5 pixels left, 28 pixels wide and
  // alpha 0.4.
  const Puff puffs[] = {
      {690, 170, 32, 1.0, 0.6, 0xFFFF00}, {cx + 12 - 6.75 * 1, cy + 12, 16, 1.125, 0.9, 0x444444},
      {cx + 12 - 6.75 * 3, cy + 12, 16, 1.375, 0.7, 0x444444}, {cx + 12 - 6.75 * 6, cy + 12, 16, 1.75, 0.4, 0x444444}};
  for (const Puff& p : puffs) {
    double d = p.size * p.scale;
    Disc(cr, p.x, p.y, d, (static_cast<uint32_t>(p.alpha * 255) << 24) | p.color);
  }
}

void DrawEndScreen(cairo_t* cr, const SpaceImages& img, bool over) {
  cairo_set_source_surface(cr, img.back.surface, 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, img.body.surface, BodyX, BodyY);
  cairo_paint(cr);
  cairo_rectangle(cr, 0, 0, 800, 600);
  SetArgb(cr, over ? 0xAAFF0000 : 0x44000000);
  cairo_fill(cr);
  const char* text = over ? "船の機関部が破壊されました。\nGAMEOVER" : "ミッションクリアです。\nこの宙域の敵をすべて殲滅しました。";
  Text(cr, text, "Sans 36px", 0, 260, 0xFFFFFF00, 800, true);
}

// The area outlines from the file over the body, numbered at the centres of their bounds.
void DrawAreaDebug(cairo_t* cr, const SpaceImages& img, const std::vector<AreaOutline>& areas) {
  cairo_set_source_rgb(cr, 0.12, 0.14, 0.2);
  cairo_paint(cr);
  // Maps screen coordinates to doubled body pixels: (220, 100) lands on (0, 0) and (604, 484) on
  // (768, 768), the size of the canvas.
  cairo_scale(cr, 2, 2);
  cairo_translate(cr, -BodyX, -BodyY);
  cairo_set_source_surface(cr, img.body.surface, BodyX, BodyY);
  cairo_paint(cr);
  const uint32_t colours[] = {0xFFFF3030, 0xFFFFA030, 0xFFFFFF30, 0xFF30FF30, 0xFF30FFFF,
                              0xFF3080FF, 0xFFB030FF, 0xFFFF30C0, 0xFFFFFFFF};
  for (size_t i = 0; i < areas.size(); ++i) {
    OutlinePath(cr, areas[i]);
    // The mask keeps the colour and cuts alpha from 0xFF to 0x40, about a quarter, so the body
    // shows through.
    SetArgb(cr, colours[i % 9] & 0x40FFFFFF);
    cairo_fill_preserve(cr);
    SetArgb(cr, colours[i % 9]);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Point& p : areas[i]) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Text(cr, std::to_string(i), "Sans Bold 12px", (x0 + x1) / 2 - 4, (y0 + y1) / 2 - 8, 0xFF000000);
    Text(cr, std::to_string(i), "Sans Bold 12px", (x0 + x1) / 2 - 5, (y0 + y1) / 2 - 9, colours[i % 9]);
  }
  // The point the enemies aim at.
  cairo_arc(cr, 412, 292, 3, 0, 2 * M_PI);
  SetArgb(cr, 0xFFFF0000);
  cairo_fill(cr);
}

// Runs draw on a fresh canvas, so no path or transform carries over from one preview to the next.
bool Compose(const std::string& path, int w, int h, const std::function<void(cairo_t*)>& draw) {
  Canvas c(w, h, true);
  draw(c.Cr());
  return Save(c, path);
}

}  // namespace

bool SpaceshipPreviews(const std::string& mediaDir, const std::string& outDir) {
  SpaceImages img{Image(mediaDir + "/sshipback.png"), Image(mediaDir + "/sshipbody.png"),
                  Image(mediaDir + "/weapons.png"), Image(mediaDir + "/enemies.png")};
  std::vector<AreaOutline> areas = ReadAreas(mediaDir + "/starshippart.txt");
  // The drawings index the outlines without checks, 6 in the battle and 5 in the yard, so a short
  // list stops here before a preview is written.
  if (!img.Ok() || areas.size() != 9) {
    std::fprintf(stderr, "media_gen: spaceship pictures or areas missing in %s\n", mediaDir.c_str());
    return false;
  }
  Yard yard{{{0, 494, 234, 0}, {0, 494, 350, 0}, {1, 560, 292, 0}}, true, 5, 2, 402, 206};
  bool ok = Compose(outDir + "/preview_shipyard.png", 800, 600, [&](cairo_t* cr) { DrawShipyard(cr, img, areas, yard); });
  // Compose stands left of && so that it still runs after an earlier failure; ok stays false from
  // then on.
  ok = Compose(outDir + "/preview_battle.png", 800, 600, [&](cairo_t* cr) { DrawBattle(cr, img, areas, 123); }) && ok;
  ok = Compose(outDir + "/preview_gameover.png", 800, 600, [&](cairo_t* cr) { DrawEndScreen(cr, img, true); }) && ok;
  ok = Compose(outDir + "/preview_clear.png", 800, 600, [&](cairo_t* cr) { DrawEndScreen(cr, img, false); }) && ok;
  ok = Compose(outDir + "/preview_areas.png", 768, 768, [&](cairo_t* cr) { DrawAreaDebug(cr, img, areas); }) && ok;
  // Sprites enlarged over the panel's dark, to judge them at their real pixels.
  ok = Compose(outDir + "/preview_sprites.png", 6 * 170, 6 * 100, [&](cairo_t* cr) {
         cairo_scale(cr, 6, 6);
         cairo_set_source_surface(cr, img.back.surface, -300, -250);
         cairo_paint(cr);
         cairo_set_source_rgba(cr, 0, 0, 0, 0xAA / 255.0);
         cairo_paint(cr);
         cairo_set_source_surface(cr, img.weapons.surface, 4, 2);
         // The filter belongs to the source pattern, and cairo_set_source_surface makes a new one,
         // so it is set again for the enemies. Nearest keeps the enlarged pixels hard-edged.
         cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
         cairo_paint(cr);
         cairo_set_source_surface(cr, img.enemies.surface, 72, 10);
         cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
         cairo_paint(cr);
       }) && ok;
  return ok;
}

}  // namespace media_gen
