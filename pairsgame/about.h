/*
 * Supplies the constant description of the pairs game in the shell's ProgramAbout form, including
 * the environment variable that makes a deal repeatable for tests.
 */
#pragma once
// What --help says of the program.

#include "shell/command_line.h"

namespace pairs {

inline constexpr shell::ProgramAbout About{
    .name = "pairsgame",
    .title = "神経衰弱 (concentration)",
    .summary = "twelve cards lie face down, six pairs of them.",
    .controls = "click a card to turn it up, two at a time.",
    .goal = "find every pair: a pair stays up, a mismatch turns back after half a second.",
    .environment = "  TK_PAIRS_SEED=N  deal the cards from the seed N instead of the time (for tests)\n",
};

}  // namespace pairs
