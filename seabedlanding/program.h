#pragma once
// The undersea landing program: the game's rules and its view together, and the hooks the shell
// calls with them: the start-up steps, the frame, the return to the title and the teardown.

#include "seabedlanding/rules.h"
#include "seabedlanding/view.h"
#include "shell/game_shell.h"

namespace seabed {

struct SeabedProgram {
  SeabedGame game;
  SeabedView view;
};

// The sound library's start, among the libraries' at start-up; false ends the program silently.
bool StartSoundLibrary(SeabedProgram& program);
// The sound files are read and decoded on a helper while the window opens.
void PrefetchSounds(SeabedProgram& program);
// Start-up steps inside the shell's sequence; false ends the program silently.
bool SeabedEarlySteps(SeabedProgram& program, shell::GameShell& shell);
bool SeabedLateSteps(SeabedProgram& program, shell::GameShell& shell);
// The parts of the start-up that tests need too.
void CreateFonts(SeabedView& view);
bool CreateTitleLayer(SeabedView& view);
void ReleaseAfterImages(SeabedProgram& program);
void ReleaseLast(SeabedProgram& program);

// One frame of any screen: the update, the draw into the back buffer, then the sounds it asked for.
shell::FrameRequests SeabedFrame(SeabedProgram& program, const shell::FrameInput& input,
                                 platform::Graphics& graphics);
// The return timer's callback, on the window thread between frames.
void ReturnToTitle(SeabedProgram& program);

}  // namespace seabed
