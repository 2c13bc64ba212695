#pragma once
#include <string>

namespace media_gen {

// Synthesizes every sound of the games into mediaDir; false (with a message on stderr) on failure.
bool WriteSounds(const std::string& mediaDir);

}  // namespace media_gen
