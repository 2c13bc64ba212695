#include <cmath>
#include <cstdio>

#include "spaceshipgame/battle.h"
#include "spaceshipgame/view.h"

namespace spaceship {

namespace {

constexpr platform::Argb ShieldColors[ShieldStages] = {0xAA007700, 0xAA00AA00, 0xAADDFFDD};
// Half an enemy's sprite: an enemy that far off the screen is not drawn.
constexpr float EnemyHalfSize = 16.0f;
constexpr float EnemyDrawnRight = static_cast<float>(ClientWidth) + EnemyHalfSize;
constexpr float EnemyDrawnBottom = static_cast<float>(ClientHeight) + EnemyHalfSize;

// A sprite turned about (x, y): kept turned where there is a store for it, else turned for this draw.
void DrawTurned(platform::TurnedSprites* turns, platform::Graphics& graphics, const platform::Bitmap& image,
                const platform::Rect& source, int left, int top, float x, float y, float angle) {
  if (turns) {
    turns->Draw(graphics, image, source, left, top, platform::PointF{x, y}, angle);
  } else {
    platform::TurnedSprites::DrawOnce(graphics, image, source, left, top, platform::PointF{x, y}, angle);
  }
}

void DrawEnemy(const BattleView& view, platform::TurnedSprites* turns, platform::Graphics& graphics, const Enemy& enemy) {
  if (!(enemy.x > -EnemyHalfSize && enemy.x < EnemyDrawnRight && enemy.y > -EnemyHalfSize && enemy.y < EnemyDrawnBottom)) {
    return;
  }
  const int left = static_cast<int>(static_cast<double>(enemy.x) - 16.0);
  const int top = static_cast<int>(static_cast<double>(enemy.y) - 16.0);
  DrawTurned(turns, graphics, view.enemies, platform::Rect{enemy.kind * 32, 0, 32, 32}, left, top, enemy.x, enemy.y,
             enemy.angle);
}

// A shot's disc, 6 pixels across, with a pixel's margin around it.
constexpr int ShotDiscSide = 8;

platform::Bitmap MakeShotDisc(platform::Argb color) {
  platform::Bitmap disc = platform::Bitmap::Create(ShotDiscSide, ShotDiscSide);
  platform::Graphics graphics = platform::Graphics::FromImage(disc);
  graphics.FillEllipse(platform::SolidBrush(color), 1.0f, 1.0f, 6.0f, 6.0f);
  return disc;
}

// Each shot's disc on the whole pixels nearest to it, from the kept discs where they are given.
void DrawShots(const std::array<Shot, ShotSlots>& table, const std::array<bool, ShotSlots>& shown,
               ShotDiscs* discs, platform::Graphics& graphics) {
  for (int s = 0; s < ShotSlots; ++s) {
    if (!shown[s]) continue;
    const Shot& shot = table[s];
    constexpr float Far = 1e6f;  // no pixel of it on the screen
    if (!(std::fabs(shot.x) < Far && std::fabs(shot.y) < Far)) continue;
    platform::Bitmap made;
    const platform::Bitmap* disc = discs ? &discs->Of(shot.color) : &(made = MakeShotDisc(shot.color));
    graphics.BlendImage(*disc, platform::Rect{0, 0, ShotDiscSide, ShotDiscSide},
                        static_cast<int>(std::lround(shot.x - 3.0f)) - 1, static_cast<int>(std::lround(shot.y - 3.0f)) - 1);
  }
}

void DrawShieldBar(const ShipArea& area, platform::Graphics& graphics) {
  const platform::Path bar = PathOf(area.shieldRegion);
  const platform::SolidBrush fill(ShieldColors[ShieldStageOf(area.chargeCount)]);
  graphics.FillPath(fill, bar);
  const platform::Pen rim(0x44FFFFFF, 6.0f);
  graphics.DrawPath(rim, bar);
}

// A sprite of weapons.png turned by the angle about the anchor, the anchor at (20, 16) in it.
void DrawTurnedPart(const BattleView& view, platform::TurnedSprites* turns, platform::Graphics& graphics, float x,
                    float y, float angle, std::int32_t row) {
  DrawTurned(turns, graphics, view.weapons, platform::Rect{0, row * PartHeight, PartWidth, PartHeight},
             static_cast<int>(x) - PartAnchorX, static_cast<int>(y) - PartAnchorY, x, y, angle);
}

// A destroyed area's wreck marks: a black disc at its outline's centre and a dark veil over it.
void DrawWreck(const ShipArea& area, const platform::Path& outline, platform::Graphics& graphics) {
  if (area.hitPoints >= 1) return;
  const platform::SolidBrush disc(0xFF000000);
  // smokeOrigin is the corner of the disc's box, so the disc's centre lies 12 further right and
  // down.
  graphics.FillEllipse(disc, area.smokeOrigin.x, area.smokeOrigin.y, 24.0f, 24.0f);
  const platform::SolidBrush veil(0x22000000);
  graphics.FillPath(veil, outline);
}

void DrawArea(const ShipData& ship, const BattleFrameMarks& marks, const BattleView& view,
              platform::TurnedSprites* turns, int a, platform::Graphics& graphics) {
  const ShipArea& area = ship.ShipAreas[a];
  if (marks.shieldShown[a]) DrawShieldBar(area, graphics);
  switch (marks.areaSprite[a]) {
    case AreaSprite::Part:
      DrawTurnedPart(view, turns, graphics, area.partX, area.partY, area.aimAngle, area.partKind);
      break;
    case AreaSprite::Missile:
      DrawTurnedPart(view, turns, graphics, area.missileX, area.missileY, area.missileAngle, Missile);
      break;
    case AreaSprite::None:
      break;
  }
  DrawWreck(area, view.areaPaths[a], graphics);
}

void DrawDots(const shell::Particle* particles, const bool* shown, int count, platform::SolidBrush& brush,
              platform::Graphics& graphics) {
  for (int i = 0; i < count; ++i) {
    if (shown[i]) DrawParticleDot(graphics, brush, particles[i]);
  }
}

}  // namespace

const platform::Bitmap& ShotDiscs::Of(platform::Argb color) {
  for (const auto& [known, disc] : discs) {
    if (known == color) return disc;
  }
  // The battle's shots come in three colours; a fourth would start the set again.
  constexpr std::size_t MostColors = 4;
  if (discs.size() >= MostColors) discs.clear();
  discs.emplace_back(color, MakeShotDisc(color));
  return discs.back().second;
}

std::string DistanceText(float distance) {
  constexpr const char* Unit = "宇宙キロ";
  // The counter is a whole number of frames: written digit by digit as the format would, every
  // frame, without formatting a float.
  if (distance >= 0.0f && distance < 1e12f && distance == std::floor(distance)) {
    auto frames = static_cast<long long>(distance);
    std::string text(12, '0');
    for (int digit = 11; digit >= 0 && frames > 0; digit--, frames /= 10) {
      text[static_cast<std::size_t>(digit)] = static_cast<char>('0' + frames % 10);
    }
    return text + Unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%012.0f%s", static_cast<double>(distance), Unit);
  return text;
}

void DrawBackdrop(const BattleView& view, platform::Graphics& graphics) {
  graphics.DrawImage(view.background, 0, 0);
  DrawShipBody(view, graphics);
}

void DrawShipBody(const BattleView& view, platform::Graphics& graphics) {
  graphics.DrawImage(view.shipBody, ShipBodyOffset.x, ShipBodyOffset.y);
}

void DrawFlyers(const ShipData& ship, const BattleState& battle, const BattleView& view, platform::Graphics& graphics,
                platform::TurnedSprites* turns, ShotDiscs* discs) {
  const BattleFrameMarks& marks = battle.marks;
  for (int k = 0; k < EnemySlots; ++k) {
    if (marks.enemyShown[k]) DrawEnemy(view, turns, graphics, battle.Enemies[k]);
  }
  DrawShots(battle.EnemyShots, marks.enemyShotShown, discs, graphics);
  for (int a = 0; a < AreaCount; ++a) DrawArea(ship, marks, view, turns, a, graphics);
  DrawShots(battle.ShipShots, marks.shipShotShown, discs, graphics);
}

void DrawDistanceCounter(const BattleState& battle, const BattleView& view, platform::GlyphText* glyphs,
                         platform::Graphics& graphics) {
  const platform::SolidBrush red(0xFFFF0000);
  const std::string text = DistanceText(battle.Distance);
  if (glyphs) {
    glyphs->Draw(graphics, text, platform::PointF{2.0f, 2.0f}, red);
    return;
  }
  graphics.DrawString(text, view.labelFont, platform::RectF{2.0f, 2.0f, 0.0f, 0.0f}, nullptr, red);
}

void DrawParticles(const BattleState& battle, platform::Graphics& graphics) {
  // One brush; every particle sets its colour before it is drawn.
  platform::SolidBrush brush(0xFF000000);
  const BattleFrameMarks& marks = battle.marks;
  DrawDots(battle.Explosions.data(), marks.explosionShown.data(), ExplosionSlots, brush, graphics);
  // Smoke is drawn second, so it lies over the explosions.
  DrawDots(battle.SmokePuffs.data(), marks.puffShown.data(), SmokeSlots, brush, graphics);
}

std::vector<platform::Rect> BattleDraw(const ShipData& ship, const BattleState& battle, const BattleView& view,
                                       platform::Graphics& graphics, BattleCanvas* canvas) {
  if (canvas) {
    // The backdrop is the background's own pixels with the body blended over them again, not a
    // kept copy of the body's square.
    canvas->sprites.Begin(graphics, view.background, view.shipBody, ShipBodyOffset.x, ShipBodyOffset.y);
  } else {
    DrawBackdrop(view, graphics);
  }
  DrawFlyers(ship, battle, view, graphics, canvas ? &canvas->turns : nullptr, canvas ? &canvas->shotDiscs : nullptr);
  DrawDistanceCounter(battle, view, canvas && canvas->distanceText ? &*canvas->distanceText : nullptr, graphics);
  DrawParticles(battle, graphics);
  if (!canvas) return {};
  return canvas->sprites.End(graphics);
}

}  // namespace spaceship
