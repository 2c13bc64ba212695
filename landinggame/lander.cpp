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

bool LanderProgramEarlySteps(LanderProgram& program, shell::GameShell& shell) {
  return LanderEarlySteps(program.game, shell);
}

shell::FrameRequests LanderProgramFrame(LanderProgram& program, const shell::FrameInput& input,
                                        platform::Graphics& graphics) {
  Update(program.game, input.keys);
  shell::FrameRequests requests;
  const std::optional<std::vector<platform::Rect>> put =
      DrawChanged(program.game, ViewOf(input.images), graphics, program.canvas);
  requests.unchanged = !put;
  if (put) requests.damage = *put;
  // Once the ship stands still after the flight, nothing it shows changes again.
  requests.stillForGood = !put && program.game.landerState != Flying;
  return requests;
}

}  // namespace landinggame
