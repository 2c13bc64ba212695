#include "pairsgame/handlers.h"

#include <cstdlib>

#include "pairsgame/board_view.h"

namespace pairs {

bool DealAtStartUp(PairsGame& game) {
  const char* seed = std::getenv("TK_PAIRS_SEED");
  if (seed != nullptr && *seed != '\0') {
    DealCardsWithSeed(game, static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  } else {
    DealCards(game);
  }
  return true;
}

void PaintBoardHandler(shell::GameShell& shell, const PairsGame& game, platform::Graphics& graphics) {
  PaintBoard(game, graphics, shell.images[FacesImage], shell.images[BackImage]);
}

void CheckPicksAfterPaint(shell::GameShell& shell, PairsGame& game) {
  // The pair is already face down while the window thread sleeps, so clicks queued meanwhile see it so.
  CheckPicks(game, [&shell] {
    platform::Sleep(MismatchPauseMs);
    if (shell.window) shell.window->Invalidate();
  });
}

void PickCardHandler(shell::GameShell& shell, PairsGame& game, int x, int y) {
  const bool repaint = PickCard(game, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
  if (repaint && shell.window) shell.window->Invalidate();
}

}  // namespace pairs
