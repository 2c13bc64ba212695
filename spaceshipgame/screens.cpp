// The frame body of every screen, the two end screens, the return to the shipyard and the routing
// of mouse messages by screen.

#include "platform/window.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/shipyard.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

namespace {

constexpr platform::Argb FrameBrushColor = 0x44000000;  // also the mission-clear veil
constexpr platform::Argb GameOverVeil = 0xAAFF0000;
constexpr platform::Argb EndTextColor = 0xFFFFFF00;
constexpr platform::RectF EndTextLayout{0.0f, 260.0f, 800.0f, 120.0f};

const char* const GameOverText = "船の機関部が破壊されました。\nGAMEOVER";
const char* const MissionClearText = "ミッションクリアです。\nこの宙域の敵をすべて殲滅しました。";

StillPicture StillPictureOf(const SpaceshipGame& game) {
  StillPicture picture;
  picture.screen = game.ScreenState;
  if (game.ScreenState != Shipyard) return picture;
  picture.drag = game.drag;
  for (int i = 0; i < AreaCount; ++i) {
    const ShipArea& area = game.ship.ShipAreas[i];
    picture.partKinds[i] = area.partKind;
    picture.partX[i] = area.partX;
    picture.partY[i] = area.partY;
  }
  return picture;
}

// True when the back buffer already shows this frame's still picture; notes the picture otherwise.
bool StillPictureShown(SpaceshipGame& game) {
  if (game.ScreenState == Battle) {
    game.shown.screen = -1;
    return false;
  }
  const StillPicture picture = StillPictureOf(game);
  if (picture == game.shown) return true;
  game.shown = picture;
  return false;
}

}  // namespace

shell::FrameRequests SpaceshipFrame(SpaceshipGame& game, const shell::FrameInput&, platform::Graphics& graphics) {
  game.FrameCount = game.FrameCount + 1;
  shell::FrameRequests requests;
  // Every frame of an end screen asks for the return; only its first one arms it.
  requests.returnWanted = game.ScreenState == GameOver || game.ScreenState == MissionClear;
  // Any other screen leaves the back buffer without the battle's last picture.
  if (game.ScreenState != Battle) game.res.battleSprites.Reset();
  if (StillPictureShown(game)) {
    requests.unchanged = true;
    return requests;
  }
  // The end screens' brush and format; the other screens make their own.
  platform::SolidBrush brush(FrameBrushColor);
  platform::StringFormat format;
  format.SetAlignment(platform::StringAlignment::Center);
  switch (game.ScreenState) {
    case Battle:
      requests.damage = BattleFrame(game, graphics);
      break;
    case GameOver:
    case MissionClear:
      DrawEndScreen(game, graphics, brush, format);
      break;
    case Shipyard:
      DrawShipyard(game, graphics);
      break;
    default:
      break;
  }
  return requests;
}

void PrepareEndScreens(SpaceshipGame& game) {
  if (game.res.endScreensPrepared || !game.res.MessageFont) return;
  game.res.endScreensPrepared = true;
  // Both messages drawn once as an end screen draws them, so that the font's faces and glyphs are
  // loaded and the layouts made before the battle, not in the end screen's first frame.
  platform::Bitmap scratch = platform::Bitmap::Create(ClientWidth, ClientHeight);
  if (scratch.GetStatus() != platform::Status::Ok) return;
  platform::Graphics graphics = platform::Graphics::FromImage(scratch);
  graphics.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  platform::StringFormat format;
  format.SetAlignment(platform::StringAlignment::Center);
  const platform::SolidBrush brush(EndTextColor);
  for (const char* text : {GameOverText, MissionClearText}) {
    graphics.DrawString(text, *game.res.MessageFont, EndTextLayout, &format, brush);
  }
}

void DrawEndScreen(SpaceshipGame& game, platform::Graphics& graphics,
                   platform::SolidBrush& brush, const platform::StringFormat& format) {
  const bool over = game.ScreenState == GameOver;
  graphics.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
  graphics.DrawImage(Image(game, BackImage), 0, 0);
  graphics.DrawImage(Image(game, BodyImage), ShipBodyOffset.x, ShipBodyOffset.y);
  if (over) brush.SetColor(GameOverVeil);
  graphics.FillRectangle(brush, 0, 0, ClientWidth, ClientHeight);
  brush.SetColor(EndTextColor);
  graphics.DrawString(over ? GameOverText : MissionClearText, *game.res.MessageFont, EndTextLayout, &format, brush);
}

void ReturnToShipyard(SpaceshipGame& game) {
  game.ScreenState = Shipyard;
  FreeGameSettings(game.settings);
  if (LoadGameSettings(game.settings, game.ship, game.battle, game.files) != 0) ShowReloadFailure(game);
}

void ShowReloadFailure(SpaceshipGame& game) {
  if (game.res.showBox) {
    game.res.showBox(SettingsFailureText, GameTitle);
    return;
  }
  // The caller is a return or a launch press: a box that waited here would hold the frames up.
  platform::ShowMessageBoxLater(nullptr, SettingsFailureText, GameTitle);
}

void OnMouseMove(SpaceshipGame& game, int x, int y) {
  if (game.ScreenState == Shipyard) OnShipyardMouseMove(game, x, y);
}

void OnLButtonDown(SpaceshipGame& game, int x, int y) {
  if (game.ScreenState == Shipyard) OnShipyardMouseDown(game, x, y);
}

void OnLButtonUp(SpaceshipGame& game, int x, int y) {
  game.drag.dragging = 0;
  if (game.ScreenState == Shipyard) OnShipyardMouseUp(game, x, y);
}

}  // namespace spaceship
