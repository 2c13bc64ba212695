#pragma once
#include <string>

namespace media_gen {

// Writes each game's launcher icon as SIZExSIZE/PROGRAM.png and scalable/PROGRAM.svg below iconDir.
bool WriteIcons(const std::string& iconDir);

}  // namespace media_gen
