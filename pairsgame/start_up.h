#pragma once
// The game's start-up step: the deal.

#include "pairsgame/rules.h"
#include "shell/game_shell.h"

namespace pairs {

// Deals the cards; TK_PAIRS_SEED=<number> fixes the deal (for tests), else the calendar time seeds it.
bool DealAtStartUp(PairsGame& game, shell::GameShell& shell);

}  // namespace pairs
