/*
 * Joins the landing rules and drawing to the shell: one hook prepares the start, the other updates
 * before it draws.
 */
#include "landinggame/lander.h"

namespace landinggame {

bool LanderEarlySteps(LanderGame& game, shell::GameShell& shell) {
  game.padX = PickPad();
  shell.keyTable.Clear();
  return true;
}

shell::FrameRequests LanderFrame(LanderGame& game, const shell::FrameInput& input, platform::Graphics& graphics) {
  Update(game, input.keys);
  Draw(game, ViewOf(input.images), graphics);
  return {};
}

}  // namespace landinggame
