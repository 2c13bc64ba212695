/*
 * Turns a media path as a game writes it into a path to open. ResolveMediaPath supplies the
 * running program's own path; FindMediaFile then unifies the slashes, tries the working directory
 * and, for a plain name below media only, the installed folder beside the program. Nothing is
 * opened here, and a path comes back even when no such file exists.
 */
#include "platform/media_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#ifndef TK_INSTALLED_MEDIA_FOLDER
#error "TK_INSTALLED_MEDIA_FOLDER comes from the install rules (cmake/install.cmake)"
#endif

namespace platform {

const char* const InstalledMediaFolder = TK_INSTALLED_MEDIA_FOLDER;

namespace {

constexpr std::string_view MediaPrefix = "media/";

// A directory counts as existing too, and a symbolic link only when its target exists.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// "media/" and then names only: no empty, "." or ".." part can lead out of the media folder.
bool IsPlainMediaName(std::string_view path) {
  if (path.substr(0, MediaPrefix.size()) != MediaPrefix) return false;
  std::string_view rest = path.substr(MediaPrefix.size());
  if (rest.empty()) return false;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // The last slash is dropped except at the root: "/opt/game" gives "/opt", but "/game" gives "/".
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

std::string SelfExePath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without telling, so a result that fills the whole buffer counts as
  // unknown.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::string FindMediaFile(std::string_view path, std::string_view exePath, std::string_view workingDir) {
  std::string converted(path);
  for (char& c : converted) {
    if (c == '\\') c = '/';
  }
  std::string local = converted;
  if (!workingDir.empty() && !converted.empty() && converted[0] != '/') {
    local = std::string(workingDir) + "/" + converted;
  }
  if (!IsPlainMediaName(converted) || Exists(local)) return local;
  const std::string programFolder = FolderOf(exePath);
  if (programFolder.empty()) return local;
  const std::string installed = programFolder + "/" + InstalledMediaFolder + "/" +
                                converted.substr(MediaPrefix.size());
  return Exists(installed) ? installed : local;
}

std::string ResolveMediaPath(std::string_view path) {
  // Asked for once; later calls reuse the answer, even an empty one.
  static const std::string exePath = SelfExePath();
  return FindMediaFile(path, exePath);
}

}  // namespace platform
