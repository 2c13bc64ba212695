#pragma once
// The line on stderr that goes with a start-up failure box: the program, the file and the reason.

#include <string>

#include "platform/geometry.h"

namespace shell {

// For the picture at mediaPath (as the game names it) whose load gave status.
void ReportPictureFailure(const std::string& mediaPath, platform::Status status);

}  // namespace shell
