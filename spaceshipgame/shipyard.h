#pragma once
// The shipyard: the panel with its palette, the ship with the parts placed on it, and the drag
// that puts parts into the ship's areas; the launch button starts the battle.

#include "platform/graphics.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

// The whole shipyard screen, the launch button over everything.
void DrawShipyard(const SpaceshipGame& game, platform::Graphics& graphics);
// A press: the launch button, else a part picked from the palette or lifted off the ship.
void OnShipyardMouseDown(SpaceshipGame& game, int x, int y);
// The drag follows the cursor and highlights the area under it.
void OnShipyardMouseMove(SpaceshipGame& game, int x, int y);
// A release over an area puts the chosen part there, anchored at the release point.
void OnShipyardMouseUp(SpaceshipGame& game, int x, int y);
// Starts the battle; after a failed reload only once the settings load again.
void LaunchBattle(SpaceshipGame& game);

}  // namespace spaceship
