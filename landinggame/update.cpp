/*
 * Moves the lander and judges its landing. Update saves the body for drawing, then, only while
 * flying, runs the flight step and tests the body it leaves.
 */
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "landinggame/rules.h"
#include "platform/keys.h"

namespace landinggame {

float PickPad() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return static_cast<float>(std::rand() % 256);
}

LanderJets LanderFlightStep(LanderBody& body, const shell::KeyTable& keys) {
  LanderJets jets;
  jets.stepY = body.shipY;
  if (keys.Get(platform::vk::Left) != 0) {
    body.shipX = body.shipX - SideStep;
    jets.left = true;
    jets.leftStepX = body.shipX;
  }
  if (keys.Get(platform::vk::Right) != 0) {
    body.shipX = body.shipX + SideStep;
    jets.right = true;
    jets.rightStepX = body.shipX;
  }
  float thrust = 0.0f;
  if (keys.Get(platform::vk::Up) != 0) {
    thrust = Thrust;
    jets.down = true;
    jets.thrustX = body.shipX;
  }
  // Summed in double in this order, rounded once when stored.
  const double newVelocity = static_cast<double>(thrust) + static_cast<double>(Gravity) +
                             static_cast<double>(body.velocityY);
  // From rest, a tick without thrust gives 0.45, one with thrust -0.45.
  body.velocityY = static_cast<float>(newVelocity);
  body.shipY = body.shipY + body.velocityY;
  return jets;
}

LanderState LandingTest(const LanderBody& body, float padX) {
  // A ship exactly on the line still flies.
  if (!(body.shipY > landingLineY)) return Flying;
  const float distance = std::fabs(padX - body.shipX);
  // Both limits are exclusive: with padX 160, a slow ship at 191 lands and one at 192 crashes.
  if (body.velocityY < LandingSpeedLimit && distance < LandingTolerance) return Landed;
  return Crashed;
}

void Update(LanderGame& game, const shell::KeyTable& keys) {
  // Copied before the early return, so the tick after the flight ends shows the final position.
  game.shipShown = static_cast<const LanderBody&>(game);
  game.jets = {};
  if (game.landerState != Flying) return;
  game.jets = LanderFlightStep(game, keys);
  game.landerState = LandingTest(game, game.padX);
}

}  // namespace landinggame
