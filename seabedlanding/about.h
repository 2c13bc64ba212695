/*
 * Supplies the fixed help text that main passes to shell::ReadCommandLine.
 */
#pragma once
// What --help says of the program.

#include "shell/command_line.h"

namespace seabed {

// The limit in the goal repeats SpeedWarning, so change both together. ReadTestSettings reads the
// two variables under environment, and tracing starts only when its value is exactly 1.
inline constexpr shell::ProgramAbout About{
    .name = "seabedlanding",
    .title = "海底着陸ゲーム (undersea landing game)",
    .summary = "the landing game under the sea, with a title screen, music and sound effects.",
    .controls = "Space starts a flight from the title; Left and Right move sideways; Up fires the downward jet.",
    .goal = "touch down over the lit middle of the pad while the speed readout is not red (slower than 5 pixels "
            "a frame); the title comes back 10 s after each end.",
    .environment = "  TK_LANDER_PAD=X  put the middle of the pad X pixels from the left (for tests)\n"
                   "  TK_SOUND_TRACE=1  say on stderr when each sound starts and stops (for tests)\n",
};

}  // namespace seabed
