// The private weston: its runtime directory, start, readiness on its socket, and its screenshots.

#include "tests/e2e/compositor.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace e2e {

namespace {

// Runs a private weston in a temporary runtime directory and reads back the picture it shows. The
// constructor writes the configuration, starts the process and polls until the socket answers and,
// if asked for, XWayland has named its display; Screenshot() gives an invalid image unless that
// succeeded. WaitForClient() repeats Screenshot() and FindClientArea() until a window of the
// expected size appears. The rectangle found that way is in device pixels, the form GamePixels()
// and CheckBlocks() take to relate the output to the program's own pixels.
std::string MakeRuntimeDir() {
  char pattern[] = "/tmp/tk_e2e_wayland_XXXXXX";  // mkdtemp gives the 0700 a runtime directory needs
  return mkdtemp(pattern) ? pattern : "";
}

// Contents go first because rmdir only takes an empty directory. Symbolic links are unlinked, not
// followed. An empty name, left by a failed mkdtemp, is ignored.
void RemoveTree(const std::string& dir) {
  if (dir.empty()) return;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      if (entry->d_type == DT_DIR) {
        RemoveTree(path);
      } else {
        unlink(path.c_str());
      }
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}

// A file that cannot be opened reads as empty text, so Log() can be polled before weston has
// created its log.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A plain desktop: one colour behind the windows, no panel, and no animation that would blend a
// window's first frames into the background.
const char* const WestonIni =
    "[core]\n"
    "idle-time=0\n"
    "[shell]\n"
    "background-color=0xffff00ff\n"
    "background-image=\n"
    "panel-position=none\n"
    "locking=false\n"
    "animation=none\n"
    "close-animation=none\n"
    "startup-animation=none\n"
    "focus-animation=none\n";

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  // The set stores a copy of the name, because libwayland's string is only valid during the
  // callback.
  static_cast<std::set<std::string>*>(data)->insert(interface);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

// The compositor answers on its socket and offers an output and its screenshooter.
bool Answers(const std::string& socketPath) {
  // An absolute socket path is used as it is, so the XDG_RUNTIME_DIR of the test process plays no
  // part.
  wl_display* display = wl_display_connect(socketPath.c_str());
  if (!display) return false;
  std::set<std::string> globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &globals);
  // The registry request goes out before the roundtrip's sync, so the globals have been delivered
  // to OnGlobal by the time this returns.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return answered && globals.count("wl_output") && globals.count("weston_screenshooter") &&
         globals.count("xdg_wm_base");
}

// Pixels that the background or a shadow over it can show: its own hue, darkened.
bool BackgroundOrShadow(std::uint32_t pixel) {
  const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  // The background 0xFFFF00FF passes, and so does a shadowed 0xFF800080. Pure black has r == 0 and
  // fails, so black window content still counts as window.
  return g == 0 && r == b && r > 0;
}

std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

}  // namespace

// A step that fails returns before running_ is assigned from the readiness check. The destructor
// copes with each of these partial states.
Compositor::Compositor(const CompositorOptions& options) : options_(options) {
  runtimeDir_ = MakeRuntimeDir();
  if (runtimeDir_.empty()) return;
  socket_ = "tk-wayland-0";
  const std::string config = runtimeDir_ + "/weston.ini";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // weston reads it.
  std::ofstream(config) << WestonIni;
  std::vector<std::string> args = {
      options_.xDisplay.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
      options_.gl ? "--use-gl" : "--use-pixman",
      "--width=" + std::to_string(options_.width),
      "--height=" + std::to_string(options_.height),
      "--scale=" + std::to_string(options_.scale),
      "--socket=" + socket_,
      "--idle-time=0",
      "--config=" + config,
      "--log=" + runtimeDir_ + "/weston.log",
      "--debug",  // lets weston-screenshooter take the output
  };
  if (options_.xwayland) args.push_back("--xwayland");
  // Names without '=' are removed by Process::Start, which keeps the desktop session the tests run
  // in from reaching weston. DISPLAY is likewise removed unless the X11 backend needs it.
  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
  env.push_back(options_.xDisplay.empty() ? "DISPLAY" : "DISPLAY=" + options_.xDisplay);
  if (!weston_.Start("weston", args, runtimeDir_, env)) return;
  const std::string socketPath = runtimeDir_ + "/" + socket_;
  // The cheap checks come first; a connection is tried only once the socket file exists. If weston
  // dies early, the condition just stays false until the 15 seconds are over.
  running_ = WaitUntil([&] { return weston_.IsRunning() && access(socketPath.c_str(), F_OK) == 0 && Answers(socketPath); },
                       15000, 10);
  if (running_ && options_.xwayland) {
    // Weston listens for X clients at once and starts XWayland for the first of them.
    running_ = WaitUntil(
        [&] {
          const std::string log = Log();
          const std::size_t at = log.find("xserver listening on display ");
          if (at == std::string::npos) return false;
          std::istringstream rest(log.substr(at + std::strlen("xserver listening on display ")));
          // Extraction stops at white space, so a log line ending in "display :1" yields ":1". If
          // the line is cut short after "display ", the string stays empty and the next poll reads
          // the log again.
          rest >> xwaylandDisplay_;
          return !xwaylandDisplay_.empty();
        },
        10000, 10);
  }
}

Compositor::~Compositor() {
  // Weston must be gone before its directory is, since its socket and log live there.
  weston_.Stop();
  RemoveTree(runtimeDir_);
}

std::vector<std::string> Compositor::Env() const {
  return {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + socket_, "DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND"};
}

std::vector<std::string> Compositor::SessionEnv() const {
  std::vector<std::string> env = Env();
  // Index 2 is the bare "DISPLAY" entry of Env(); the order of that list and this index must
  // change together.
  env[2] = "DISPLAY=" + xwaylandDisplay_;
  return env;
}

std::vector<std::string> Compositor::XWaylandEnv() const {
  // Without WAYLAND_DISPLAY, libwayland would fall back to "wayland-0", which is not this
  // compositor's socket name, so the program is left with the X display.
  return {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY", "DISPLAY=" + xwaylandDisplay_, "WAYLAND_SOCKET",
          "GDK_BACKEND"};
}

std::string Compositor::Log() const { return ReadText(runtimeDir_ + "/weston.log") + weston_.Stderr(); }

Image Compositor::Screenshot() const {
  if (!running_) return Image();
  // The shooter names its file by the time: a directory of its own per shot holds only that one.
  char pattern[] = "/tmp/tk_e2e_shot_XXXXXX";
  if (!mkdtemp(pattern)) return Image();
  const std::string dir = pattern;
  Process shooter;
  Image shot;
  // The shooter is started with dir as its working directory, and that is where the picture is
  // looked for afterwards.
  if (shooter.Start("weston-screenshooter", {}, dir, {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + socket_}) &&
      shooter.WaitForExit(10000) == 0) {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        // The length test also keeps size() - 4 from wrapping around on short names, which would
        // make compare throw.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) shot = Image::LoadPng(dir + "/" + name);
      }
      closedir(d);
    }
  }
  RemoveTree(dir);
  return shot;
}

Image Compositor::WaitForClient(int width, int height, int timeoutMs, Rect* client) const {
  Image found;
  // Each poll runs a whole screenshooter process, which may take up to 10 seconds, so the call can
  // overrun timeoutMs. The client rectangle is written only when the area is found; after a
  // timeout the returned image is invalid.
  WaitUntil(
      [&] {
        const Image shot = Screenshot();
        if (!shot.IsValid() || !FindClientArea(shot, width, height, options_.scale, client)) return false;
        found = shot;
        return true;
      },
      timeoutMs, 20);
  return found;
}

// The width must match exactly, while extra height is taken as decoration above the client. For
// 200x150 at scale 2, columns 100 to 499 and rows 80 to 419 give 400x340 device pixels; the client
// is the lowest 300 rows and starts at 419 + 1 - 300 = 120.
bool FindClientArea(const Image& output, int width, int height, int scale, Rect* client) {
  // Rows and columns that cross the window have many of its pixels; the pointer's few do not count.
  constexpr int PointerSize = 48;
  std::vector<int> inRow(output.Height()), inColumn(output.Width());
  for (int y = 0; y < output.Height(); y++) {
    for (int x = 0; x < output.Width(); x++) {
      if (BackgroundOrShadow(output.Pixel(x, y))) continue;
      inRow[y]++;
      inColumn[x]++;
    }
  }
  auto crossing = [](const std::vector<int>& counts, int* first, int* last) {
    *first = static_cast<int>(counts.size());
    *last = -1;
    for (int i = 0; i < static_cast<int>(counts.size()); i++) {
      // Only counts above 48 qualify, so a window needs more than 48 device pixels both ways to be
      // found. If none qualify, last stays -1 and the width check in the caller fails.
      if (counts[i] <= PointerSize) continue;
      *first = std::min(*first, i);
      *last = i;
    }
  };
  int left = 0, right = 0, top = 0, bottom = 0;
  crossing(inColumn, &left, &right);
  crossing(inRow, &top, &bottom);
  const int deviceWidth = width * scale, deviceHeight = height * scale;
  if (right - left + 1 != deviceWidth || bottom - top + 1 < deviceHeight) return false;
  *client = Rect{left, bottom + 1 - deviceHeight, deviceWidth, deviceHeight};
  return true;
}

Image GamePixels(const Image& output, const Rect& client, int scale) {
  const int width = client.width / scale, height = client.height / scale;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; y++) {
    // Takes the top left device pixel of each block: with scale 2 and the client at (100, 120),
    // pixel (3, 1) comes from (106, 122). CheckBlocks() tells whether the rest of the block
    // agrees.
    for (int x = 0; x < width; x++) pixels.push_back(output.Pixel(client.x + x * scale, client.y + y * scale));
  }
  return Image(width, height, std::move(pixels));
}

BlockReport CheckBlocks(const Image& output, const Rect& client, int scale, int tolerance) {
  BlockReport report;
  for (int y = client.y; y < client.y + client.height; y++) {
    for (int x = client.x; x < client.x + client.width; x++) {
      // The offset is taken from the client's corner, since the client need not start at a
      // multiple of the scale. With scale 2, client.x 101 and x 104, the block starts at 101 + 3 /
      // 2 * 2 = 103.
      const int blockX = client.x + (x - client.x) / scale * scale, blockY = client.y + (y - client.y) / scale * scale;
      const std::uint32_t block = output.Pixel(blockX, blockY), seen = output.Pixel(x, y);
      report.checked++;
      if (ColorDistance(seen, block) <= tolerance) continue;
      // The old count is tested, so the text describes the first mismatch in row order and later
      // ones only add to the count.
      if (report.differing++ == 0) {
        report.firstDiffering = "device " + Point(x, y) + " " + ColorText(seen) + " in the block of " + ColorText(block);
      }
    }
  }
  return report;
}

}  // namespace e2e
