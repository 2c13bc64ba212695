#pragma once
// The undersea landing program: the game's rules and its view together, and the functions the shell
// calls with them: the start-up steps, the frame, the return to the title and the teardown.

#include <vector>

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "shell/game_shell.h"

namespace seabed {

struct SeabedProgram {
  SeabedGame game;
  SeabedView view;
  Requests asked;  // by this tick's update; its sounds play after the draw
};

// The program's steps at each point of start-up; false ends the program silently.
bool SeabedStart(SeabedProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>& images);
// The parts of the start-up that tests need too.
void CreateFonts(SeabedView& view);
bool CreateTitleLayer(SeabedView& view);
// Teardown: the fonts and the title layer after the images, the sound bank last.
void SeabedStop(SeabedProgram& program, shell::StopStep step);

// One frame of any screen: the update, then the draw into the back buffer, then the sounds the
// update asked for.
shell::FrameRequests SeabedUpdate(SeabedProgram& program, const shell::FrameInput& input);
std::vector<platform::Rect> SeabedDraw(SeabedProgram& program, const shell::FrameView& frame,
                                       platform::Graphics& graphics);
// The return timer's callback, on the window thread between frames.
void ReturnToTitle(SeabedProgram& program);

}  // namespace seabed
