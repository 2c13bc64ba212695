#pragma once
// The first step of every program: the windowing layer, or the one line that says why there is none.

#include <string>

namespace shell {

// Starts the windowing layer (platform::InitWindowing); where no display can be opened, prints
// "TITLE: cannot open the display" on standard error and returns false.
bool StartWindowingOrSay(const std::string& title);

}  // namespace shell
