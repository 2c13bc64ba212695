#pragma once
#include <string>

namespace media_gen {

// Each art set writes its PNGs into mediaDir; false (with a message on stderr) on failure.
bool WriteLanderArt(const std::string& mediaDir);
bool WriteCardArt(const std::string& mediaDir);
// The spaceship game also gets its ship outline and enemy wave files here.
bool WriteSpaceshipArt(const std::string& mediaDir);

// Composes screens of the games from the written PNGs into outDir, for looking at the art in place.
bool WritePreviews(const std::string& mediaDir, const std::string& outDir);
bool SpaceshipPreviews(const std::string& mediaDir, const std::string& outDir);

}  // namespace media_gen
