#pragma once
// A game window's own icon: the pictures of its menu entry.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The installed icon theme's folder, relative to the folder that holds the installed programs.
extern const char* const InstalledIconFolder;
// What the installed icons' names put before the program's name.
extern const char* const InstalledIconPrefix;

// The icon pictures of the program at exePath, smallest first: the installed theme's
// SIZE/apps/PREFIXPROGRAM.png next to the program when there are any (an installed program), else
// the tree's data/icons/SIZE/PROGRAM.png below workingDir (empty: the current directory); none when
// neither has them.
std::vector<std::string> FindWindowIconFiles(std::string_view exePath, std::string_view workingDir = {});

}  // namespace platform
