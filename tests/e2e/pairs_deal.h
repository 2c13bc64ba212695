#pragma once
// The deal pairsgame makes from TK_PAIRS_SEED, for the tests that play against it.

#include <cstdlib>

namespace e2e {

// Pool entry i holds i % 6, each cell takes a free entry.
struct PairsDeal {
  int value[12] = {};
};

inline PairsDeal ExpectedPairsDeal(unsigned seed) {
  PairsDeal deal;
  bool taken[12] = {};
  std::srand(seed);
  for (int cell = 0; cell < 12; cell++) {
    int k = std::rand() % 12;
    while (taken[k]) k = std::rand() % 12;
    taken[k] = true;
    deal.value[cell] = k % 6;
  }
  return deal;
}

}  // namespace e2e
