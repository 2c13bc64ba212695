// The player's star frigate seen from above, bow to the right, and the outlines of its nine areas.
// Both come from one table of outlines, so a click on the picture lands in the area it shows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {
namespace {

// The literal 192s used as y below lie on this line, which holds only while BodySize is 384.
// Changing BodySize alone would move the mirrored sections and leave the hand-placed points
// behind.
constexpr double Keel = BodySize / 2.0;  // the centre line; enemies aim at the picture's centre

// A mirror image alone would reverse the direction round the outline, so the points are also
// walked backwards. With BodySize 384 the last Sponson point, (300, 160), comes out first, as
// (300, 224).
std::vector<Point> Mirrored(const std::vector<Point>& pts) {
  std::vector<Point> out;
  for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({it->x, BodySize - it->y});
  return out;
}

// Upper (port) halves; the starboard sections are their mirror images across the keel.
const std::vector<Point> Sponson = {{216, 152}, {222, 124}, {244, 106}, {288, 106}, {310, 132}, {300, 160}};
// Neighbouring outlines repeat the same corner values: (216, 152) and (128, 146) are also midship
// corners, and (120, 120) is an engine corner. Move a corner in every outline that has it, or a
// gap or overlap opens.
const std::vector<Point> Wing = {{216, 152}, {146, 50}, {112, 50}, {120, 120}, {128, 146}};
const std::vector<Point> Engine = {{128, 146}, {128, 192}, {40, 192}, {40, 136}, {56, 122}, {120, 120}};

// The position in this list is the area number that WriteShipAreas writes out. Bow, bridge and
// midship straddle the keel, so both their halves are typed by hand and must stay symmetrical: the
// bridge's 152 and 232 add up to 384.
std::array<HullSection, ShipAreaCount> MakeSections() {
  return {{
      {"bow", {{300, 160}, {342, 171}, {378, 192}, {342, 213}, {300, 224}}},
      {"bridge", {{216, 152}, {300, 160}, {300, 224}, {216, 232}}},
      {"port gun deck", Sponson},
      {"starboard gun deck", Mirrored(Sponson)},
      {"midship", {{128, 146}, {216, 152}, {216, 232}, {128, 238}}},
      {"port wing", Wing},
      {"starboard wing", Mirrored(Wing)},
      {"port engine", Engine},
      {"starboard engine", Mirrored(Engine)},
  }};
}

// Must follow the order of MakeSections, since DrawHull uses its loop index as a Section. Swapping
// two names would put the wrong colour and detail on both outlines.
enum Section { Bow, Bridge, PortDeck, StarboardDeck, Midship, PortWing, StarboardWing, PortEngine, StarboardEngine };

struct Box {
  double x, y, w, h;
};

// The start values lie far outside the picture, so the first point replaces them; an empty list
// would give a negative width. The bow spans x 300 to 378 and y 160 to 224, which makes {300, 160,
// 78, 64}.
Box Bounds(const std::vector<Point>& pts) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Point& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Adds a closed subpath to the path already there, which lets DrawHull gather all the outlines
// into one silhouette. The list must hold at least one point.
void PolyPath(cairo_t* cr, const std::vector<Point>& pts) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  cairo_close_path(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// cairo_stroke clears the path, so each call needs fresh lines before it.
void StrokeInk(cairo_t* cr, double width, double alpha) {
  SetColor(cr, palette::Ink, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Plating colours: dark steel decks, so that the first light-grey smoke and the yellow explosions
// and end texts stand out over them; steel-blue wings, dark engines, the craft orange as trim.
constexpr Rgb PlateLight = Hex(0x5C6A7F);
constexpr Rgb PlateMid = Hex(0x5A687C);
constexpr Rgb WingBlue = Hex(0x41617F);
constexpr Rgb EngineGrey = Hex(0x56616F);
constexpr Rgb Trim = palette::HullDark;

Rgb SectionColour(int i) {
  switch (i) {
    case Bow:
    case Bridge:
      return PlateLight;
    case Midship:
      return Mix(PlateLight, PlateMid, 0.4);
    case PortDeck:
    case StarboardDeck:
      return PlateMid;
    case PortWing:
    case StarboardWing:
      return WingBlue;
    default:
      return EngineGrey;
  }
}

// A bolted ring where a weapon part sits well.
void Hardpoint(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetLit(cr, palette::SteelDark, x - r, y - r, 2 * r, 2 * r, 0.4);
  FillAndOutline(cr, 1.2);
  cairo_arc(cr, x, y, r * 0.62, 0, 2 * M_PI);
  SetLit(cr, palette::Steel, x - r, y - r, 2 * r, 2 * r, 0.5);
  FillAndOutline(cr, 1.0);
  for (int k = 0; k < 6; ++k) {
    double a = k * M_PI / 3 + 0.3;
    cairo_arc(cr, x + std::cos(a) * r * 0.81, y + std::sin(a) * r * 0.81, 0.9, 0, 2 * M_PI);
    SetColor(cr, Lighten(palette::Steel, 0.5), 0.9);
    cairo_fill(cr);
  }
}

void Vent(cairo_t* cr, double x, double y, double w, double h) {
  RoundedRect(cr, x, y, w, h, std::min(w, h) / 2);
  SetColor(cr, Darken(palette::SteelDark, 0.3));
  cairo_fill(cr);
}

// The shapes reach x = 390 and y = 150 to 234, past the section's outline. DrawHull has clipped to
// the section by then, so the detail functions can overshoot and let the hull edge trim them.
void BowDetail(cairo_t* cr) {
  // Dark nose cone and an orange chevron band behind it.
  cairo_move_to(cr, 352, 150);
  cairo_line_to(cr, 390, 192);
  cairo_line_to(cr, 352, 234);
  cairo_close_path(cr);
  SetLit(cr, palette::SteelDark, 350, 170, 30, 44, 0.45);
  cairo_fill(cr);
  Line(cr, 352, 160, 352, 224);
  StrokeInk(cr, 1.0, 0.8);
  cairo_move_to(cr, 310, 150);
  cairo_line_to(cr, 318, 150);
  cairo_line_to(cr, 330, 192);
  cairo_line_to(cr, 318, 234);
  cairo_line_to(cr, 310, 234);
  cairo_line_to(cr, 322, 192);
  cairo_close_path(cr);
  SetColor(cr, Trim);
  cairo_fill(cr);
  cairo_arc(cr, 364, 192, 2.6, 0, 2 * M_PI);
  SetColor(cr, palette::Glass);
  cairo_fill(cr);
}

void BridgeDetail(cairo_t* cr) {
  Line(cr, 232, 150, 232, 234);
  StrokeInk(cr, 1.0, 0.45);
  for (double y : {166.0, 218.0}) {
    for (double x = 240; x < 292; x += 9) Vent(cr, x, y - 1.5, 5, 3);
  }
  // Canopy: a glass teardrop pointing forward.
  auto canopy = [](cairo_t* c) {
    cairo_move_to(c, 292, 192);
    cairo_curve_to(c, 284, 179, 262, 176, 246, 178);
    cairo_curve_to(c, 236, 180, 236, 204, 246, 206);
    cairo_curve_to(c, 262, 208, 284, 205, 292, 192);
    cairo_close_path(c);
  };
  canopy(cr);
  SetLit(cr, palette::SteelDark, 236, 176, 56, 32, 0.3);
  cairo_fill(cr);
  // These calls act on points in reverse order: move (264, 192) to the origin, shrink, move back,
  // then shift 2 forward. The glass shrinks about its own middle and leaves a frame: its nose
  // lands at 28 * 0.84 + 266 = 289.5, short of the frame's 292.
  cairo_save(cr);
  cairo_translate(cr, 2, 0);
  cairo_translate(cr, 264, 192);
  cairo_scale(cr, 0.84, 0.76);
  cairo_translate(cr, -264, -192);
  canopy(cr);
  // Cairo stores path points already transformed, so the small canopy stays put while the gradient
  // below uses plain picture coordinates.
  cairo_restore(cr);
  SetLinear(cr, 240, 180, 286, 206, {{0, Lighten(palette::Glass, 0.4), 1}, {0.5, palette::Glass, 1}, {1, palette::GlassDeep, 1}});
  cairo_fill(cr);
  canopy(cr);
  Outline(cr, OutlineSmall);
  cairo_save(cr);
  cairo_translate(cr, 256, 184);
  cairo_scale(cr, 9, 2.4);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, palette::Highlight, 0.8);
  cairo_fill(cr);
}

void DeckDetail(cairo_t* cr, bool port) {
  auto Y = [port](double y) { return port ? y : BodySize - y; };
  // Orange trim along the outer edge.
  cairo_move_to(cr, 222, Y(124));
  cairo_line_to(cr, 244, Y(106));
  cairo_line_to(cr, 288, Y(106));
  cairo_line_to(cr, 310, Y(132));
  SetColor(cr, Trim);
  // The stroke is centred on the outline and the clip cuts its outer half, so 4.5 pixels remain
  // inside. The ink line that follows runs about 5 in and edges it.
  cairo_set_line_width(cr, 9);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
  cairo_move_to(cr, 226, Y(128));
  cairo_line_to(cr, 246, Y(111));
  cairo_line_to(cr, 286, Y(111));
  cairo_line_to(cr, 305, Y(133));
  StrokeInk(cr, 1.0, 0.7);
  Line(cr, 252, Y(111), 250, Y(156));
  StrokeInk(cr, 1.0, 0.4);
  Hardpoint(cr, 274, Y(134), 13);
  // The 2 comes off after the flip because a vent grows downwards on both sides. Starboard starts
  // at 384 - 138 - 2 = 244 and ends at 248, centred on the mirrored 246.
  Vent(cr, 228, Y(138) - 2, 14, 4);
}

void MidshipDetail(cairo_t* cr) {
  for (double y : {168.0, 216.0}) {
    Line(cr, 128, y, 216, y);
    StrokeInk(cr, 1.0, 0.35);
  }
  // Dorsal spine with ribs.
  RoundedRect(cr, 132, 184, 86, 16, 5);
  SetLit(cr, palette::Steel, 132, 184, 86, 16, 0.45);
  FillAndOutline(cr, 1.2);
  for (double x = 142; x < 214; x += 8) {
    Line(cr, x, 186, x, 198);
    StrokeInk(cr, 1.0, 0.5);
  }
  for (double x : {140.0, 160.0, 180.0, 200.0}) {
    Vent(cr, x, 154, 10, 4);
    Vent(cr, x, 226, 10, 4);
  }
  cairo_arc(cr, 150, 176, 1.6, 0, 2 * M_PI);
  cairo_arc(cr, 198, 208, 1.6, 0, 2 * M_PI);
  SetColor(cr, palette::SteelDark);
  cairo_fill(cr);
}

void WingDetail(cairo_t* cr, bool port) {
  auto Y = [port](double y) { return port ? y : BodySize - y; };
  // Two orange stripes along the leading edge.
  for (double inset : {10.0, 20.0}) {
    Line(cr, 216 - inset * 0.8, Y(160 - inset * 0.2), 146 - inset * 0.8, Y(40 + inset * 0.4));
    SetColor(cr, Trim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  // Spars towards the tip, and a darker tip cap.
  for (double t : {0.3, 0.6}) {
    Line(cr, 120 + 8 * t, Y(120 - 60 * t), 200 - 48 * t, Y(130 - 60 * t));
    StrokeInk(cr, 1.0, 0.4);
  }
  // A rectangle grows downwards, so starboard must pass the edge that becomes its top after the
  // flip. Port covers 40 to 64; starboard starts at 384 - 64 = 320 and ends at 344.
  cairo_rectangle(cr, 100, Y(port ? 40 : 64), 60, 24);
  SetColor(cr, Darken(WingBlue, 0.35));
  cairo_fill(cr);
  Line(cr, 100, Y(64), 160, Y(64));
  StrokeInk(cr, 1.0, 0.7);
}

void EngineDetail(cairo_t* cr, bool port) {
  auto Y = [port](double y) { return port ? y : BodySize - y; };
  // Cooling fins and a hot band at the rear.
  for (double x = 62; x < 124; x += 6) {
    Line(cr, x, Y(118), x, Y(180));
    StrokeInk(cr, 1.0, 0.45);
    Line(cr, x + 1.5, Y(118), x + 1.5, Y(180));
    SetColor(cr, palette::Highlight, 0.18);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
  // Starboard starts at 384 - 194 = 190 and port ends at 194, so both bands cross the keel by 2
  // pixels and the clip cuts them there.
  cairo_rectangle(cr, 40, Y(port ? 118 : 194), 10, 76);
  SetLinear(cr, 40, 0, 50, 0, {{0, Hex(0xFFD27A), 1}, {1, Trim, 1}});
  cairo_fill(cr);
  Line(cr, 50, Y(118), 50, Y(192));
  StrokeInk(cr, 1.0, 0.8);
  RoundedRect(cr, 60, Y(port ? 182 : 188), 64, 6, 3);
  SetColor(cr, Darken(EngineGrey, 0.45));
  cairo_fill(cr);
}

// Faint plate joints over a section, staggered like real hull plating.
void PlateSeams(cairo_t* cr, Box b) {
  // The grid counts from the picture's origin, not from the box, so seams line up across sections.
  // The half pixel centres one-pixel lines on pixels, which keeps them sharp at scale 1. The bow's
  // y of 160 gives 11 * 14 + 0.5 = 154.5.
  for (double y = std::floor(b.y / 14) * 14 + 0.5; y < b.y + b.h; y += 14) {
    Line(cr, b.x, y, b.x + b.w, y);
    // Alternate rows move by half the 22-pixel plate length: 154.5 leaves 14.5 and shifts by 11,
    // while the next row, 168.5, leaves 0.5 and stays.
    double shift = std::fmod(y, 28) < 14 ? 0 : 11;
    for (double x = std::floor(b.x / 22) * 22 + shift + 0.5; x < b.x + b.w; x += 22) Line(cr, x, y, x, y + 14);
  }
  // The whole grid is one path and one stroke, so crossings come out no darker than the rest.
  SetColor(cr, palette::Ink, 0.12);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

void SectionDetail(cairo_t* cr, int i) {
  switch (i) {
    case Bow: BowDetail(cr); break;
    case Bridge: BridgeDetail(cr); break;
    case PortDeck: DeckDetail(cr, true); break;
    case StarboardDeck: DeckDetail(cr, false); break;
    case Midship: MidshipDetail(cr); break;
    case PortWing: WingDetail(cr, true); break;
    case StarboardWing: WingDetail(cr, false); break;
    case PortEngine: EngineDetail(cr, true); break;
    case StarboardEngine: EngineDetail(cr, false); break;
  }
}

// Engine nozzle centres on the stern face.
constexpr double NozzleY[] = {164, BodySize - 164};
constexpr double SternX = 40;

// The drive flame: a blue-white plume from the nozzle mouth, length times as long as the one that
// just reaches the body picture's left edge.
void Exhaust(cairo_t* cr, double y, double length) {
  auto plume = [y](cairo_t* c, double len, double half) {
    double x0 = SternX - 12;
    cairo_move_to(c, x0, y - half);
    cairo_curve_to(c, x0 - len * 0.4, y - half * 1.1, x0 - len * 0.8, y - half * 0.5, x0 - len, y);
    cairo_curve_to(c, x0 - len * 0.8, y + half * 0.5, x0 - len * 0.4, y + half * 1.1, x0, y + half);
    cairo_close_path(c);
  };
  const double x0 = SternX - 12;
  // Painted from back to front: halo, blue plume, short white core. With length 1 the plume starts
  // at x = 28 and is 28 long, so its tip is at 0; length 2 puts the tip at -28.
  Glow(cr, [&](cairo_t* c) { plume(c, 28 * length, 16); }, DevicePx(cr, 6), Hex(0x4FA8FF), 0.7);
  plume(cr, 28 * length, 13);
  SetLinear(cr, x0, 0, x0 - 28 * length, 0, {{0, Hex(0xBFE8FF), 0.95}, {0.6, Hex(0x5FB4FF), 0.6}, {1, Hex(0x5FB4FF), 0.05}});
  cairo_fill(cr);
  plume(cr, 16 * length, 7);
  SetLinear(cr, x0, 0, x0 - 16 * length, 0, {{0, Hex(0xFFFFFF), 1}, {1, Hex(0xE0F4FF), 0.3}});
  cairo_fill(cr);
}

// Must be drawn before the plating, which covers the 2 pixels that reach past SternX into the
// hull. The sides flare from 11 to 15 either side of y towards the mouth.
void Nozzle(cairo_t* cr, double y) {
  cairo_move_to(cr, SternX + 2, y - 11);
  cairo_line_to(cr, SternX + 2, y + 11);
  cairo_line_to(cr, SternX - 12, y + 15);
  cairo_line_to(cr, SternX - 12, y - 15);
  cairo_close_path(cr);
  SetLinear(cr, 0, y - 15, 0, y + 15, {{0, Lighten(palette::Steel, 0.4), 1}, {0.5, palette::Steel, 1}, {1, palette::SteelDark, 1}});
  FillAndOutline(cr, OutlineSmall);
  for (double x : {SternX - 4.0, SternX - 8.0}) {
    Line(cr, x, y - 12.5 - (SternX - x) * 0.25, x, y + 12.5 + (SternX - x) * 0.25);
    StrokeInk(cr, 1.0, 0.5);
  }
  cairo_save(cr);
  cairo_translate(cr, SternX - 12, y);
  cairo_scale(cr, 3, 13);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restored before outlining, so the pen is not stretched along with the ellipse.
  cairo_restore(cr);
  SetColor(cr, Hex(0xE8F6FF));
  FillAndOutline(cr, 1.0);
}

// Navigation lights: red to port, green to starboard, white at the bow.
void Lamp(cairo_t* cr, double x, double y, Rgb c) {
  SetRadial(cr, x, y, 0, 9, {{0, c, 0.7}, {0.35, c, 0.25}, {1, c, 0}});
  cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, x, y, 2.4, 0, 2 * M_PI);
  SetColor(cr, Lighten(c, 0.6));
  FillAndOutline(cr, 1.0);
}

// Paints from back to front: shadow, rim, nozzles, plates with their detail, overall light, seams,
// lamps. The order matters because later layers hide what earlier ones leave behind, such as the
// rim strokes between sections, which vanish under the plates.
void DrawHull(cairo_t* cr, double rim) {
  const auto& sections = HullSections();
  auto silhouette = [&](cairo_t* c) {
    for (const HullSection& s : sections) PolyPath(c, s.outline);
  };
  SoftShadow(cr, silhouette, DevicePx(cr, 3), DevicePx(cr, 4), DevicePx(cr, 5), 0.5);
  // The outer rim: a wide ink stroke whose inner half the plating covers.
  silhouette(cr);
  SetColor(cr, palette::Ink);
  cairo_set_line_width(cr, rim);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  for (double y : NozzleY) Nozzle(cr, y);

  for (int i = 0; i < ShipAreaCount; ++i) {
    const std::vector<Point>& pts = sections[static_cast<size_t>(i)].outline;
    Box b = Bounds(pts);
    PolyPath(cr, pts);
    Rgb base = SectionColour(i);
    if (i == PortEngine || i == StarboardEngine) {
      // The nacelles are drums: a highlight band along the top, shade underneath.
      SetLinear(cr, 0, b.y, 0, b.y + b.h, {{0, Darken(base, 0.2), 1}, {0.28, Lighten(base, 0.3), 1},
                                           {0.6, base, 1}, {1, Darken(base, 0.35), 1}});
    } else {
      SetLit(cr, base, b.x, b.y, b.w, b.h, 0.3);
    }
    cairo_fill(cr);
    cairo_save(cr);
    // The fill used up the path, so the outline is set again for the clip. A clip can only shrink,
    // so without the save and restore around it the next section would be cut to this one's area.
    PolyPath(cr, pts);
    cairo_clip(cr);
    PlateSeams(cr, b);
    SectionDetail(cr, i);
    // Bevel: light along the top-left edges, shade along the bottom-right ones.
    for (int pass = 0; pass < 2; ++pass) {
      // Shifting the outline by 1.6 brings its top and left edges inside the clip and pushes the
      // opposite ones out, so only the former catch the light; -1.6 does the reverse for the
      // shade.
      double d = pass == 0 ? 1.6 : -1.6;
      cairo_save(cr);
      cairo_translate(cr, d, d);
      PolyPath(cr, pts);
      cairo_restore(cr);
      SetColor(cr, pass == 0 ? palette::Highlight : palette::Ink, pass == 0 ? 0.45 : 0.3);
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  // Whole-ship light: brighter towards the top-left, dimmer at the bottom-right.
  cairo_save(cr);
  // All the outlines form a single clip, so the gradient runs on across section borders instead of
  // starting again in each.
  silhouette(cr);
  cairo_clip(cr);
  SetLinear(cr, 60, 40, 330, 350, {{0, palette::Highlight, 0.16}, {0.5, palette::Highlight, 0}, {1, palette::Ink, 0.22}});
  cairo_paint(cr);
  cairo_restore(cr);
  // Seams between the sections.
  for (const HullSection& s : sections) {
    // Stroked without a clip, so the lines keep their full width and cover the joins between
    // plates. A shared edge is inked by both neighbours, which makes it 1 - 0.1 * 0.1 = 0.99
    // opaque.
    PolyPath(cr, s.outline);
    SetColor(cr, palette::Ink, 0.9);
    cairo_set_line_width(cr, OutlineSmall);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  Lamp(cr, 128, 57, Hex(0xFF4A4A));
  Lamp(cr, 128, BodySize - 57, Hex(0x4AFF7A));
  Lamp(cr, 374, Keel, Hex(0xFFFFFF));
}

}  // namespace

// Built on the first call and then kept, so references to it stay valid. It copies Sponson, Wing
// and Engine, which must be initialised by then.
const std::array<HullSection, ShipAreaCount>& HullSections() {
  static const std::array<HullSection, ShipAreaCount> sections = MakeSections();
  return sections;
}

// To show flame and hull together, draw this first: the nozzle mouths then cover the plumes' blunt
// ends.
void SpaceshipExhaustArt(cairo_t* cr, double length) {
  for (double y : NozzleY) Exhaust(cr, y, length);
}

void SpaceshipHullArt(cairo_t* cr, double rim) { DrawHull(cr, rim); }

bool WriteShipBody(const std::string& path) {
  Canvas canvas(BodySize, BodySize);
  SpaceshipExhaustArt(canvas.Cr(), 1);
  // Half the rim's stroke lies under the plates, so this width leaves OutlineLarge + 0.25 in view.
  SpaceshipHullArt(canvas.Cr(), 2 * OutlineLarge + 0.5);
  return canvas.WritePng(path);
}

bool WriteShipAreas(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "media_gen: cannot write %s\n", path.c_str());
    return false;
  }
  std::fprintf(f, "*star frigate: nine areas, vertices in ship body picture pixels\n");
  std::fprintf(f, "*areas 7 and 8 are the engine section\n");
  for (size_t i = 0; i < HullSections().size(); ++i) {
    const HullSection& s = HullSections()[i];
    std::fprintf(f, "*area %zu: %s\n%zupt\n", i, s.name, s.outline.size());
    for (const Point& p : s.outline) std::fprintf(f, "%d,%d\n", static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Buffered text may reach the disk only here, so the close can fail after the prints and its
  // result decides success.
  bool ok = std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "media_gen: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace media_gen
