#pragma once
// The game's battle frame: the battle's steps on the game's tables, pictures, sound bank and fonts.

#include <vector>

#include "platform/graphics.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

// One battle frame, advanced and drawn; may end the battle. Gives the rectangles it changed (empty: all).
std::vector<platform::Rect> BattleFrame(SpaceshipGame& game, platform::Graphics& graphics);

}  // namespace spaceship
