// Time from exec to the first frame a player sees, measured from outside: each program is started
// on a private X server with a window manager, as on a desktop, and its window is watched until its
// content is no longer one colour (the white background before the first frame is). Prints
// min / median / max over the runs for each program. The sound server the programs find is
// chosen: none (the default: whatever the machine has), a working private one, the same stopped
// (SIGSTOP) for the whole measurement, or a socket that takes connections and never answers. With
// --load, busy loops keep every core but one working (or N cores) the whole time, as a parallel
// build would.
//   first_frame_bench [--runs N] [--bin-dir DIR] [--sound none|working|stopped|mute] [--load [N]]
//   [PROGRAM...]   (DIR: another build tree, to compare)
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/sound/sink_tap.h"

namespace {

struct Program {
  std::string name;
  std::string windowClass;
};

const Program Programs[] = {
    {"landinggame", "__TK_LANDER_WINDOW"},     {"seabedlanding", "__TK_LANDER_WINDOW"},
    {"spaceshipgame", "__TK_SPACESHIP_WINDOW"}, {"pairsgame", "__TK_SUIJYAKU_WINDOW"},
    {"testwindow", "__MyTest Window"},
};

bool Uniform(const e2e::Image& image) {
  const std::uint32_t first = image.Pixel(0, 0);
  for (int y = 0; y < image.Height(); y++) {
    for (int x = 0; x < image.Width(); x++) {
      if (image.Pixel(x, y) != first) return false;
    }
  }
  return true;
}

// Milliseconds from the exec to a window of the program that shows more than one colour; -1 if none
// within the time.
double FirstFrameMs(const e2e::VirtualDisplay& display, const std::string& binDir, const Program& program,
                    const std::vector<std::string>& env) {
  e2e::Process game;
  std::vector<std::string> fullEnv = {display.Env()};
  fullEnv.insert(fullEnv.end(), env.begin(), env.end());
  const long long start = e2e::NowMs();
  if (!game.Start(binDir + "/" + program.name + "/" + program.name, {}, TK_SOURCE_DIR, fullEnv)) {
    return -1;
  }
  e2e::WindowQuery query = e2e::ByClass(program.windowClass);
  query.pid = game.Pid();
  double shownMs = -1;
  e2e::WindowId window = 0;
  e2e::WaitUntil(
      [&] {
        if (window == 0) {
          const std::vector<e2e::WindowId> found = e2e::FindWindows(display.Name(), query);
          if (found.empty()) return !game.IsRunning();
          window = found[0];
        }
        const e2e::Image shot = e2e::Screenshot(display.Name(), window);
        if (shot.IsValid() && !Uniform(shot)) shownMs = static_cast<double>(e2e::NowMs() - start);
        return shownMs >= 0 || !game.IsRunning();
      },
      10000, 1);
  if (window != 0) e2e::CloseWindow(display.Name(), window);
  if (game.WaitForExit(5000) < 0) game.Kill();
  return shownMs;
}

// Child processes that only spin, one per core to keep busy; they end with the object.
class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    const pid_t parent = getpid();
    for (int i = 0; i < count; i++) {
      const pid_t pid = fork();
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // none outlives the bench, however it ends
        if (getppid() != parent) _exit(0);
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyLoops() {
    for (const pid_t pid : pids_) kill(pid, SIGKILL);
    for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;
  int Count() const { return static_cast<int>(pids_.size()); }

 private:
  std::vector<pid_t> pids_;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::string binDir = TK_BIN_DIR;
  std::string sound = "none";
  std::vector<std::string> wanted;
  int load = 0;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--load") == 0) {
      load = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
      if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) load = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--bin-dir") == 0 && i + 1 < argc) {
      binDir = argv[++i];
    } else if (std::strcmp(argv[i], "--sound") == 0 && i + 1 < argc) {
      sound = argv[++i];
    } else {
      wanted.push_back(argv[i]);
    }
  }
  e2e::VirtualDisplay display;
  if (!display.IsRunning() || !display.StartWindowManager()) {
    std::fprintf(stderr, "first_frame_bench: no X server with a window manager\n");
    return 1;
  }
  std::unique_ptr<soundtest::SoundServer> server;
  std::unique_ptr<soundtest::MuteServer> mute;
  std::vector<std::string> env;
  if (sound == "working" || sound == "stopped") {
    server = std::make_unique<soundtest::SoundServer>();
    if (!server->WaitReady()) {
      std::fprintf(stderr, "first_frame_bench: the private sound server did not start\n");
      return 1;
    }
    if (sound == "stopped") server->Pause();
    env.push_back("PULSE_SERVER=" + server->Address());
  } else if (sound == "mute") {
    mute = std::make_unique<soundtest::MuteServer>();
    env.push_back("PULSE_SERVER=" + mute->Address());
  } else if (sound != "none") {
    std::fprintf(stderr, "first_frame_bench: --sound is none, working, stopped or mute\n");
    return 1;
  }
  // Started after the display and the sound server, so that the loops are children of this process alone.
  const BusyLoops busy(load);
  std::printf("exec to the first window content that is not one colour, ms (min / median / max of %d runs), "
              "sound server: %s", runs, sound.c_str());
  if (busy.Count() > 0) std::printf(", %d of %u cores kept busy", busy.Count(), std::thread::hardware_concurrency());
  std::printf("\n");
  bool primed = false;
  for (const Program& program : Programs) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), program.name) == wanted.end()) continue;
    // The first GTK program on a display sets up its visuals once; a desktop has long done so.
    if (!primed) FirstFrameMs(display, binDir, program, env);
    primed = true;
    std::vector<double> times;
    int missed = 0;
    for (int run = 0; run < runs; run++) {
      const double ms = FirstFrameMs(display, binDir, program, env);
      if (ms < 0) {
        missed++;
      } else {
        times.push_back(ms);
      }
    }
    std::sort(times.begin(), times.end());
    if (times.empty()) {
      std::printf("%-14s no frame in %d runs\n", program.name.c_str(), runs);
      continue;
    }
    std::printf("%-14s %6.1f / %6.1f / %6.1f", program.name.c_str(), times.front(), times[times.size() / 2],
                times.back());
    if (missed > 0) std::printf("  (%d runs without a frame)", missed);
    std::printf("\n");
  }
  if (server) server->Resume();
  return 0;
}
