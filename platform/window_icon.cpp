#include "platform/window_icon.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/media_path.h"
#include "platform/window_icon_native.h"

#ifndef TK_INSTALLED_ICON_FOLDER
#error "TK_INSTALLED_ICON_FOLDER and TK_INSTALLED_ICON_PREFIX come from the install rules (cmake/install.cmake)"
#endif

namespace platform {

const char* const InstalledIconFolder = TK_INSTALLED_ICON_FOLDER;
const char* const InstalledIconPrefix = TK_INSTALLED_ICON_PREFIX;

namespace {

namespace fs = std::filesystem;

// The file name in each size folder ("48x48") below folder, smallest size first.
std::vector<std::string> FilesInSizeFolders(const fs::path& folder, const fs::path& name) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  // A folder that cannot be opened gives no files. The increment overwrites error, so a failed
  // lookup in one size folder does not end the scan.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path file = it->path() / name;
    if (fs::is_regular_file(file, error)) found.emplace_back(std::atoi(it->path().filename().c_str()), file.string());
  }
  // Sorted by the leading number, since as text 128x128 would come before 48x48; a folder name
  // without one counts as 0 and comes first.
  std::sort(found.begin(), found.end());
  std::vector<std::string> files;
  for (auto& [size, file] : found) files.push_back(std::move(file));
  return files;
}

}  // namespace

std::vector<std::string> FindWindowIconFiles(std::string_view exePath, std::string_view workingDir) {
  const fs::path exe(exePath);
  const std::string program = exe.filename().string();
  if (program.empty()) return {};
  // An installed program shows its installed icons, whatever the working directory holds.
  const fs::path theme = exe.parent_path() / InstalledIconFolder;
  std::vector<std::string> files = FilesInSizeFolders(theme, fs::path("apps") / (InstalledIconPrefix + program + ".png"));
  if (files.empty()) {
    const fs::path tree = fs::path(workingDir.empty() ? "." : workingDir) / "data/icons";
    files = FilesInSizeFolders(tree, program + ".png");
  }
  return files;
}

namespace native {

namespace {

// Hands the pictures to the window system and lets them go: a GtkWindow given them would keep every
// size decoded for as long as the game runs.
void GiveIconsToRealizedWindow(GtkWidget* widget, gpointer) {
  GList* pictures = nullptr;
  for (const std::string& file : FindWindowIconFiles(SelfExePath())) {
    if (GdkPixbuf* picture = gdk_pixbuf_new_from_file(file.c_str(), nullptr)) pictures = g_list_append(pictures, picture);
  }
  if (!pictures) return;
  gdk_window_set_icon_list(gtk_widget_get_window(widget), pictures);
  g_list_free_full(pictures, g_object_unref);
}

}  // namespace

void SetWindowIcon(GtkWindow* window) {
  // After GTK's own realize, which sets the window's icons from its own (empty) list.
  g_signal_connect_after(window, "realize", G_CALLBACK(GiveIconsToRealizedWindow), nullptr);
}

}  // namespace native

}  // namespace platform
