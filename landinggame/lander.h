#pragma once
// The landing game: its record, constants and sprite table, the flight model and landing test
// that the undersea game reuses, and the frame body of the landing game itself.

#include <cstdint>

#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace landinggame {

enum LanderState : std::int32_t { Flying = 0, Crashed = 1, Landed = 2 };

constexpr float landingLineY = 420.0f;
constexpr float Gravity = 0.45f;            // added to velocityY every tick
constexpr float Thrust = -0.9f;             // while the up key is held
constexpr float SideStep = 4.0f;            // pixels per tick while a side key is held
constexpr float LandingSpeedLimit = 5.0f;   // a landing needs velocityY below it
constexpr float LandingTolerance = 32.0f;   // and the ship closer than this to padX
constexpr float PadOffset = 64.0f;          // the pad image lies this far left of padX
constexpr float PadTop = 430.0f;            // landingLineY + 10
constexpr float StartX = 160.0f;
constexpr float StartY = 0.0f;

// Frames of media\landership.png, a vertical strip of 32 x 32 pictures.
enum LanderSprite { ShipFrame = 0, DownJetFrame = 1, RightMoveJetFrame = 2, LeftMoveJetFrame = 3 };
constexpr platform::Rect LanderSprites[] = {
    {0, 0, 32, 32},   // the ship
    {0, 32, 32, 32},  // downward jet, while thrusting
    {0, 64, 32, 32},  // jet on the ship's left side, while moving right
    {0, 96, 32, 32},  // jet on the ship's right side, while moving left
};

// What the flight model moves; each game's record starts with it.
struct LanderBody {
  float shipX = StartX;     // centre, pixels
  float shipY = StartY;     // centre, pixels, y down
  float velocityY = 0.0f;   // pixels per tick, positive downward
};

struct LanderGame : LanderBody {
  float padX = 160.0f;                 // a whole number 0..255, set by PickPad
  std::int32_t landerState = Flying;   // a LanderState
};

// Seeds the C generator with the calendar time and returns the new pad position.
float PickPad();

// One tick of input, jets and motion: side steps, thrust, gravity.
void LanderFlightStep(LanderBody& body, const shell::KeyTable& keys, platform::Graphics& graphics,
                      const platform::Bitmap& shipImage);
// The outcome once the ship is below the landing line, else Flying.
LanderState LandingTest(const LanderBody& body, float padX);

void DrawLanderPad(platform::Graphics& graphics, const platform::Bitmap& padImage, float padX);
// The ship frame where the body is now.
void DrawLanderShip(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderBody& body);

// The shell's images, in load order.
enum LanderImage { BackImage = 0, BaseImage = 1, ShipImage = 2 };  // landerback, landerbase, landership

// The start-up step: the pad position and a clear key table.
bool LanderEarlySteps(LanderGame& game, shell::GameShell& shell);
// The landing game's frame body: the picture of the last tick, then this tick's flight.
shell::FrameRequests LanderFrame(LanderGame& game, const shell::FrameInput& input, platform::Graphics& graphics);

}  // namespace landinggame
