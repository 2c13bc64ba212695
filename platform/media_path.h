#pragma once
// Where the games find their media files: below the working directory, else in the installed folder.

#include <string>
#include <string_view>

namespace platform {

// The installed media folder, relative to the folder that holds the installed programs.
extern const char* const InstalledMediaFolder;

// The file that a game's media path ("media\\name.png") names: below workingDir (empty: the current
// directory) when it is there, else in InstalledMediaFolder next to the program at exePath; the one
// below workingDir when neither has it. A path that is not a plain name below media is only converted.
std::string FindMediaFile(std::string_view path, std::string_view exePath, std::string_view workingDir = {});

// The running program's own path; empty when the system does not tell.
std::string SelfExePath();

// Maps a media path as the games write it ("media\\name.png") to the file to open: below the working
// directory, else in the installed media folder (FindMediaFile).
std::string ResolveMediaPath(std::string_view path);

}  // namespace platform
