// The frame of every screen, the return to the shipyard and the routing of mouse messages by
// screen.

#include "platform/message_box.h"
#include "spaceshipgame/battle.h"
#include "spaceshipgame/shipyard.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

namespace {

constexpr platform::Argb FrameBrushColor = 0x44000000;  // also the mission-clear veil

StillPicture StillPictureOf(const SpaceshipGame& rules, std::int32_t screen) {
  StillPicture picture;
  picture.screen = screen;
  if (screen != Shipyard) return picture;
  picture.drag = rules.drag;
  for (int i = 0; i < AreaCount; ++i) {
    const ShipArea& area = rules.ship.ShipAreas[i];
    picture.partKinds[i] = area.partKind;
    picture.partX[i] = area.partX;
    picture.partY[i] = area.partY;
  }
  return picture;
}

// True when the back buffer already shows this frame's still picture; notes the picture otherwise.
bool StillPictureShown(const SpaceshipGame& rules, std::int32_t screen, SpaceshipView& view) {
  if (screen == Battle) {
    view.shown.screen = -1;
    return false;
  }
  const StillPicture picture = StillPictureOf(rules, screen);
  if (picture == view.shown) return true;
  view.shown = picture;
  return false;
}

}  // namespace

std::vector<platform::Rect> SpaceshipDraw(const SpaceshipGame& rules, std::int32_t screen, const SpaceshipView& view,
                                          BattleCanvas& canvas, platform::Graphics& graphics) {
  // Any other screen leaves the back buffer without the battle's last picture.
  if (screen != Battle) canvas.sprites.Reset();
  // The end screens' brush and format; the other screens make their own.
  platform::SolidBrush brush(FrameBrushColor);
  platform::StringFormat format;
  format.SetAlignment(platform::StringAlignment::Center);
  switch (screen) {
    case Battle:
      return BattleDraw(rules.ship, rules.battle, BattleViewOf(view), graphics, &canvas);
    case GameOver:
    case MissionClear:
      DrawEndScreen(screen, view, graphics, brush, format);
      break;
    case Shipyard:
      DrawShipyard(rules, view, graphics);
      break;
    default:
      break;
  }
  return {};
}

shell::FrameRequests SpaceshipFrameUpdate(SpaceshipProgram& program, const shell::FrameInput&) {
  const std::int32_t screen = SpaceshipUpdate(program.game);
  program.frameScreen = screen;
  shell::FrameRequests requests;
  // Every frame of an end screen asks for the return; only its first one arms it.
  requests.returnWanted = IsEndScreen(screen);
  requests.unchanged = StillPictureShown(program.game, screen, program.view);
  return requests;
}

std::vector<platform::Rect> SpaceshipFrameDraw(SpaceshipProgram& program, const shell::FrameView&,
                                               platform::Graphics& graphics) {
  const std::int32_t screen = program.frameScreen;
  std::vector<platform::Rect> damage = SpaceshipDraw(program.game, screen, program.view, program.canvas, graphics);
  if (screen == Battle) PlayBattleSounds(program.view, program.game.battle.marks);
  return damage;
}

void ReturnToShipyard(SpaceshipProgram& program) {
  SpaceshipGame& rules = program.game;
  rules.ScreenState = Shipyard;
  FreeGameSettings(rules.settings);
  if (LoadGameSettings(rules.settings, rules.ship, rules.battle, rules.files) != 0) ShowReloadFailure(program);
}

void ShowReloadFailure(SpaceshipProgram& program) {
  if (program.view.showBox) {
    program.view.showBox(SettingsFailureText, GameTitle);
    return;
  }
  // The caller is a return or a launch press: a box that waited here would hold the frames up.
  platform::ShowMessageBoxLater(nullptr, SettingsFailureText, GameTitle);
}

// The next frame shows what they changed: they ask nothing of the shell.
shell::FrameRequests OnMouseMove(SpaceshipProgram& program, int x, int y) {
  if (program.game.ScreenState == Shipyard) OnShipyardMouseMove(program.game, x, y);
  return {};
}

shell::FrameRequests OnLButtonDown(SpaceshipProgram& program, int x, int y) {
  if (program.game.ScreenState == Shipyard) OnShipyardMouseDown(program, x, y);
  return {};
}

shell::FrameRequests OnLButtonUp(SpaceshipProgram& program, int x, int y) {
  program.game.drag.dragging = 0;
  if (program.game.ScreenState == Shipyard) OnShipyardMouseUp(program.game, x, y);
  return {};
}

}  // namespace spaceship
