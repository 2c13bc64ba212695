/*
 * Deals the cards at start-up, from a seed in the environment if one is set and not empty.
 */
#include "pairsgame/start_up.h"

#include <cstdlib>

namespace pairs {

bool DealAtStartUp(PairsGame& game, shell::GameShell&) {
  const char* seed = std::getenv("TK_PAIRS_SEED");
  if (seed != nullptr && *seed != '\0') {
    // Text that does not start with a number gives seed 0.
    DealCardsWithSeed(game, static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  } else {
    DealCards(game);
  }
  return true;
}

}  // namespace pairs
