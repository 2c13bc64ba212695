#include "spaceshipgame/shipyard.h"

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
constexpr int PartWidth = 64;   // one part's frame in media\weapons.png
constexpr int PartHeight = 32;
constexpr int PartAnchorX = 20;  // the anchor inside the frame
constexpr int PartAnchorY = 16;

const char* const TitleText = "スターフリゲート工場";

void DrawPartSprite(const SpaceshipGame& game, platform::Graphics& graphics, std::int32_t kind, int left, int top) {
  graphics.DrawImagePointRect(Image(game, WeaponsImage), left, top, 0, PartHeight * kind, PartWidth, PartHeight);
}

// The first area, from 0, whose outline holds the point; -1 when none does.
int AreaAt(const ShipData& ship, int x, int y) {
  for (int a = 0; a < AreaCount; ++a) {
    if (ship.ShipAreas[a].areaRegion.IsVisible(x, y)) return a;
  }
  return -1;
}

}  // namespace

void DrawShipyard(const SpaceshipGame& game, platform::Graphics& graphics) {
  const ShipData& ship = game.ship;
  const PixelPoint& panel = ship.PanelOrigin;
  graphics.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
  graphics.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  graphics.DrawImage(Image(game, BackImage), 0, 0);
  platform::SolidBrush brush(PanelColor);
  graphics.FillRectangle(brush, panel.x, panel.y, PanelWidth, PanelHeight);
  const platform::Pen pen(OutlineColor, OutlineWidth);
  graphics.DrawRectangle(pen, panel.x, panel.y, PanelWidth, PanelHeight);
  graphics.DrawImage(Image(game, BodyImage), ShipBodyOffset.x, ShipBodyOffset.y);
  brush.SetColor(TitleColor);
  const platform::RectF titleAt{static_cast<float>(panel.x + 8), static_cast<float>(panel.y + 8), 0.0f, 0.0f};
  graphics.DrawString(TitleText, *game.res.LabelFont, titleAt, nullptr, brush);
  for (int i = 0; i < PaletteCellCount; ++i) {
    graphics.DrawPath(pen, ship.PaletteCells[i]);
    DrawPartSprite(game, graphics, i, panel.x + 11, panel.y + 65 + 76 * i);
  }
  for (const ShipArea& area : ship.ShipAreas) {
    if (area.partKind == NoPart) continue;
    DrawPartSprite(game, graphics, area.partKind, static_cast<int>(area.partX) - PartAnchorX,
                   static_cast<int>(area.partY) - PartAnchorY);
  }
  const ShipyardDrag& drag = game.drag;
  if (drag.dragging == 1) {
    if (drag.hoveredArea >= 0) {
      brush.SetColor(HighlightColor);
      graphics.FillPath(brush, ship.ShipAreas[drag.hoveredArea].areaRegion);
    }
    DrawPartSprite(game, graphics, drag.selectedPart, drag.dragX - PartAnchorX, drag.dragY - PartAnchorY);
  }
  brush.SetColor(LaunchColor);
  graphics.FillPath(brush, ship.LaunchButton);
}

void LaunchBattle(SpaceshipGame& game) {
  // After a failed reload the tables are not the battle's to read until a load succeeds.
  if (!game.settings.settingsLoaded &&
      LoadGameSettings(game.settings, game.ship, game.battle, game.files) != 0) {
    ShowReloadFailure(game);
    return;
  }
  // The bars the reload built stood where the parts were then, not where they were dropped since.
  RebuildShields(game.ship);
  PrepareEndScreens(game);
  game.ScreenState = Battle;
}

void OnShipyardMouseDown(SpaceshipGame& game, int x, int y) {
  ShipData& ship = game.ship;
  ShipyardDrag& drag = game.drag;
  if (ship.LaunchButton.IsVisible(x, y)) {
    LaunchBattle(game);
    return;
  }
  drag.dragging = 1;
  drag.dragX = x;
  drag.dragY = y;
  for (int i = 0; i < PaletteCellCount; ++i) {
    if (ship.PaletteCells[i].IsVisible(x, y)) {
      drag.selectedPart = i;
      return;
    }
  }
  for (ShipArea& area : ship.ShipAreas) {
    if (area.partKind != NoPart && area.partRegion.IsVisible(x, y)) {
      drag.selectedPart = area.partKind;
      area.partKind = NoPart;  // lifted off; its anchor and box stay for the next drop
      return;
    }
  }
  drag.selectedPart = -1;
  drag.dragging = 0;
}

void OnShipyardMouseMove(SpaceshipGame& game, int x, int y) {
  ShipyardDrag& drag = game.drag;
  if (drag.dragging == 0) return;
  drag.dragX = x;
  drag.dragY = y;
  drag.hoveredArea = AreaAt(game.ship, x, y);
}

void OnShipyardMouseUp(SpaceshipGame& game, int x, int y) {
  const std::int32_t part = game.drag.selectedPart;
  if (part < 0) return;
  const int a = AreaAt(game.ship, x, y);
  if (a < 0) return;  // dropped off the ship: the part is gone
  ShipArea& area = game.ship.ShipAreas[a];
  area.partKind = part;
  platform::Matrix move;
  move.Translate(static_cast<float>(x) - area.partX, static_cast<float>(y) - area.partY);
  area.partRegion.Transform(move);
  area.partX = static_cast<float>(x);
  area.partY = static_cast<float>(y);
}

}  // namespace spaceship
