/*
 * Turns the media paths that games write into paths that can be opened. The root folder is picked
 * once per process: a folder named by an environment variable, else one beside the executable,
 * else "media" under the working directory. Each lookup then swaps the path's "media/" prefix for
 * that root. FindMediaRoot and FindMediaFile work on the values they are given; ProgramMediaRoot
 * and ResolveMediaPath feed them those of the running process.
 */
#include "platform/media_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#ifndef TK_INSTALLED_MEDIA_FOLDER
#error "TK_INSTALLED_MEDIA_FOLDER comes from the install rules (cmake/install.cmake)"
#endif

namespace platform {

const char* const InstalledMediaFolder = TK_INSTALLED_MEDIA_FOLDER;
const char* const MediaFolderVariable = "ASOBAKO_MEDIA_DIR";

namespace {

constexpr std::string_view MediaPrefix = "media/";

bool IsFolder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts; a failed call reads as no folder.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "media/" and then names only: no empty, "." or ".." part can lead out of the media folder.
bool IsPlainMediaName(std::string_view path) {
  if (path.substr(0, MediaPrefix.size()) != MediaPrefix) return false;
  std::string_view rest = path.substr(MediaPrefix.size());
  if (rest.empty()) return false;
  while (true) {
    const std::size_t slash = rest.find('/');
    // Without a slash left, the part is the whole rest. "media/a/" is refused, since its last part
    // is empty.
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/opt/bin/game" gives "/opt/bin"; "/game" keeps its slash and gives "/".
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string Below(std::string_view workingDir, const std::string& path) {
  if (workingDir.empty() || path.empty() || path[0] == '/') return path;
  return std::string(workingDir) + "/" + path;
}

}  // namespace

std::string SelfExePath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long target without an error, so a result that fills the buffer counts as
  // failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

MediaRoot FindMediaRoot(std::string_view variable, std::string_view exePath) {
  if (!variable.empty()) return MediaRoot{MediaSource::Variable, std::string(variable)};
  // The program's own location, which the kernel gives, tells an installed program from one of
  // the build tree, whose folder has no installed media beside it.
  const std::string programFolder = FolderOf(exePath);
  if (!programFolder.empty() && programFolder[0] == '/') {
    const std::string installed = programFolder + "/" + InstalledMediaFolder;
    if (IsFolder(installed)) {
      // realpath allocates its result, hence the free; where it fails, the unfolded path is kept.
      char* folded = realpath(installed.c_str(), nullptr);
      MediaRoot root{MediaSource::Installed, folded ? folded : installed};
      std::free(folded);
      return root;
    }
  }
  return MediaRoot{};
}

std::string FindMediaFile(std::string_view path, const MediaRoot& root, std::string_view workingDir) {
  std::string converted(path);
  for (char& c : converted) {
    if (c == '\\') c = '/';
  }
  if (!IsPlainMediaName(converted)) return Below(workingDir, converted);
  // With the folder "media" and workingDir "/w", "media\\a.png" becomes "/w/media/a.png"; an
  // absolute folder ignores workingDir.
  return Below(workingDir, root.folder + "/" + converted.substr(MediaPrefix.size()));
}

const MediaRoot& ProgramMediaRoot() {
  static const MediaRoot root = [] {
    // Not for a program running with more rights than its user's.
    const char* variable = secure_getenv(MediaFolderVariable);
    return FindMediaRoot(variable ? variable : "", SelfExePath());
  }();
  return root;
}

std::string ResolveMediaPath(std::string_view path) { return FindMediaFile(path, ProgramMediaRoot()); }

}  // namespace platform
