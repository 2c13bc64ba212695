/*
 * Adapts the rules and the board drawing to the shell's hooks; the click and after-paint hooks
 * change the game through the rules and return their repaint wishes as FrameRequests.
 */
#include "pairsgame/start_up.h"

#include <cstdlib>

#include "pairsgame/view.h"

namespace pairs {

bool DealAtStartUp(PairsGame& game, shell::StartStep step, const std::vector<platform::Bitmap>&) {
  if (step != shell::StartStep::Late) return true;
  const char* seed = std::getenv("TK_PAIRS_SEED");
  if (seed != nullptr && *seed != '\0') {
    // Text that does not start with a number parses as 0, so "abc" deals like "0".
    DealCardsWithSeed(game, static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
  } else {
    DealCards(game);
  }
  return true;
}

shell::FrameRequests OnClick(PairsGame& game, int x, int y) {
  shell::FrameRequests requests;
  requests.repaint = PickCard(game, x, y);
  return requests;
}

std::vector<platform::Rect> PaintBoard(PairsGame& game, const shell::FrameView& view, platform::Graphics& graphics) {
  DrawBoard(game, ViewOf(view.images), graphics);
  return {};
}

shell::FrameRequests AfterPaint(PairsGame& game) {
  shell::FrameRequests requests;
  // The callback writes to a local by reference, so CheckPicks must call it before returning, not
  // store it.
  CheckPicks(game, [&requests] {
    requests.holdMs = MismatchPauseMs;
    requests.repaint = true;
  });
  return requests;
}

}  // namespace pairs
