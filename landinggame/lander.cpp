#include "landinggame/lander.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace landinggame {

namespace {

void DrawSprite(platform::Graphics& graphics, const platform::Bitmap& shipImage, LanderSprite sprite, int x,
                int y) {
  const platform::Rect& source = LanderSprites[sprite];
  graphics.DrawImagePointRect(shipImage, x, y, source.x, source.y, source.width, source.height);
}

}  // namespace

float PickPad() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return static_cast<float>(std::rand() % 256);
}

void LanderFlightStep(LanderBody& body, const shell::KeyTable& keys, platform::Graphics& graphics,
                      const platform::Bitmap& shipImage) {
  // Each jet is drawn at the position its own step has just made.
  if (keys.Get(platform::vk::Left) != 0) {
    body.shipX = body.shipX - SideStep;
    DrawSprite(graphics, shipImage, LeftMoveJetFrame, static_cast<int>(body.shipX) + 16,
               static_cast<int>(body.shipY) - 16);
  }
  if (keys.Get(platform::vk::Right) != 0) {
    body.shipX = body.shipX + SideStep;
    DrawSprite(graphics, shipImage, RightMoveJetFrame, static_cast<int>(body.shipX) - 48,
               static_cast<int>(body.shipY) - 16);
  }
  float thrust = 0.0f;
  if (keys.Get(platform::vk::Up) != 0) {
    thrust = Thrust;
    DrawSprite(graphics, shipImage, DownJetFrame, static_cast<int>(body.shipX) - 16,
               static_cast<int>(body.shipY) + 16);
  }
  // Summed in double in this order, rounded once when stored.
  const double newVelocity = static_cast<double>(thrust) + static_cast<double>(Gravity) +
                             static_cast<double>(body.velocityY);
  body.velocityY = static_cast<float>(newVelocity);
  body.shipY = body.shipY + body.velocityY;
}

LanderState LandingTest(const LanderBody& body, float padX) {
  if (!(body.shipY > landingLineY)) return Flying;
  const float distance = std::fabs(padX - body.shipX);
  if (body.velocityY < LandingSpeedLimit && distance < LandingTolerance) return Landed;
  return Crashed;
}

void DrawLanderPad(platform::Graphics& graphics, const platform::Bitmap& padImage, float padX) {
  const double left = static_cast<double>(padX) - static_cast<double>(PadOffset);
  graphics.DrawImage(padImage, static_cast<float>(left), PadTop);
}

void DrawLanderShip(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderBody& body) {
  DrawSprite(graphics, shipImage, ShipFrame, static_cast<int>(body.shipX) - 16, static_cast<int>(body.shipY) - 16);
}

bool LanderEarlySteps(LanderGame& game, shell::GameShell& shell) {
  game.padX = PickPad();
  shell.keyTable.Clear();
  return true;
}

shell::FrameRequests LanderFrame(LanderGame& game, const shell::FrameInput& input, platform::Graphics& graphics) {
  const platform::Bitmap& ship = input.images[ShipImage];
  graphics.DrawImage(input.images[BackImage], 0, 0);
  DrawLanderPad(graphics, input.images[BaseImage], game.padX);
  DrawLanderShip(graphics, ship, game);
  if (game.landerState != Flying) return {};
  LanderFlightStep(game, input.keys, graphics, ship);
  game.landerState = LandingTest(game, game.padX);
  return {};
}

}  // namespace landinggame
