/*
 * Fills in a ProgramAbout with fixed literal text.
 */
#pragma once
// What --help says of the program.

#include "shell/command_line.h"

namespace spaceship {

// Inline, so that every source including this header shares one object; the designated
// initialisers must keep the order in which ProgramAbout declares its members.
inline constexpr shell::ProgramAbout About{
    .name = "spaceshipgame",
    .title = "スペースシップゲーム (spaceship game)",
    .summary = "fit out a star frigate in the shipyard; after the launch it fights waves of enemies on its own.",
    .controls = "drag a gun, a shield or a missile from the palette onto any of the ship's nine areas (off the "
                "ship to remove it); click 発進 to launch.",
    .goal = "come through until every enemy has come and none is left; losing an engine (the two rear areas) "
            "loses the battle.",
};

}  // namespace spaceship
