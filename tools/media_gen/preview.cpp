// Preview screens: the pictures composed the way the games draw them, texts included.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/media_gen/art_kit.h"
#include "tools/media_gen/art_sets.h"
#include "tools/media_gen/preview_kit.h"

namespace media_gen {
namespace {

struct LanderImages {
  Image back, base, ship;
};

enum Screen { Playing, GameOver, GameClear, Title };

// Positions are in pixels of a 320 x 480 screen and are anchor points, not corners: the ship's
// frame starts 16 px left of and above its point, the pad picture 64 px left.
struct Scene {
  float padX, shipX, shipY, velocityY;
  bool left, right, up;
  Screen screen;
  double ripplePhase;
};

// Paints one screen back to front at the current origin. The tints use cairo_paint, which fills
// the whole clip, so the caller must translate and clip to the panel first.
void DrawLander(cairo_t* cr, const LanderImages& img, const Scene& s) {
  // The undersea game shifts each background row sideways by up to 2 px.
  for (int y = 0; y < 480; ++y) {
    // One wave spans about 52 rows. The cast drops the fraction, so 1.9 becomes 1 and -1.9 becomes
    // -1.
    int dx = static_cast<int>(2.0 * std::sin(y * 0.12 + s.ripplePhase));
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, 320, 1);
    cairo_clip(cr);
    cairo_set_source_surface(cr, img.back.surface, dx, 0);
    cairo_paint(cr);
    // A cairo clip can only shrink; without this restore the next row would be clipped away.
    cairo_restore(cr);
  }
  cairo_set_source_surface(cr, img.base.surface, s.padX - 64.0, 430.0);
  cairo_paint(cr);
  // Whole pixels keep the sprite sharp: 423.5 is drawn at 423. The label below uses the unrounded
  // position.
  int ix = static_cast<int>(s.shipX), iy = static_cast<int>(s.shipY);
  DrawPart(cr, img.ship, ix - 16, iy - 16, 0, 0, 32, 32);
  if (s.screen == Playing) {
    // A jet sits opposite to the movement: going left lights the one on the ship's right edge, ix
    // + 16. In the next line ix - 48 puts a 32 px cell against the left edge, ix - 16.
    if (s.left) DrawPart(cr, img.ship, ix + 16, iy - 16, 0, 96, 32, 32);
    if (s.right) DrawPart(cr, img.ship, ix - 48, iy - 16, 0, 64, 32, 32);
    if (s.up) DrawPart(cr, img.ship, ix - 16, iy + 16, 0, 32, 32, 32);
  }
  char label[64];
  std::snprintf(label, sizeof label, "%+.1f", static_cast<double>(s.velocityY));
  Text(cr, label, "Sans Bold 16px", s.shipX + 16, s.shipY - 8, s.velocityY > 5.0f ? 0xFFFF0000 : 0xFF0000FF);
  if (s.screen == GameOver) {
    cairo_set_source_rgba(cr, 1, 0, 0, 0.2);
    cairo_paint(cr);
    Text(cr, "GAMEOVER", "Sans Bold 48px", 12, 200, 0xFFFF0000);
  }
  if (s.screen == GameClear) Text(cr, "GAMECLEAR", "Sans Bold 48px", -4, 200, 0xFF00AAAA);
  if (s.screen == Title) {
    cairo_set_source_rgba(cr, 0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0, 0x88 / 255.0);
    cairo_paint(cr);
    Text(cr, "海底着陸ゲーム", "Sans Bold 48px", 2, 122, 0xFFBB4444, 320, true);
    Text(cr, "海底着陸ゲーム", "Sans Bold 48px", 0, 120, 0xFF00FFBB, 320, true);
    Text(cr, "←→・・・左右移動\n↑・・・減速\nSpace・・・ゲームスタート", "Sans Bold 16px", 60, 260, 0xFFFFFFFF, 180);
  }
}

// Draws five scenes side by side, then cuts the single views out of that strip. Missing pictures
// end it before anything is written.
bool LanderPreviews(const std::string& mediaDir, const std::string& outDir) {
  LanderImages img{Image(mediaDir + "/landerback.png"), Image(mediaDir + "/landerbase.png"),
                   Image(mediaDir + "/landership.png")};
  if (!img.back.Ok() || !img.base.Ok() || !img.ship.Ok()) {
    std::fprintf(stderr, "media_gen: lander pictures missing in %s\n", mediaDir.c_str());
    return false;
  }
  // The label crops further down count on this order: they cut from scenes 1 and 3 by fixed
  // offsets, 330 and 990.
  const Scene scenes[] = {
      {200, 160, 0, 0, false, false, false, Title, 0},
      {90, 150, 150, 2.7f, true, false, true, Playing, 1},
      {230, 200, 300, 6.3f, false, true, true, Playing, 2},
      {120, 130, 423.5f, 3.6f, false, false, false, GameClear, 3},
      {40, 250, 425.7f, 19.35f, false, false, false, GameOver, 4},
  };
  const int n = static_cast<int>(std::size(scenes));
  // Each panel is 320 wide with a 10 px gap, and the last gap is dropped: 5 * 330 - 10 = 1640.
  Canvas strip(n * 330 - 10, 480, true);
  cairo_set_source_rgb(strip.Cr(), 0.2, 0.2, 0.2);
  cairo_paint(strip.Cr());
  for (int i = 0; i < n; ++i) {
    cairo_save(strip.Cr());
    cairo_translate(strip.Cr(), i * 330, 0);
    cairo_rectangle(strip.Cr(), 0, 0, 320, 480);
    cairo_clip(strip.Cr());
    DrawLander(strip.Cr(), img, scenes[i]);
    cairo_restore(strip.Cr());
  }
  bool ok = Save(strip, outDir + "/preview_lander.png");
  for (int i = 0; i < n; ++i) {
    // The call stands before && ok, so a failed save doesn't stop the later ones.
    ok = SaveZoom(strip.Surface(), i * 330, 0, 320, 480, 1, outDir + "/preview_lander_" + std::to_string(i) + ".png") && ok;
  }
  ok = SaveZoom(img.back.surface, 0, 380, 320, 100, 3, outDir + "/preview_seabed.png") && ok;
  ok = SaveZoom(strip.Surface(), 330 + 60, 100, 200, 120, 3, outDir + "/preview_label_mid.png") && ok;
  ok = SaveZoom(strip.Surface(), 990 + 60, 370, 200, 110, 3, outDir + "/preview_label_low.png") && ok;

  // The ship with every jet, enlarged, to check that the frames meet.
  Canvas small(112, 80, true);
  cairo_set_source_rgb(small.Cr(), 0.06, 0.23, 0.35);
  cairo_paint(small.Cr());
  // Leaves room for the side jets: they reach from 56 - 48 = 8 to 56 + 48 = 104 in a width of 112.
  int ix = 56, iy = 24;
  DrawPart(small.Cr(), img.ship, ix - 16, iy - 16, 0, 0, 32, 32);
  DrawPart(small.Cr(), img.ship, ix + 16, iy - 16, 0, 96, 32, 32);
  DrawPart(small.Cr(), img.ship, ix - 48, iy - 16, 0, 64, 32, 32);
  DrawPart(small.Cr(), img.ship, ix - 16, iy + 16, 0, 32, 32, 32);
  Canvas zoom(112 * 6, 80 * 6, true);
  cairo_scale(zoom.Cr(), 6, 6);
  cairo_set_source_surface(zoom.Cr(), small.Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(zoom.Cr()), CAIRO_FILTER_NEAREST);
  cairo_paint(zoom.Cr());
  ok = Save(zoom, outDir + "/preview_ship.png") && ok;

  // The pad with a landed ship, enlarged, over the real background.
  Canvas padView(160, 70, true);
  cairo_set_source_surface(padView.Cr(), img.back.surface, -80, -410);
  cairo_paint(padView.Cr());
  // The view starts at (80, 410), so the pad lies at (96, 430) on the screen, which is padX 160.
  // The ship's frame at 64 comes to 144, centred on the same 160.
  cairo_set_source_surface(padView.Cr(), img.base.surface, 16, 20);
  cairo_paint(padView.Cr());
  // Ship landed at y 423 (frame top 407 on screen, 410 is the view's top).
  DrawPart(padView.Cr(), img.ship, 64, 407 - 410, 0, 0, 32, 32);
  Canvas padZoom(160 * 4, 70 * 4, true);
  cairo_scale(padZoom.Cr(), 4, 4);
  cairo_set_source_surface(padZoom.Cr(), padView.Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(padZoom.Cr()), CAIRO_FILTER_NEAREST);
  cairo_paint(padZoom.Cr());
  ok = Save(padZoom, outDir + "/preview_pad.png") && ok;
  return ok;
}

// Shows one deal three times: all cards down, five of them up, all up. The deal holds each of the
// six face numbers twice, as pairs.
bool CardPreviews(const std::string& mediaDir, const std::string& outDir) {
  Image faces(mediaDir + "/trumpset.png"), back(mediaDir + "/trumpback.png");
  if (!faces.Ok() || !back.Ok()) {
    std::fprintf(stderr, "media_gen: card pictures missing in %s\n", mediaDir.c_str());
    return false;
  }
  const int deal[12] = {3, 0, 5, 1, 2, 4, 1, 3, 0, 5, 4, 2};
  const bool halfUp[12] = {true, false, false, true, false, true, false, false, true, false, true, false};
  Canvas strip(3 * 650 - 10, 480, true);
  cairo_t* cr = strip.Cr();
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_paint(cr);
  for (int panel = 0; panel < 3; ++panel) {
    for (int i = 0; i < 12; ++i) {
      // Four columns and three rows: card 6 is in column 2, row 1, at (320, 160) within its panel.
      double x = panel * 650 + (i % 4) * 160, y = (i / 4) * 160;
      bool up = panel == 2 || (panel == 1 && halfUp[i]);
      if (up) DrawPart(cr, faces, x, y, deal[i] * 160, 0, 160, 160);
      else DrawPart(cr, back, x, y, 0, 0, 160, 160);
    }
  }
  bool ok = Save(strip, outDir + "/preview_cards.png");
  ok = SaveZoom(strip.Surface(), 0, 0, 640, 480, 1, outDir + "/preview_table_down.png") && ok;
  ok = SaveZoom(strip.Surface(), 650, 0, 640, 480, 1, outDir + "/preview_table_half.png") && ok;
  ok = SaveZoom(strip.Surface(), 1300, 0, 640, 480, 1, outDir + "/preview_table_up.png") && ok;
  // Centred on (160, 160), where four cards meet, to show how their edges join.
  ok = SaveZoom(strip.Surface(), 110, 120, 100, 80, 5, outDir + "/preview_felt_seam.png") && ok;
  ok = SaveZoom(faces.surface, 0, 0, 480, 160, 2, outDir + "/preview_faces_a.png") && ok;
  ok = SaveZoom(faces.surface, 480, 0, 480, 160, 2, outDir + "/preview_faces_b.png") && ok;
  ok = SaveZoom(back.surface, 0, 0, 160, 160, 3, outDir + "/preview_back.png") && ok;
  return ok;
}

}  // namespace

// Runs all three sets even if one fails, and returns false if any did.
bool WritePreviews(const std::string& mediaDir, const std::string& outDir) {
  bool ok = LanderPreviews(mediaDir, outDir);
  ok = CardPreviews(mediaDir, outDir) && ok;
  ok = SpaceshipPreviews(mediaDir, outDir) && ok;
  return ok;
}

}  // namespace media_gen
