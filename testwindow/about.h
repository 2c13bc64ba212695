/*
 * Holds the constant text and flags that main hands to shell::ReadCommandLine; being inline, it is
 * one object however many files include it.
 */
#pragma once
// What --help says of the program.

#include "shell/command_line.h"

namespace testwindow {

inline constexpr shell::ProgramAbout About{
    .name = "testwindow",
    .title = "テストウィンドウ (test window)",
    .summary = "a demonstration of the game window: a 400x200 window with a push button.",
    .controls = "the 増殖 button splits the window in two; a click elsewhere shows a box.",
    .goal = "none, it is a test of the window; closing any of its windows ends it.",
    .readsMedia = false,
};

}  // namespace testwindow
