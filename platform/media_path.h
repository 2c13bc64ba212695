#pragma once
// Where the games find their media files: the installed folder for an installed program, media/
// below the working directory for one run from the build tree, or a folder the player names.

#include <string>
#include <string_view>

namespace platform {

// The installed media folder, relative to the folder that holds the installed programs.
extern const char* const InstalledMediaFolder;
// The environment variable that points a game at other media on purpose.
extern const char* const MediaFolderVariable;

enum class MediaSource {
  Variable,          // the folder MediaFolderVariable names
  Installed,         // InstalledMediaFolder beside the program's folder
  WorkingDirectory,  // media/ below the working directory: a program of the build tree
};

struct MediaRoot {
  MediaSource source = MediaSource::WorkingDirectory;
  std::string folder = "media";  // relative: below the working directory
};

// The variable's folder when it is set and not empty; else, when the installed media folder is
// there beside the program at exePath, that one (an installed program, which never looks in the
// working directory); else media/ below the working directory.
MediaRoot FindMediaRoot(std::string_view variable, std::string_view exePath);

// The file that a game's media path ("media\\name.png") names in root, a relative root taken below
// workingDir (empty: the current directory). A path that is not a plain name below media is only
// converted.
std::string FindMediaFile(std::string_view path, const MediaRoot& root, std::string_view workingDir = {});

// The running program's own path; empty when the system does not tell.
std::string SelfExePath();

// The running program's media root, decided at its first use from its environment and its path;
// the first use is at the start of main, before any helper thread.
const MediaRoot& ProgramMediaRoot();

// Maps a media path as the games write it ("media\\name.png") to the file to open.
std::string ResolveMediaPath(std::string_view path);

}  // namespace platform
