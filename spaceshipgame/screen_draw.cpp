// The draws of the still screens, and the battle's sounds.

#include "spaceshipgame/game_data.h"
#include "spaceshipgame/view.h"

namespace spaceship {

namespace {

constexpr platform::Argb PanelColor = 0xAA000000;
constexpr platform::Argb OutlineColor = 0xFFFFFF00;
constexpr float OutlineWidth = 1.5f;
constexpr platform::Argb TitleColor = 0xFFFFFFFF;
constexpr platform::Argb HighlightColor = 0x66FFFF00;
constexpr platform::Argb LaunchColor = 0xFFFFFF00;
constexpr int PanelWidth = 600;
constexpr int PanelHeight = 400;

constexpr platform::Argb GameOverVeil = 0xAAFF0000;
constexpr platform::Argb EndTextColor = 0xFFFFFF00;
constexpr platform::RectF EndTextLayout{0.0f, 260.0f, 800.0f, 120.0f};

const char* const TitleText = "スターフリゲート工場";
const char* const GameOverText = "船の機関部が破壊されました。\nGAMEOVER";
const char* const MissionClearText = "ミッションクリアです。\nこの宙域の敵をすべて殲滅しました。";

// The kind picks the row of the sheet: Missile (2) is cut from y 64. NoPart would give a negative
// row, so callers must pass a real kind.
void DrawPartSprite(const SpaceshipView& view, platform::Graphics& graphics, std::int32_t kind, int left, int top) {
  graphics.DrawImagePointRect(Image(view, WeaponsImage), left, top, 0, PartHeight * kind, PartWidth, PartHeight);
}

}  // namespace

const platform::Bitmap& Image(const SpaceshipView& view, SpaceshipImage image) { return *view.images[image]; }

BattleView BattleViewOf(const SpaceshipView& view) {
  return BattleView{Image(view, BackImage),    Image(view, BodyImage), Image(view, WeaponsImage),
                    Image(view, EnemiesImage), *view.LabelFont,        view.paths.areas};
}

// Paints back to front, each step over the ones before: background, panel, ship, palette, placed
// parts, dragged part, launch button. It only reads the rules; the paths come from the view.
void DrawShipyard(const SpaceshipGame& rules, const SpaceshipView& view, platform::Graphics& graphics) {
  const ShipData& ship = rules.ship;
  const PixelPoint& panel = ship.PanelOrigin;
  graphics.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
  graphics.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  graphics.DrawImage(Image(view, BackImage), 0, 0);
  platform::SolidBrush brush(PanelColor);
  graphics.FillRectangle(brush, panel.x, panel.y, PanelWidth, PanelHeight);
  const platform::Pen pen(OutlineColor, OutlineWidth);
  graphics.DrawRectangle(pen, panel.x, panel.y, PanelWidth, PanelHeight);
  graphics.DrawImage(Image(view, BodyImage), ShipBodyOffset.x, ShipBodyOffset.y);
  brush.SetColor(TitleColor);
  const platform::RectF titleAt{static_cast<float>(panel.x + 8), static_cast<float>(panel.y + 8), 0.0f, 0.0f};
  graphics.DrawString(TitleText, *view.LabelFont, titleAt, nullptr, brush);
  for (int i = 0; i < PaletteCellCount; ++i) {
    graphics.DrawPath(pen, view.paths.paletteCells[i]);
    // Cell i offers kind i, so the index is also the sprite row. The tops lie 65, 141 and 217
    // pixels below the panel's.
    DrawPartSprite(view, graphics, i, panel.x + 11, panel.y + 65 + 76 * i);
  }
  for (const ShipArea& area : ship.ShipAreas) {
    if (area.partKind == NoPart) continue;
    // The stored position is the anchor, so the frame's corner lies 20 left and 16 up: a part at
    // (300.7, 250) is drawn from (280, 234).
    DrawPartSprite(view, graphics, area.partKind, static_cast<int>(area.partX) - PartAnchorX,
                   static_cast<int>(area.partY) - PartAnchorY);
  }
  const ShipyardDrag& drag = rules.drag;
  if (drag.dragging == 1) {
    // -1 means no area and must not reach the index. The highlight is filled before the sprite so
    // that the part stays visible on top of it.
    if (drag.hoveredArea >= 0) {
      brush.SetColor(HighlightColor);
      graphics.FillPath(brush, view.paths.areas[drag.hoveredArea]);
    }
    DrawPartSprite(view, graphics, drag.selectedPart, drag.dragX - PartAnchorX, drag.dragY - PartAnchorY);
  }
  brush.SetColor(LaunchColor);
  // Filled last, so it also covers a part dragged over it.
  graphics.FillPath(brush, view.paths.launchButton);
}

// Any screen other than GameOver gets the mission-clear text. The brush is the caller's and comes
// back set to the text colour.
void DrawEndScreen(std::int32_t screen, const SpaceshipView& view, platform::Graphics& graphics,
                   platform::SolidBrush& brush, const platform::StringFormat& format) {
  const bool over = screen == GameOver;
  graphics.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  graphics.DrawImage(Image(view, BackImage), 0, 0);
  graphics.DrawImage(Image(view, BodyImage), ShipBodyOffset.x, ShipBodyOffset.y);
  // On mission clear the veil takes whatever colour the brush arrives with, so the caller must set
  // it beforehand. For GameOver the incoming colour is replaced.
  if (over) brush.SetColor(GameOverVeil);
  graphics.FillRectangle(brush, 0, 0, ClientWidth, ClientHeight);
  brush.SetColor(EndTextColor);
  graphics.DrawString(over ? GameOverText : MissionClearText, *view.MessageFont, EndTextLayout, &format, brush);
}

void PlayBattleSounds(SpaceshipView& view, const BattleFrameMarks& marks) {
  // The order must follow BattleSound, since s indexes both this table and the requests: request
  // 2, Clash, picks ClashSound.
  constexpr SpaceshipSound Slots[BattleSoundCount] = {BomSound, FireSound, ClashSound, PowerSound};  // by BattleSound
  for (int s = 0; s < BattleSoundCount; ++s) {
    if (marks.soundRequests[s] == 0) continue;
    // Once is enough: each request would start the same sound again from its beginning.
    const std::int32_t slot = view.soundIndex[Slots[s]];
    // Rewound before playing, so a sound still running from an earlier frame starts afresh. The
    // requests are not cleared here; a second call with the same marks would restart the sounds.
    SoundBankStopRewind(view.sounds, slot);
    SoundBankPlay(view.sounds, slot);
  }
}

}  // namespace spaceship
