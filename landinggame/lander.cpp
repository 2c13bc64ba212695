/*
 * Adapts the rules and the drawing to the shell's start, update and draw callbacks. One set works
 * on a bare LanderGame and repaints the whole frame; the other wraps it in LanderProgram, whose
 * canvas lets update report an unchanged picture and draw return only the changed rectangles.
 */
#include "landinggame/lander.h"

namespace landinggame {

bool LanderStart(LanderGame& game, shell::StartStep step, const std::vector<platform::Bitmap>&) {
  // The pad is picked in the Early step alone, so later start steps cannot move it.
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

bool LanderProgramStart(LanderProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>& images) {
  return LanderStart(program.game, step, images);
}

shell::FrameRequests LanderProgramUpdate(LanderProgram& program, const shell::FrameInput& input) {
  Update(program.game, input.keys);
  shell::FrameRequests requests;
  // Compared after Update, so this tick's new state is measured against the picture last drawn.
  requests.unchanged = Shows(program.canvas, program.game);
  // Once the ship stands still after the flight, nothing it shows changes again.
  requests.stillForGood = requests.unchanged && program.game.landerState != Flying;
  return requests;
}

std::vector<platform::Rect> LanderProgramDraw(LanderProgram& program, const shell::FrameView& view,
                                              platform::Graphics& graphics) {
  return DrawChanged(program.game, ViewOf(view.images), graphics, program.canvas);
}

}  // namespace landinggame
