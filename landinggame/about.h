/*
 * Supplies the constant program description that main passes to shell::ReadCommandLine; inline
 * constexpr lets several sources include this header and still share a single object.
 */
#pragma once
// What --help says of the program.

#include "shell/command_line.h"

namespace landinggame {

inline constexpr shell::ProgramAbout About{
    .name = "landinggame",
    .title = "着陸ゲーム (landing game)",
    .summary = "a small craft falls under gravity; steer it softly down onto the pad. One flight per run.",
    .controls = "Left and Right move the craft sideways; Up fires the downward jet, which brakes the fall.",
    .goal = "touch down slower than 5 pixels a frame over the lit middle of the pad. Close the window to end.",
};

}  // namespace landinggame
