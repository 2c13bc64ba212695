// The six card faces and the card back, each on its own square of table felt.
// The board tiles these 160 px cells without gaps, so the felt repeats exactly every 160 px.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_pieces.h"
#include "tools/media_gen/art_sets.h"

namespace media_gen {
namespace {

constexpr int Cell = 160;
// The card inside its cell, on whole pixels so its edges stay crisp.
constexpr double CardX = 26, CardY = 6, CardW = 108, CardH = 144, CardR = 9;
// The card's middle is (80, 78), the point about which turned corner signs are mirrored and which
// CardArt moves to the origin.
constexpr double MidX = CardX + CardW / 2, MidY = CardY + CardH / 2;

enum class Suit { Spade, Heart, Diamond, Club };

bool IsRed(Suit s) { return s == Suit::Heart || s == Suit::Diamond; }

// Felt: soft mottling plus a fine grain, both repeating every cell.
void PaintFelt(Canvas& canvas) {
  cairo_surface_t* s = canvas.Surface();
  // The loop writes pixels behind cairo's back, so pending drawing is flushed before it and the
  // surface marked as changed after it.
  cairo_surface_flush(s);
  int stride = cairo_image_surface_get_stride(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < canvas.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < canvas.Width(); ++x) {
      // Positions are taken within the cell, so the six cells of the face sheet and the single
      // cell of the back get the same felt.
      int cx = x % Cell, cy = y % Cell;
      // 160 / 20 makes 8 noise cells, and the period is the same 8, so the right edge runs on into
      // the left one. A new divisor must divide Cell without remainder, or the seam shows.
      double mottle = Fbm(cx / 20.0, cy / 20.0, 7, 4, Cell / 20);
      // The noise cells are 2 pixels wide and 5 high, which draws the pattern out into upright
      // streaks. The periods of 80 and 32 cells fit the tile exactly.
      double fibre = ValueNoise(cx / 2.0, cy / 5.0, 8, Cell / 2, Cell / 5) - 0.5;
      // A hash of the position alone gives each pixel its grain, so it repeats with the cell as
      // the noise does.
      uint32_t h = static_cast<uint32_t>(cx) * 2654435761u ^ static_cast<uint32_t>(cy) * 40503u;
      h = (h ^ (h >> 15)) * 2246822519u;
      double grain = ((h >> 8) & 0xFF) / 255.0 - 0.5;
      // With mottle in [0, 1] the mixing share stays between 0.25 and 0.85, so neither of the two
      // greens is reached in full.
      Rgb c = Mix(palette::FeltDark, Lighten(palette::Felt, 0.06), 0.55 + 0.6 * (mottle - 0.5));
      // Grain adds at most 0.0175 and fibre 0.015 either way, about 8 of 255 levels together, and
      // equally in the three channels.
      double d = 0.035 * grain + 0.03 * fibre;
      auto channel = [d](double v) {
        return static_cast<uint32_t>(std::clamp(std::lround((v + d) * 255.0), 0L, 255L));
      };
      row[x] = 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    }
  }
  cairo_surface_mark_dirty(s);
}

// Suit shapes in a unit box centred on the origin.
void SuitPath(cairo_t* cr, Suit suit) {
  // The shapes reach at most 0.5 from the centre along each axis, so the scale set by the caller
  // is the sign's size. As y grows downwards, the spade's tip is at -0.5 and its foot at 0.5.
  switch (suit) {
    case Suit::Heart:
      cairo_move_to(cr, 0, -0.26);
      cairo_curve_to(cr, -0.02, -0.48, -0.5, -0.52, -0.5, -0.16);
      cairo_curve_to(cr, -0.5, 0.1, -0.18, 0.26, 0, 0.46);
      cairo_curve_to(cr, 0.18, 0.26, 0.5, 0.1, 0.5, -0.16);
      cairo_curve_to(cr, 0.5, -0.52, 0.02, -0.48, 0, -0.26);
      cairo_close_path(cr);
      break;
    case Suit::Diamond:
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.12, -0.3, 0.25, -0.14, 0.4, 0);
      cairo_curve_to(cr, 0.25, 0.14, 0.12, 0.3, 0, 0.5);
      cairo_curve_to(cr, -0.12, 0.3, -0.25, 0.14, -0.4, 0);
      cairo_curve_to(cr, -0.25, -0.14, -0.12, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    case Suit::Spade:
      cairo_move_to(cr, 0, -0.5);
      cairo_curve_to(cr, 0.12, -0.3, 0.5, -0.12, 0.5, 0.1);
      cairo_curve_to(cr, 0.5, 0.3, 0.3, 0.38, 0.18, 0.35);
      cairo_curve_to(cr, 0.1, 0.33, 0.06, 0.29, 0.04, 0.24);
      cairo_curve_to(cr, 0.05, 0.36, 0.1, 0.45, 0.2, 0.5);
      cairo_line_to(cr, -0.2, 0.5);
      cairo_curve_to(cr, -0.1, 0.45, -0.05, 0.36, -0.04, 0.24);
      cairo_curve_to(cr, -0.06, 0.29, -0.1, 0.33, -0.18, 0.35);
      cairo_curve_to(cr, -0.3, 0.38, -0.5, 0.3, -0.5, 0.1);
      cairo_curve_to(cr, -0.5, -0.12, -0.12, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    case Suit::Club:
      // Each circle starts a sub-path, or cairo would join it to the previous one with a line. The
      // small fourth circle fills the gap between the three leaves. All parts run the same way
      // round, so with the winding rule their overlaps stay filled.
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, -0.24, 0.23, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, -0.25, 0.1, 0.23, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0.25, 0.1, 0.23, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0.02, 0.16, 0, 2 * M_PI);
      cairo_move_to(cr, 0.05, 0.1);
      cairo_curve_to(cr, 0.06, 0.32, 0.1, 0.44, 0.2, 0.5);
      cairo_line_to(cr, -0.2, 0.5);
      cairo_curve_to(cr, -0.1, 0.44, -0.06, 0.32, -0.05, 0.1);
      cairo_close_path(cr);
      break;
  }
}

// A suit sign of the given size: ink rim (the outline of the whole union), lit fill, a glint.
void Pip(cairo_t* cr, Suit suit, double x, double y, double size, bool flipped = false, double outline = -1) {
  // A negative outline means choose by size: a sign of 54 gets 2.0, one of 24 gets 1.5, and one
  // below 16 gets 1.0.
  if (outline < 0) outline = size >= 30 ? OutlineLarge : (size >= 16 ? OutlineSmall : 1.0);
  Rgb color = IsRed(suit) ? palette::CardRed : palette::CardBlack;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (flipped) cairo_rotate(cr, M_PI);
  cairo_scale(cr, size, size);
  SuitPath(cr, suit);
  // The path keeps its scaled shape, while the line width set below is measured in card units
  // again and not multiplied by size.
  cairo_restore(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  SetColor(cr, palette::Ink);
  // Stroked at double width before the fill, which then covers the inner half. What remains is a
  // rim of the given outline, without lines where the club's circles overlap.
  cairo_set_line_width(cr, 2 * outline);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (IsRed(suit)) {
    // The gradient is laid out after the turn was undone, so a flipped sign is still lit from the
    // top-left.
    SetLinear(cr, x - size / 2, y - size / 2, x + size * 0.3, y + size / 2,
              {{0, Lighten(color, 0.3), 1}, {0.5, color, 1}, {1, Darken(color, 0.25), 1}});
  } else {
    SetLinear(cr, x - size / 2, y - size / 2, x + size * 0.3, y + size / 2,
              {{0, Hex(0x5A6076), 1}, {0.45, color, 1}, {1, Darken(color, 0.3), 1}});
  }
  cairo_fill(cr);
  // Small signs such as the corner ones at 13 get no glint.
  if (size >= 16) {
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    cairo_translate(cr, x - size * 0.2, y - size * 0.2);
    // The circle is laid down under this uneven scale and so becomes a flat ellipse, up and left
    // of the centre.
    cairo_scale(cr, size * 0.16, size * 0.1);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, palette::Highlight, 0.35);
    cairo_fill(cr);
  }
  cairo_path_destroy(path);
}

void CardShape(cairo_t* cr) { RoundedRect(cr, CardX, CardY, CardW, CardH, CardR); }

// Shadow, paper and outline of one card; the art is drawn inside afterwards.
void CardBlank(cairo_t* cr, bool face) {
  // Offset and blur are in device pixels, so they stay the same when the card is drawn at another
  // scale.
  SoftShadow(cr, CardShape, 3, 4, 5, 0.55);
  CardShape(cr);
  if (face) {
    SetLinear(cr, CardX, CardY, CardX + CardW * 0.7, CardY + CardH,
              {{0, Hex(0xFFFFFB), 1}, {0.6, palette::Paper, 1}, {1, Hex(0xEEE6D6), 1}});
  } else {
    // A back needs only plain paper, since CardBack covers all but a border of 7 units.
    SetColor(cr, palette::Paper);
  }
  cairo_fill(cr);
}

// Drawn after the art and outside its clip, so the line covers the art's cut edge and keeps its
// full width.
void CardOutline(cairo_t* cr) {
  CardShape(cr);
  Outline(cr, OutlineLarge);
}

void Letters(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy, Rgb color,
             bool flipped = false) {
  cairo_save(cr);
  if (flipped) {
    // Shift and half turn together send (x, y) to (160 - x, 156 - y): a rank at (39, 25) lands at
    // (121, 131), upside down.
    cairo_translate(cr, 2 * MidX, 2 * MidY);
    cairo_rotate(cr, M_PI);
  }
  TextPathCentred(cr, text, style, cx, cy);
  SetColor(cr, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

constexpr TextStyle RankFont{"Noto Serif", 25, true};

// Rank and suit in the top-left corner and, turned, in the bottom-right.
void CornerIndex(cairo_t* cr, const std::string& rank, Suit suit) {
  Rgb color = IsRed(suit) ? palette::CardRed : palette::CardBlack;
  for (int turn = 0; turn < 2; ++turn) {
    bool flipped = turn == 1;
    Letters(cr, rank, RankFont, CardX + 13, CardY + 19, color, flipped);
    // Pip turns a sign about its own centre only, so its place has to be mirrored here: (39, 48)
    // becomes (121, 108).
    double px = flipped ? 2 * MidX - (CardX + 13) : CardX + 13;
    double py = flipped ? 2 * MidY - (CardY + 42) : CardY + 42;
    Pip(cr, suit, px, py, 13, flipped, 1.0);
  }
}

// A coloured court panel with a gold inner line and a faint lattice.
void CourtPanel(cairo_t* cr, Rgb color) {
  // The panel is 52 wide and 124 high. The 28 units left free on either side hold the corner ranks
  // and signs.
  const double x = CardX + 28, y = CardY + 10, w = CardW - 56, h = CardH - 20;
  RoundedRect(cr, x, y, w, h, 5);
  SetLit(cr, color, x, y, w, h, 0.35);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  SetColor(cr, palette::Highlight, 0.08);
  cairo_set_line_width(cr, 1);
  // Each line goes h across and h down, so it slopes at 45 degrees. Starting at -h lets lines that
  // begin left of the panel reach its lower part, and the clip cuts off the rest.
  for (double k = -h; k < w + h; k += 8) {
    cairo_move_to(cr, x + k, y);
    cairo_line_to(cr, x + k + h, y + h);
    cairo_move_to(cr, x + k, y + h);
    cairo_line_to(cr, x + k + h, y);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  RoundedRect(cr, x + 3.5, y + 3.5, w - 7, h - 7, 3);
  SetColor(cr, palette::Gold, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The clip consumed the panel's path, so it is built again. Outlining last puts the ink over the
  // ends of the lattice lines.
  RoundedRect(cr, x, y, w, h, 5);
  Outline(cr, OutlineSmall);
}

// Sets the gold gradient as source and fills nothing itself. Callers lay down the path first and
// pass the shape's box, so the light falls the same way on each piece.
void GoldFill(cairo_t* cr, double x, double y, double w, double h) {
  SetLinear(cr, x, y, x + w * 0.5, y + h,
            {{0, Hex(0xFFF1A8), 1}, {0.45, palette::Gold, 1}, {1, Hex(0xC48A1C), 1}});
}

// The path must be empty on entry, or cairo_arc would join the circle to the old current point.
// Moving the gradient's centre up and left makes the stone look lit from there.
void Jewel(cairo_t* cr, double x, double y, double r, Rgb color) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetRadial(cr, x - r * 0.35, y - r * 0.35, 0, r * 1.4, {{0, Lighten(color, 0.7), 1}, {1, color, 1}});
  FillAndOutline(cr, 1.0);
}

// The outer points lean 2 units beyond the 40 wide body. The band is drawn over the body's lower
// edge and the jewels over both, so the order of the pieces matters.
void KingCrown(cairo_t* cr, double cx, double cy) {
  const double w = 40, h = 28, x = cx - w / 2, y = cy - h / 2;
  cairo_move_to(cr, x, y + h);
  cairo_line_to(cr, x - 2, y + 4);
  cairo_line_to(cr, x + w * 0.27, y + h * 0.5);
  cairo_line_to(cr, cx, y - 2);
  cairo_line_to(cr, x + w * 0.73, y + h * 0.5);
  cairo_line_to(cr, x + w + 2, y + 4);
  cairo_line_to(cr, x + w, y + h);
  cairo_close_path(cr);
  GoldFill(cr, x, y, w, h);
  FillAndOutline(cr, OutlineSmall);
  cairo_rectangle(cr, x, y + h - 7, w, 7);
  GoldFill(cr, x, y + h - 7, w, 7);
  FillAndOutline(cr, OutlineSmall);
  // The exact comparison holds because the list carries cx itself. Each jewel then sits 1 unit
  // above its point: the middle one is at y - 2, the outer ones at y + 4.
  for (double px : {x - 2, cx, x + w + 2}) Jewel(cr, px, px == cx ? y - 3 : y + 3, 2.6, palette::Gold);
  Jewel(cr, cx, y + h - 3.5, 2.4, palette::CardRed);
  Jewel(cr, x + 8, y + h - 3.5, 1.8, palette::Royal);
  Jewel(cr, x + w - 8, y + h - 3.5, 1.8, palette::Royal);
}

void QueenTiara(cairo_t* cr, double cx, double cy) {
  const double w = 44, h = 28, x = cx - w / 2, y = cy - h / 2;
  cairo_move_to(cr, x, y + h);
  cairo_curve_to(cr, x, y + h * 0.4, x + w * 0.2, y + h * 0.35, x + w * 0.3, y + h * 0.3);
  cairo_curve_to(cr, x + w * 0.4, y + h * 0.25, cx - 3, y + 4, cx, y - 2);
  cairo_curve_to(cr, cx + 3, y + 4, x + w * 0.6, y + h * 0.25, x + w * 0.7, y + h * 0.3);
  cairo_curve_to(cr, x + w * 0.8, y + h * 0.35, x + w, y + h * 0.4, x + w, y + h);
  // Both handles lie 4 units up, so the lower edge bows up by three quarters of that, 3 units in
  // the middle.
  cairo_curve_to(cr, x + w * 0.7, y + h - 4, x + w * 0.3, y + h - 4, x, y + h);
  cairo_close_path(cr);
  GoldFill(cr, x, y, w, h);
  FillAndOutline(cr, OutlineSmall);
  cairo_move_to(cr, cx, y + 4);
  cairo_line_to(cr, cx + 6.5, y + 13);
  cairo_line_to(cr, cx, y + 22);
  cairo_line_to(cr, cx - 6.5, y + 13);
  cairo_close_path(cr);
  SetLinear(cr, cx - 6, y + 3, cx + 6, y + 19, {{0, Hex(0xFFB3C7), 1}, {0.5, palette::CardRed, 1}, {1, Hex(0x8C1023), 1}});
  FillAndOutline(cr, 1.0);
  for (double px : {x + 6, x + w - 6}) Jewel(cr, px, y + h * 0.62, 2.2, Hex(0xFFFFFF));
}

void JackShield(cairo_t* cr, double cx, double cy) {
  const double w = 38, h = 46, x = cx - w / 2, y = cy - h / 2;
  // A sword behind the shield.
  cairo_move_to(cr, cx, y - 10);
  cairo_line_to(cr, cx, y + h + 8);
  // The sword is finished before the shield is laid down, so only its ends show, 10 units above
  // and 8 below.
  InkedBar(cr, Hex(0xD9DEE6), 3.0, 1.0);
  cairo_move_to(cr, cx - 10, y + h + 2);
  cairo_line_to(cr, cx + 10, y + h + 2);
  InkedBar(cr, palette::Gold, 3.0, 1.0);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_curve_to(cr, x + w, y + h * 0.6, cx + 6, y + h * 0.9, cx, y + h);
  cairo_curve_to(cr, cx - 6, y + h * 0.9, x, y + h * 0.6, x, y);
  cairo_close_path(cr);
  GoldFill(cr, x, y, w, h);
  FillAndOutline(cr, OutlineSmall);
  // The same outline drawn about 4 units further in leaves a gold border round the paper face.
  cairo_move_to(cr, x + 4, y + 4);
  cairo_line_to(cr, x + w - 4, y + 4);
  cairo_curve_to(cr, x + w - 4, y + h * 0.58, cx + 5, y + h * 0.84, cx, y + h - 5);
  cairo_curve_to(cr, cx - 5, y + h * 0.84, x + 4, y + h * 0.58, x + 4, y + 4);
  cairo_close_path(cr);
  SetColor(cr, palette::Paper);
  cairo_fill(cr);
  Pip(cr, Suit::Club, cx, cy - 2, 24);
}

// Three floppy points on a gold band, a bell at each tip.
void JesterHat(cairo_t* cr, double cx, double cy) {
  const double baseY = cy + 16;
  const Point leftTip{cx - 30, cy - 2}, midTip{cx + 3, cy - 28}, rightTip{cx + 30, cy - 2};
  // Draws one point of the hat: up from bx0 through c1 and c2 to the tip, then back through c3 and
  // c4 to bx1. The base is closed with a straight line, which the band hides later.
  auto lobe = [&](double bx0, double bx1, Point tip, Point c1, Point c2, Point c3, Point c4, Rgb color) {
    cairo_move_to(cr, bx0, baseY);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, tip.x, tip.y);
    cairo_curve_to(cr, c3.x, c3.y, c4.x, c4.y, bx1, baseY);
    cairo_close_path(cr);
    // The tip may lie on either side of bx0, hence the minimum and the absolute width. For the
    // left point the box starts at cx - 30 and is 8 + 16 = 24 wide.
    SetLit(cr, color, std::min(bx0, tip.x), tip.y - 8, std::abs(tip.x - bx0) + 16, baseY - tip.y + 8, 0.35);
    FillAndOutline(cr, OutlineSmall);
  };
  // The middle point comes first, so the two side points overlap its foot.
  lobe(cx - 9, cx + 9, midTip, {cx - 12, baseY - 22}, {cx - 6, cy - 24}, {cx + 10, cy - 18}, {cx + 10, baseY - 14},
       palette::Royal);
  lobe(cx - 22, cx - 4, leftTip, {cx - 26, baseY - 30}, {leftTip.x + 2, leftTip.y - 18}, {leftTip.x + 10, leftTip.y - 6},
       {cx - 6, baseY - 18}, palette::CardRed);
  // The left point mirrored about cx, with bx0 still the outer end of the base.
  lobe(cx + 22, cx + 4, rightTip, {cx + 26, baseY - 30}, {rightTip.x - 2, rightTip.y - 18},
       {rightTip.x - 10, rightTip.y - 6}, {cx + 6, baseY - 18}, Hex(0x2FA84F));
  RoundedRect(cr, cx - 23, baseY - 3, 46, 8, 3);
  GoldFill(cr, cx - 23, baseY - 3, 46, 8);
  FillAndOutline(cr, OutlineSmall);
  // Five diamonds, 8 units apart and 8 wide, so they touch at their corners. They form one path
  // and are filled together.
  for (double x = cx - 16; x <= cx + 16; x += 8) {
    cairo_move_to(cr, x, baseY - 3);
    cairo_line_to(cr, x + 4, baseY + 1);
    cairo_line_to(cr, x, baseY + 5);
    cairo_line_to(cr, x - 4, baseY + 1);
    cairo_close_path(cr);
  }
  SetColor(cr, palette::CardRed, 0.8);
  cairo_fill(cr);
  for (Point t : {leftTip, midTip, rightTip}) {
    cairo_arc(cr, t.x, t.y, 3.6, 0, 2 * M_PI);
    GoldFill(cr, t.x - 3, t.y - 3, 6, 6);
    FillAndOutline(cr, 1.0);
  }
}

void Star(cairo_t* cr, double cx, double cy, double r, Rgb color) {
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, alternating between the full radius and 0.45 of it. The first
    // angle points straight up because y grows downwards.
    double a = -M_PI / 2 + i * M_PI / 5;
    double rr = i % 2 == 0 ? r : r * 0.45;
    if (i == 0) cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    else cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
  }
  cairo_close_path(cr);
  SetLit(cr, color, cx - r, cy - r, 2 * r, 2 * r, 0.4);
  FillAndOutline(cr, r > 8 ? OutlineSmall : 1.0);
}

void AceOfSpades(cairo_t* cr) {
  CornerIndex(cr, "A", Suit::Spade);
  cairo_arc(cr, MidX, MidY, 36, 0, 2 * M_PI);
  SetColor(cr, palette::Gold, 0.9);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_arc(cr, MidX, MidY, 32, 0, 2 * M_PI);
  SetColor(cr, palette::CardBlack, 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A sign of 54 reaches 27 units up and down from the centre, so it stands inside the inner ring
  // of radius 32.
  Pip(cr, Suit::Spade, MidX, MidY, 54);
}

void KingOfHearts(cairo_t* cr) {
  CornerIndex(cr, "K", Suit::Heart);
  // The panel has to come before the crown, letter and sign, which are stacked on it from top to
  // bottom at y 54, 86 and 118.
  CourtPanel(cr, Hex(0xB31E32));
  KingCrown(cr, MidX, MidY - 24);
  Letters(cr, "K", {"Noto Serif", 30, true}, MidX, MidY + 8, palette::Gold);
  Pip(cr, Suit::Heart, MidX, MidY + 40, 24);
}

void QueenOfDiamonds(cairo_t* cr) {
  CornerIndex(cr, "Q", Suit::Diamond);
  CourtPanel(cr, palette::Violet);
  QueenTiara(cr, MidX, MidY - 26);
  Letters(cr, "Q", {"Noto Serif", 30, true}, MidX, MidY + 8, palette::Gold);
  Pip(cr, Suit::Diamond, MidX, MidY + 40, 26);
}

void JackOfClubs(cairo_t* cr) {
  CornerIndex(cr, "J", Suit::Club);
  CourtPanel(cr, palette::Royal);
  // The shield's centre is raised by 4 units. The sword's end then reaches y 105 and leaves room
  // for the letter at y 123.
  JackShield(cr, MidX, MidY - 4);
  Letters(cr, "J", {"Noto Serif", 22, true}, MidX, CardY + CardH - 27, palette::Gold);
}

void Joker(cairo_t* cr) {
  const TextStyle small{"Noto Sans", 11, true};
  const char* letters[] = {"J", "O", "K", "E", "R"};
  const Rgb colors[] = {palette::CardRed, palette::Royal, Hex(0x2FA84F), palette::Violet, palette::CardRed};
  for (int turn = 0; turn < 2; ++turn) {
    for (int i = 0; i < 5; ++i) Letters(cr, letters[i], small, CardX + 11, CardY + 14 + i * 12, colors[i], turn == 1);
    // Star takes no turn flag, so the second place is worked out here: (37, 86) becomes (123, 70).
    double sx = turn ? 2 * MidX - (CardX + 11) : CardX + 11, sy = turn ? 2 * MidY - (CardY + 80) : CardY + 80;
    Star(cr, sx, sy, 6, palette::Gold);
  }
  RoundedRect(cr, CardX + 24, CardY + 10, CardW - 48, CardH - 20, 5);
  SetRadial(cr, MidX - 10, MidY - 20, 4, 80, {{0, Hex(0xFFF6C2), 1}, {1, Hex(0xFFD86B), 1}});
  cairo_fill_preserve(cr);
  Outline(cr, OutlineSmall);
  Star(cr, MidX - 18, MidY - 46, 5, palette::CardRed);
  Star(cr, MidX + 20, MidY - 40, 4, palette::Royal);
  JesterHat(cr, MidX, MidY - 12);
  Star(cr, MidX, MidY + 24, 14, palette::Gold);
  Letters(cr, "JOKER", {"Noto Sans", 13, true}, MidX, MidY + 50, palette::CardBlack);
}

void SevenOfHearts(cairo_t* cr) {
  CornerIndex(cr, "7", Suit::Heart);
  const double left = MidX - 20, right = MidX + 20, size = 19;
  // The rows lie at y 36, 78 and 120, and only the lowest is turned upside down. They hold six
  // signs, and the seventh stands between the upper two rows at y 57.
  const double rows[] = {CardY + 30, MidY, CardY + CardH - 30};
  for (int r = 0; r < 3; ++r) {
    bool flipped = r == 2;
    Pip(cr, Suit::Heart, left, rows[r], size, flipped);
    Pip(cr, Suit::Heart, right, rows[r], size, flipped);
  }
  Pip(cr, Suit::Heart, MidX, (rows[0] + rows[1]) / 2, size);
}

// Draws one cell at (x, 0) of the sheet: felt is already there; card and art go on top.
void DrawCard(Canvas& sheet, int index, bool face, const std::function<void(cairo_t*)>& art) {
  cairo_t* cr = sheet.Cr();
  cairo_save(cr);
  // The clip keeps the shadow out of the neighbouring cells. It also sets the size of the shadow's
  // mask, which would otherwise span the whole sheet.
  cairo_rectangle(cr, index * Cell, 0, Cell, Cell);
  cairo_clip(cr);
  cairo_translate(cr, index * Cell, 0);
  CardBlank(cr, face);
  // This inner clip holds for the art alone. It is lifted before the outline, whose outer half
  // would be cut away otherwise.
  cairo_save(cr);
  CardShape(cr);
  cairo_clip(cr);
  art(cr);
  cairo_restore(cr);
  CardOutline(cr);
  cairo_restore(cr);
}

// The back: a dark red lattice inside a paper border, a gold medallion in the middle.
void CardBack(cairo_t* cr) {
  const double inset = 7, x = CardX + inset, y = CardY + inset, w = CardW - 2 * inset, h = CardH - 2 * inset;
  RoundedRect(cr, x, y, w, h, 4);
  SetLit(cr, palette::BackRed, x, y, w, h, 0.3);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // The same lines are stroked twice, wide and dark and then thin and light, which gives each
  // light line a dark edge. The stroke consumes the path, so each pass builds it again.
  for (int pass = 0; pass < 2; ++pass) {
    for (double k = -h; k < w + h; k += 10) {
      cairo_move_to(cr, x + k, y);
      cairo_line_to(cr, x + k + h, y + h);
      cairo_move_to(cr, x + k, y + h);
      cairo_line_to(cr, x + k + h, y);
    }
    SetColor(cr, pass == 0 ? Darken(palette::BackRed, 0.45) : Hex(0xE8808A), pass == 0 ? 0.6 : 0.55);
    cairo_set_line_width(cr, pass == 0 ? 2.6 : 1.0);
    cairo_stroke(cr);
  }
  for (double k = 0; k < w + h; k += 10) {
    for (double j = 0; j < h + 10; j += 10) {
      // The dots sit on crossings of the lattice: lines pass where dx - dy or dx + dy is a
      // multiple of 10, and the first dot at (5, 5) gives 0 and 10. This relies on the height of
      // 130 being a multiple of 10 too.
      cairo_arc(cr, x + 5 + k, y + 5 + j, 0.9, 0, 2 * M_PI);
      cairo_close_path(cr);
    }
  }
  SetColor(cr, Hex(0xFFD4D8), 0.5);
  cairo_fill(cr);
  cairo_restore(cr);
  RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, 3);
  SetColor(cr, palette::Gold, 0.85);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, x, y, w, h, 4);
  Outline(cr, 1.0);
  // Medallion.
  cairo_save(cr);
  cairo_translate(cr, MidX, MidY);
  // Stretches the circle to an ellipse 19 wide and 23.75 high from its centre. The matrix is
  // restored before the outline is stroked, or the line would be thicker at the top and bottom.
  cairo_scale(cr, 1.0, 1.25);
  cairo_arc(cr, 0, 0, 19, 0, 2 * M_PI);
  cairo_restore(cr);
  GoldFill(cr, MidX - 19, MidY - 24, 38, 48);
  FillAndOutline(cr, OutlineSmall);
  cairo_save(cr);
  cairo_translate(cr, MidX, MidY);
  cairo_scale(cr, 1.0, 1.25);
  cairo_arc(cr, 0, 0, 14.5, 0, 2 * M_PI);
  cairo_restore(cr);
  SetLit(cr, palette::BackRed, MidX - 15, MidY - 18, 30, 36, 0.35);
  FillAndOutline(cr, 1.0);
  // A four-pointed gold star, like a compass rose.
  for (int i = 0; i < 8; ++i) {
    double a = -M_PI / 2 + i * M_PI / 4;
    double r = i % 2 == 0 ? 12.5 : 4.0;
    // Eight corners 45 degrees apart alternate between 12.5 and 4. The stretch by 1.2 puts the
    // upper and lower points 15 from the centre, inside the red ellipse that reaches 18.
    double px = MidX + std::cos(a) * r, py = MidY + std::sin(a) * r * 1.2;
    if (i == 0) cairo_move_to(cr, px, py);
    else cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
  GoldFill(cr, MidX - 12, MidY - 15, 24, 30);
  FillAndOutline(cr, 1.0);
  cairo_arc(cr, MidX, MidY, 2.2, 0, 2 * M_PI);
  SetColor(cr, palette::Paper);
  FillAndOutline(cr, 0.8);
}

// The position in this table is both the face number taken by CardArt and the cell in
// trumpset.png, so reordering it changes both.
void (*const FaceArts[6])(cairo_t*) = {AceOfSpades, KingOfHearts, QueenOfDiamonds,
                                        JackOfClubs, Joker,        SevenOfHearts};

}  // namespace

void CardArt(cairo_t* cr, int face) {
  // The range check guards the table lookup below, so a negative or too large number gives the
  // back instead of reading past the array.
  const bool up = face >= 0 && face < 6;
  cairo_save(cr);
  cairo_translate(cr, -MidX, -MidY);
  CardBlank(cr, up);
  // The same order as in DrawCard: blank, art inside the card's clip, outline outside it. There is
  // no cell clip here, so the shadow is bounded only by the clip of the caller's context.
  cairo_save(cr);
  CardShape(cr);
  cairo_clip(cr);
  if (up) FaceArts[face](cr);
  else CardBack(cr);
  cairo_restore(cr);
  CardOutline(cr);
  cairo_restore(cr);
}

bool WriteCardArt(const std::string& mediaDir) {
  // The felt must be painted before the cards, as it overwrites every pixel of the canvas.
  Canvas faces(6 * Cell, Cell, true);
  PaintFelt(faces);
  for (int v = 0; v < 6; ++v) DrawCard(faces, v, true, FaceArts[v]);
  bool ok = faces.WritePng(mediaDir + "/trumpset.png");

  Canvas back(Cell, Cell, true);
  PaintFelt(back);
  DrawCard(back, 0, false, CardBack);
  // The write stands before ok in the condition, so the back is still written when the faces
  // failed, and a failure of either gives false.
  ok = back.WritePng(mediaDir + "/trumpback.png") && ok;
  return ok;
}

}  // namespace media_gen
