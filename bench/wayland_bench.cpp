// The games on a Wayland desktop, natively and through XWayland, measured from outside on a private
// headless weston with XWayland: how sharp the picture is at an output scale of 1 and 2, what the
// game and the servers that show it spend on the CPU, and where the compositor puts the window.
// Prints min / median / max over the runs.
//   wayland_bench [--runs N] [--seconds S] [--scale S]... [--gl] [PROGRAM...]
// --gl: weston's GL renderer (software GL here, so weston's own share is no desktop's) instead of
// pixman, which keeps a client's last buffer, so that the next frame must go into another.
// TK_WAYLAND_BENCH_SHOTS=DIR saves the output that each run measured the picture on.
// Sharpness, two ways: the share of the client area's device pixels that differ from the top-left
// pixel of their block (above scale 1), and, where the first screen shows a known media picture, the
// share of that picture's device pixels that do not show it. CPU: the game, weston and (through
// XWayland) Xwayland together, and the game alone, as a share of one core over the seconds, after
// the first screen has settled; for landinggame over a second from 0.6 s after its start, while
// its lander falls, the same either way (then it has crashed, and a still screen costs nothing,
// and before, the start-up's own work would swamp the frames'); present_probe is a window that presents
// one stroke a frame at the games' frame rate, each frame only that, for as long as it runs.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/compositor.h"
#include "tests/e2e/harness.h"

namespace {

struct Program {
  std::string name;
  std::string windowClass;
  int width, height;
  std::string knownPicture;  // a media picture that the first screen shows at its top-left, or none
  e2e::Rect known;           // where
  int fallFromMs = 0;        // CPU from so long after the start for a second, not after the first screen
  std::string file;          // below the build folder; empty: the program's own
  std::vector<std::string> args;
};

const Program Programs[] = {
    {"landinggame", "__TK_LANDER_WINDOW", 320, 480, "landerback.png", {0, 0, 140, 430}, 600, "", {}},
    {"seabedlanding", "__TK_LANDER_WINDOW", 320, 480, "", {}, 0, "", {}},
    {"spaceshipgame", "__TK_SPACESHIP_WINDOW", 800, 600, "", {}, 0, "", {}},
    {"pairsgame", "__TK_SUIJYAKU_WINDOW", 640, 480, "trumpback.png", {0, 0, 160, 160}, 0, "", {}},
    {"present_probe", "__TK_PRESENT_PROBE_WINDOW", 240, 180, "", {}, 0, "tests/present_probe", {"0", "40"}},
};

// CPU time of every thread of the process so far, in nanoseconds.
long long CpuNs(int pid) {
  long long total = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(dir.c_str());
  if (!tasks) return 0;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + entry->d_name + "/schedstat");
    long long ns = 0;
    if (in >> ns) total += ns;
  }
  closedir(tasks);
  return total;
}

// The Xwayland that weston started, if any.
int XwaylandPid(int westonPid) {
  DIR* proc = opendir("/proc");
  int found = 0;
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || line.find("(Xwayland)") == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    if (parent == westonPid) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

struct Run {
  double differing = -1;       // share of device pixels off an exact copy
  double knownDiffering = -1;  // share of the known picture's pixels that the output does not show
  double cpu = -1;             // cores: the game and the servers
  double gameCpu = -1;         // the game alone
  e2e::Rect client;            // in device pixels
};

double KnownDiffering(const e2e::Image& shot, const e2e::Rect& client, int scale, const Program& program) {
  if (program.knownPicture.empty()) return -1;
  const e2e::Image picture = e2e::Image::LoadPng(std::string(TK_MEDIA_DIR) + "/" + program.knownPicture);
  long checked = 0, differing = 0;
  for (int y = 0; y < program.known.height * scale; y++) {
    for (int x = 0; x < program.known.width * scale; x++) {
      checked++;
      const std::uint32_t want = picture.Pixel(program.known.x + x / scale, program.known.y + y / scale);
      if (e2e::ColorDistance(shot.Pixel(client.x + program.known.x * scale + x, client.y + program.known.y * scale + y),
                             want) > 2)
        differing++;
    }
  }
  return checked > 0 ? static_cast<double>(differing) / checked : -1;
}

Run Measure(const std::string& binDir, const Program& program, bool native, int scale, int seconds, bool gl) {
  Run run;
  e2e::CompositorOptions options;
  options.gl = gl;
  options.scale = scale;
  options.width = 1000;
  options.height = 700;
  options.xwayland = true;
  e2e::Compositor weston(options);
  if (!weston.IsRunning()) {
    std::fprintf(stderr, "weston did not start:\n%s\n", weston.Log().c_str());
    return run;
  }
  e2e::Process game;
  std::vector<std::string> env = native ? weston.Env() : weston.XWaylandEnv();
  const std::string file = binDir + "/" + (program.file.empty() ? program.name + "/" + program.name : program.file);
  if (!game.Start(file, program.args, TK_SOURCE_DIR, env)) return run;
  const long long started = e2e::NowMs();
  auto servers = [&] {
    const int xwayland = native ? 0 : XwaylandPid(weston.Pid());
    return CpuNs(weston.Pid()) + (xwayland > 0 ? CpuNs(xwayland) : 0);
  };
  auto measureCpu = [&](int ms) {
    const long long gameBefore = CpuNs(game.Pid()), serversBefore = servers(), start = e2e::NowMs();
    e2e::SleepMs(ms);
    const double elapsed = static_cast<double>(e2e::NowMs() - start);
    run.gameCpu = static_cast<double>(CpuNs(game.Pid()) - gameBefore) / 1e6 / elapsed;
    run.cpu = run.gameCpu + static_cast<double>(servers() - serversBefore) / 1e6 / elapsed;
  };
  if (program.fallFromMs > 0) {
    e2e::SleepMs(static_cast<int>(std::max(0LL, started + program.fallFromMs - e2e::NowMs())));
    measureCpu(1000);
  }
  e2e::Rect client;
  e2e::Image shot;
  if (native) {
    shot = weston.WaitForClient(program.width, program.height, 15000, &client);
  } else {
    // Weston frames an X window itself; the X server knows where its client area is.
    const std::string& x = weston.XWaylandDisplay();
    const e2e::WindowId window = e2e::WaitForWindow(x, e2e::ByClass(program.windowClass), 15000);
    e2e::WindowGeometry geometry;
    if (window != 0 && e2e::GetWindowGeometry(x, window, &geometry)) {
      client = {geometry.client.x * scale, geometry.client.y * scale, geometry.client.width * scale,
                geometry.client.height * scale};
    }
  }
  if (client.width == 0) {
    std::fprintf(stderr, "%s: no window\n%s\n", program.name.c_str(), game.Stderr().c_str());
    return run;
  }
  e2e::SleepMs(1500);  // the title's zoom and the first frames over; weston has framed an X window
  if (!native) {
    const std::string& x = weston.XWaylandDisplay();
    e2e::WindowGeometry geometry;
    if (e2e::GetWindowGeometry(x, e2e::WaitForWindow(x, e2e::ByClass(program.windowClass), 1000), &geometry)) {
      client = {geometry.client.x * scale, geometry.client.y * scale, geometry.client.width * scale,
                geometry.client.height * scale};
    }
  }
  run.client = client;
  shot = weston.Screenshot();
  if (const char* save = std::getenv("TK_WAYLAND_BENCH_SHOTS")) {
    shot.SavePng(std::string(save) + "/" + program.name + (native ? "_native_" : "_xwayland_") + std::to_string(scale) + ".png");
  }
  const e2e::BlockReport blocks = e2e::CheckBlocks(shot, client, scale, 2);
  run.differing = scale > 1 && blocks.checked > 0 ? static_cast<double>(blocks.differing) / blocks.checked : -1;
  run.knownDiffering = KnownDiffering(shot, client, scale, program);
  if (program.fallFromMs == 0) measureCpu(seconds * 1000);
  return run;
}

std::string Range(std::vector<double> values, double factor, const char* format) {
  std::erase_if(values, [](double v) { return v < 0; });
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[96];
  const std::string f = std::string(format) + " / " + format + " / " + format;
  std::snprintf(text, sizeof text, f.c_str(), values.front() * factor, values[values.size() / 2] * factor,
                values.back() * factor);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3, seconds = 5;
  bool gl = false;
  std::vector<int> scales;
  std::vector<std::string> names;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--gl") == 0) {
      gl = true;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scales.push_back(std::atoi(argv[++i]));
    } else {
      names.push_back(argv[i]);
    }
  }
  if (scales.empty()) scales = {1, 2};
  const std::string binDir = TK_BIN_DIR;
  std::printf("%-14s %-8s %5s  %-20s %-20s %-20s %-20s %s\n", "program", "way", "scale", "off exact copy %",
              "off known picture %", "CPU % game+servers", "CPU % game alone", "client area (device)");
  for (const Program& program : Programs) {
    if (!names.empty() && std::find(names.begin(), names.end(), program.name) == names.end()) continue;
    for (int scale : scales) {
      for (bool native : {true, false}) {
        std::vector<double> differing, known, cpu, gameCpu;
        e2e::Rect client;
        for (int r = 0; r < runs; r++) {
          const Run run = Measure(binDir, program, native, scale, seconds, gl);
          differing.push_back(run.differing);
          known.push_back(run.knownDiffering);
          cpu.push_back(run.cpu);
          gameCpu.push_back(run.gameCpu);
          client = run.client;
        }
        std::printf("%-14s %-8s %5d  %-20s %-20s %-20s %-20s %dx%d at %d,%d\n", program.name.c_str(),
                    native ? "native" : "XWayland", scale, Range(differing, 100, "%.1f").c_str(),
                    Range(known, 100, "%.1f").c_str(), Range(cpu, 100, "%.1f").c_str(),
                    Range(gameCpu, 100, "%.1f").c_str(), client.width, client.height, client.x, client.y);
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
