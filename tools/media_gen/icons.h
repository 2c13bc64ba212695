#pragma once
#include <string>

namespace media_gen {

// Writes each game's launcher icon as SIZExSIZE/PROGRAM.png below iconDir.
bool WriteIcons(const std::string& iconDir);

}  // namespace media_gen
