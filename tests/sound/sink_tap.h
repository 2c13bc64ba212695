#pragma once
// A private sound server with one silent sink, and what reaches that sink, frame by frame: tests
// listen at the sink's monitor, as a player's ears would, instead of trusting what the bank reports.

#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace soundtest {

struct Frame {
  std::int16_t left;
  std::int16_t right;
};

using SteadyClock = std::chrono::steady_clock;

// Of a sound that counts up on the left by one every framesPerStep frames: true when frame i is
// of it, counting on. PipeWire resamples, which rings a little around a sound's start; that
// ringing does not count up.
inline bool CountsUpAt(const std::vector<Frame>& frames, std::size_t i, int framesPerStep) {
  const std::size_t later = 4 * static_cast<std::size_t>(framesPerStep);
  if (frames[i].left <= 0 || i + later >= frames.size()) return false;
  const int counted = frames[i + later].left - frames[i].left;
  return counted >= 3 && counted <= 5;
}

// The sound servers the tests can run: PulseAudio, and PipeWire with its PulseAudio server
// (pipewire-pulse) and session manager (wireplumber), which the game reaches the same way.
enum class ServerKind { PulseAudio, PipeWire };

inline const char* KindName(ServerKind kind) { return kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire"; }
inline void PrintTo(ServerKind kind, std::ostream* out) { *out << KindName(kind); }

// True when this machine has the server (scripts/setup.sh installs them).
inline bool HaveSoundServer(ServerKind kind = ServerKind::PulseAudio) {
  const char* ask = kind == ServerKind::PulseAudio
                        ? "command -v pulseaudio >/dev/null 2>&1"
                        : "{ command -v pipewire && command -v pipewire-pulse && command -v wireplumber && "
                          "command -v dbus-daemon; } >/dev/null 2>&1";
  return std::system(ask) == 0;
}

// A sound server of the test's own, on a socket in a scratch folder, with the null sink "tk" at
// 44.1 kHz stereo; the address goes in PULSE_SERVER for the programs that should use it. It can
// be made to misbehave as a player's server does: stopped, killed and started again on the same
// socket, or robbed of its sink. Of PipeWire's, what misbehaves is the PulseAudio server, which
// the game talks to; PipeWire itself, its session manager and their D-Bus go on.
class SoundServer {
 public:
  explicit SoundServer(ServerKind kind = ServerKind::PulseAudio) : kind_(kind) {
    char pattern[] = "/tmp/tk_sound_server_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    if (kind_ == ServerKind::PulseAudio) {
      std::ofstream config(dir_ / "default.pa");
      config << SinkModule() << "\n"
             << "set-default-sink tk\n"
             << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << (dir_ / "control").string() << "\n"
             << GameSocketModule() << "\n";
    } else {
      std::filesystem::create_directories(dir_ / "config/pipewire/pipewire-pulse.conf.d");
      std::ofstream config(dir_ / "config/pipewire/pipewire-pulse.conf.d/sockets.conf");
      config << "pulse.properties = { server.address = [ \"unix:" << (dir_ / "starting").string() << "\" \"unix:"
             << (dir_ / "control").string() << "\" ] }\n";
      const std::string bus = "unix:path=" + (dir_ / "bus").string();
      helpers_.push_back(Spawn("dbus", {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}));
      WaitForPath(dir_ / "bus");
      helpers_.push_back(Spawn("pipewire", {"pipewire"}));
      WaitForPath(dir_ / "pipewire-0");
      helpers_.push_back(Spawn("wireplumber", {"wireplumber"}));
    }
    Launch();
  }
  ~SoundServer() {
    Forget();
    Stop(pid_);
    for (auto helper = helpers_.rbegin(); helper != helpers_.rend(); ++helper) Stop(*helper);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  ServerKind Kind() const { return kind_; }
  // SIGSTOP and SIGCONT: a server that takes connections and answers nothing.
  void Pause() const { kill(pid_, SIGSTOP); }
  void Resume() const { kill(pid_, SIGCONT); }
  // SIGKILL, waited for: the socket stays behind, refusing.
  void Kill() {
    Forget();
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // A new server on the same socket, as after a restart; WaitReady tells when it takes connections.
  void Restart() {
    Kill();
    std::filesystem::remove(dir_ / "native");
    std::filesystem::remove(dir_ / "control");
    Launch();
  }
  // Unloads the sink, which ends every stream on it (PulseAudio) or leaves them with nowhere to
  // play (PipeWire); true once the server has no sink. PipeWire's server answers the unload before
  // PipeWire has let the sink go, and a stream made meanwhile would still be linked to it.
  bool RemoveSink() {
    Forget();
    const int module = FindModule("module-null-sink");
    if (module < 0 || !Control("unload-module " + std::to_string(module))) return false;
    const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
    while (HasSink()) {
      if (SteadyClock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  bool AddSink() { return Control(SinkModule()) && Control("set-default-sink tk"); }
  // Ends every connection to Address() and takes new ones again at once, as a server restarted
  // in no time; true if the server did. The keeper, and taps at ControlAddress(), stay. PulseAudio
  // only, whose sockets are modules of their own.
  bool DropClients() const {
    const int module = FindModule((dir_ / "native").string());
    return module >= 0 && Control("unload-module " + std::to_string(module)) && Control(GameSocketModule());
  }
  // Another socket of the same server, for the test's own listeners.
  std::string ControlAddress() const { return "unix:" + (dir_ / "control").string(); }

  std::string Address() const { return "unix:" + (dir_ / "native").string(); }
  pid_t Pid() const { return pid_; }
  static const char* Monitor() { return "tk.monitor"; }

  // Waits until the server takes connections and its sink plays in short blocks; false if it did
  // not within the timeout. A null sink renders whole blocks ahead of time, 2 s of them until a
  // stream asks for less, and a stream that comes later waits behind the block already made: so
  // a listener that asks for 5 ms stays on the sink for the server's whole life. The sink does
  // not rewind, because what the monitor has already sent cannot be taken back: a rewound start
  // would lose its first frames there, though a speaker would play them. PipeWire's server has
  // no sink of its own at its start: this loads it, and only then moves the game's socket to
  // Address(), as a real server's sinks are there before the game can reach it: a stream that came
  // while the sink was being made could be refused.
  bool WaitReady(int timeoutMs = 10000) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = 220 * 4;
    if (kind_ == ServerKind::PipeWire) {
      while (!Control("info") && SteadyClock::now() < deadline && pid_ > 0) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (FindModule("module-null-sink") < 0 && !AddSink()) return false;
    }
    while (!keeper_ && SteadyClock::now() < deadline && pid_ > 0) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      int error = 0;
      keeper_ = pa_simple_new(ControlAddress().c_str(), "keeper", PA_STREAM_RECORD, Monitor(), "keeper", &format, nullptr,
                              &attr, &error);
      if (!keeper_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (keeper_ && SteadyClock::now() < deadline) {
      if (SinkLatencyUs() < 50000) return Open();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // How far ahead of the clock the sink has rendered, as the server says.
  long SinkLatencyUs() const {
    const std::string ask = "pactl -s " + ControlAddress() + " list sinks 2>/dev/null";
    FILE* out = popen(ask.c_str(), "r");
    if (!out) return -1;
    long latency = -1;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
      long value = 0;
      if (std::sscanf(line, " Latency: %ld usec", &value) == 1) latency = value;
    }
    pclose(out);
    return latency < 0 ? 1L << 30 : latency;
  }

 private:
  std::string GameSocketModule() const {
    return "load-module module-native-protocol-unix auth-anonymous=1 socket=" + (dir_ / "native").string();
  }
  std::string SinkModule() const {
    return kind_ == ServerKind::PulseAudio
               ? "load-module module-null-sink sink_name=tk rate=44100 channels=2 norewinds=1"
               : "load-module module-null-sink sink_name=tk rate=44100 channels=2";
  }

  // Starts a program with the server's home, runtime folder and bus, its output in NAME.log.
  pid_t Spawn(const std::string& name, const std::vector<std::string>& args) const {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const std::string home = dir_.string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (home + "/runtime").c_str(), 1);
    setenv("PULSE_STATE_PATH", (home + "/state").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/bus").c_str(), 1);
    unsetenv("PULSE_SERVER");
    const std::string log = home + "/" + name + ".log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  void Launch() {
    if (kind_ == ServerKind::PulseAudio) {
      pid_ = Spawn("server", {"pulseaudio", "-n", "-F", (dir_ / "default.pa").string(), "--daemonize=no",
                              "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr"});
    } else {
      pid_ = Spawn("server", {"pipewire-pulse"});
    }
  }
  static void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  // What a program started in the background makes, once it is there (10 s at most).
  static void WaitForPath(const std::filesystem::path& path) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path) && SteadyClock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The game's socket of a PipeWire server that has just started goes where the game looks.
  bool Open() const {
    if (kind_ != ServerKind::PipeWire || !std::filesystem::exists(dir_ / "starting")) return true;
    return std::rename((dir_ / "starting").c_str(), (dir_ / "native").c_str()) == 0;
  }
  bool HasSink() const {
    FILE* out = popen(("pactl -s " + ControlAddress() + " list sinks short 2>/dev/null").c_str(), "r");
    if (!out) return true;
    bool found = false;
    char line[512];
    while (std::fgets(line, sizeof line, out)) found = found || std::strstr(line, "\ttk\t") != nullptr;
    pclose(out);
    return found;
  }
  // Lets go of the keeper, whose stream the server is about to end.
  void Forget() {
    if (keeper_) pa_simple_free(keeper_);
    keeper_ = nullptr;
  }
  // The index of the first module whose line names that; -1 without one.
  int FindModule(const std::string& name) const {
    FILE* out = popen(("pactl -s " + ControlAddress() + " list modules short 2>/dev/null").c_str(), "r");
    if (!out) return -1;
    int module = -1;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
      if (module < 0 && std::strstr(line, name.c_str())) std::sscanf(line, "%d", &module);
    }
    pclose(out);
    return module;
  }
  bool Control(const std::string& command) const {
    return std::system(("pactl -s " + ControlAddress() + " " + command + " >/dev/null 2>&1").c_str()) == 0;
  }

  ServerKind kind_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;              // the server the game talks to
  std::vector<pid_t> helpers_;  // PipeWire's own, in the order they were started
  pa_simple* keeper_ = nullptr;  // the listener that keeps the sink's blocks short
};

// A socket that takes every connection and never answers: a server hung for good.
class MuteServer {
 public:
  MuteServer() {
    char pattern[] = "/tmp/tk_mute_server_XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir_ / "native").c_str());
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 64) != 0) {
      return;
    }
    taker_ = std::thread([this] {
      while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) held_.push_back(connection);
      }
    });
  }
  ~MuteServer() {
    stopping_ = true;
    if (taker_.joinable()) taker_.join();
    for (int connection : held_) close(connection);
    if (listener_ >= 0) close(listener_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  MuteServer(const MuteServer&) = delete;
  MuteServer& operator=(const MuteServer&) = delete;

  std::string Address() const { return "unix:" + (dir_ / "native").string(); }

 private:
  std::filesystem::path dir_;
  int listener_ = -1;
  std::thread taker_;
  std::atomic<bool> stopping_{false};
  std::vector<int> held_;  // the taker's, until it has ended
};

// Records the sink's monitor from construction on, in 5-ms pieces, each with the time it arrived.
class SinkTap {
 public:
  explicit SinkTap(const std::string& server) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = PieceFrames * 4;
    int error = 0;
    stream_ = pa_simple_new(server.c_str(), "tap", PA_STREAM_RECORD, SoundServer::Monitor(), "tap", &format, nullptr,
                            &attr, &error);
    if (!stream_) return;
    reader_ = std::thread([this] { ReadLoop(); });
  }
  ~SinkTap() {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (stream_) pa_simple_free(stream_);
  }
  SinkTap(const SinkTap&) = delete;
  SinkTap& operator=(const SinkTap&) = delete;

  bool IsTapping() const { return stream_ != nullptr; }

  // Waits until the frames heard so far satisfy the condition; false after the timeout.
  bool WaitUntil(const std::function<bool(const std::vector<Frame>&)>& condition, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> hold(lock_);
    return arrived_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return condition(frames_); });
  }

  std::vector<Frame> Frames() {
    std::lock_guard<std::mutex> hold(lock_);
    return frames_;
  }

  // When the frame of that index arrived at the tap.
  SteadyClock::time_point ArrivalOf(std::size_t frame) {
    std::lock_guard<std::mutex> hold(lock_);
    return arrivals_.at(frame / PieceFrames);
  }

 private:
  static constexpr std::size_t PieceFrames = 220;  // 5 ms

  void ReadLoop() {
    std::vector<std::int16_t> piece(PieceFrames * 2);
    while (!stopping_) {
      int error = 0;
      if (pa_simple_read(stream_, piece.data(), piece.size() * sizeof(std::int16_t), &error) < 0) return;
      const auto now = SteadyClock::now();
      std::lock_guard<std::mutex> hold(lock_);
      for (std::size_t i = 0; i < PieceFrames; i++) frames_.push_back({piece[2 * i], piece[2 * i + 1]});
      arrivals_.push_back(now);
      arrived_.notify_all();
    }
  }

  pa_simple* stream_ = nullptr;
  std::thread reader_;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Frame> frames_;
  std::vector<SteadyClock::time_point> arrivals_;  // one for each piece of frames
};

}  // namespace soundtest
