#pragma once
// The landing game's rules: its record, constants, the flight model and the landing test, which the
// undersea game reuses. Nothing here draws.

#include <cstdint>

#include "shell/key_table.h"

namespace landinggame {

enum LanderState : std::int32_t { Flying = 0, Crashed = 1, Landed = 2 };

constexpr float landingLineY = 420.0f;
constexpr float Gravity = 0.45f;            // added to velocityY every tick
constexpr float Thrust = -0.9f;             // while the up key is held
constexpr float SideStep = 4.0f;            // pixels per tick while a side key is held
constexpr float LandingSpeedLimit = 5.0f;   // a landing needs velocityY below it
constexpr float LandingTolerance = 32.0f;   // and the ship closer than this to padX
constexpr float StartX = 160.0f;
constexpr float StartY = 0.0f;

// What the flight model moves; each game's record starts with it.
struct LanderBody {
  float shipX = StartX;     // centre, pixels
  float shipY = StartY;     // centre, pixels, y down
  float velocityY = 0.0f;   // pixels per tick, positive downward
};

// The jets that burned in one flight step, each with the ship's place at its own step, where it is drawn.
struct LanderJets {
  bool left = false;        // left key: the jet for moving left
  bool right = false;       // right key: the jet for moving right
  bool down = false;        // up key: the downward jet
  float leftStepX = 0.0f;   // shipX just after the left step
  float rightStepX = 0.0f;  // shipX just after the right step
  float thrustX = 0.0f;     // shipX at the thrust, after both side steps
  float stepY = 0.0f;       // shipY while the jets burn, before the tick's fall
  bool operator==(const LanderJets&) const = default;
};

struct LanderGame : LanderBody {
  float padX = 160.0f;                 // a whole number 0..255, set by PickPad
  std::int32_t landerState = Flying;   // a LanderState
  LanderBody shipShown;                // the body as the tick found it: the ship is drawn there
  LanderJets jets;                     // this tick's jets; none once the flight is over
};

// Seeds the C generator with the calendar time and returns the new pad position.
float PickPad();

// One tick of input and motion: side steps, thrust, gravity. Returns the jets that burned.
LanderJets LanderFlightStep(LanderBody& body, const shell::KeyTable& keys);
// The outcome once the ship is below the landing line, else Flying.
LanderState LandingTest(const LanderBody& body, float padX);

// One tick of the landing game: while flying, the flight step and then the landing test.
void Update(LanderGame& game, const shell::KeyTable& keys);

}  // namespace landinggame
