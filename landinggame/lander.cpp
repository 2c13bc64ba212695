#include "landinggame/lander.h"

namespace landinggame {

bool LanderStart(LanderGame& game, shell::StartStep step, const std::vector<platform::Bitmap>&) {
  if (step == shell::StartStep::Early) game.padX = PickPad();
  return true;
}

shell::FrameRequests LanderUpdate(LanderGame& game, const shell::FrameInput& input) {
  Update(game, input.keys);
  return {};
}

std::vector<platform::Rect> LanderDraw(LanderGame& game, const shell::FrameView& view, platform::Graphics& graphics) {
  Draw(game, ViewOf(view.images), graphics);
  return {};
}

}  // namespace landinggame
