// Waiting, shell commands, child processes, and the private X server with its window manager.

#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/harness/x_connection.h"

// Starts and reaps child processes and builds the private X display on top of them. Spawn() does
// the fork and exec for both Process and VirtualDisplay, and WaitPid() collects the exit status
// within a time limit. Waiting is done by polling against NowMs(), a monotonic clock, so changes
// of the system time do not disturb timeouts. A display must have its server accepting connections
// before the window manager can be started on it, and the two are stopped in the opposite order.
extern char** environ;

namespace e2e {

namespace {

std::chrono::steady_clock::time_point StartTime() {
  // Set once, by whichever call needs the clock first; later calls measure from the same point.
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

std::string MakeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs a writable, NUL-terminated
  // buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    return "";
  }
  return buffer.data();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Environment of this process with the entries of extra put in (replacing ones of the same name);
// an entry without '=' takes its name out.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; entry++) {
    result.emplace_back(*entry);
  }
  for (const std::string& add : extra) {
    const std::size_t equals = add.find('=');
    // The '=' belongs to the compared prefix, so "DISPLAY=:5" and a bare "DISPLAY" both match
    // "DISPLAY=..." but not "DISPLAY_NAME=...". Entries apply in order, so the last one for a name
    // wins.
    const std::string name = equals == std::string::npos ? add + "=" : add.substr(0, equals + 1);
    std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    if (equals != std::string::npos) {
      result.push_back(add);
    }
  }
  return result;
}

// The pointers refer into the given strings, which must outlive the result and stay unmodified.
// The closing null is the end marker exec expects.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) {
    result.push_back(s.data());
  }
  result.push_back(nullptr);
  return result;
}

// Forks and execs; the child dies with us. Returns the pid, or -1 if the program could not be run.
int Spawn(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& workingDirectory,
          const std::string& stdoutPath, const std::string& stderrPath, int keepFd = -1) {
  // The argument and environment arrays are built before the fork, because allocating memory in
  // the child could deadlock on a lock held by another thread.
  std::vector<std::string> envStrings = MergedEnvironment(env);
  std::vector<char*> cArgv = CStrings(argv);
  std::vector<char*> cEnv = CStrings(envStrings);
  int errorPipe[2];
  // Tells a failed start from a good one: a successful exec closes the child's write end and the
  // parent reads end of file, while a failure sends errno through it.
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(errorPipe[0]);
    close(errorPipe[1]);
    return -1;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent pid reveals that.
    if (getppid() != parent) {
      _exit(127);
    }
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
      dup2(devNull, 0);
    }
    // Truncating means that a Process started again does not show the output of its previous run.
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
    }
    if (err >= 0) {
      dup2(err, 2);
    }
    if (keepFd >= 0) {
      // Clears close-on-exec in the child's copy only, so the descriptor survives this exec while
      // other children do not inherit it.
      fcntl(keepFd, F_SETFD, 0);
    }
    int error = 0;
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
      error = errno;
    } else {
      // A program path containing a slash but not starting with one is resolved after the chdir,
      // against workingDirectory. A bare name is searched for in this process's PATH, not in the
      // one passed through env.
      execvpe(cArgv[0], cArgv.data(), cEnv.data());
      error = errno;
    }
    ssize_t written = write(errorPipe[1], &error, sizeof error);
    (void)written;
    _exit(127);
  }
  // The parent's write end must be closed before reading, or the read would never see end of file.
  close(errorPipe[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got > 0) {
    // The child has reported its error and is exiting, so it is reaped here and leaves no zombie.
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Reaps the child within the timeout; the exit code (128 + signal), or -1 if it still runs.
int WaitPid(int pid, int timeoutMs) {
  const long long end = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137. An exit code is never negative,
      // which leaves -1 free to mean still running.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (done < 0) {
      return 255;  // not our child any more
    }
    if (NowMs() >= end) {
      return -1;
    }
    SleepMs(5);
  }
}

void Stop(int pid) {
  // Besides covering a child that was never started, this keeps kill from getting 0 or -1, which
  // would signal the whole process group or every process it may reach.
  if (pid <= 0) {
    return;
  }
  kill(pid, SIGTERM);
  if (WaitPid(pid, 3000) < 0) {
    kill(pid, SIGKILL);
    WaitPid(pid, 3000);
  }
}

}  // namespace

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - StartTime())
      .count();
}

std::string Timestamp() {
  char text[32];
  const long long ms = NowMs();
  // The remainder is padded to three digits: 12045 ms gives "[12.045 s]".
  std::snprintf(text, sizeof text, "[%lld.%03lld s]", ms / 1000, ms % 1000);
  return text;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
  const long long end = NowMs() + timeoutMs;
  for (;;) {
    // The condition is tested before the clock, so it runs at least once even with a timeout of 0,
    // and once more after the last sleep. A slow condition is not interrupted and can overrun the
    // limit.
    if (condition()) {
      return true;
    }
    if (NowMs() >= end) {
      return false;
    }
    SleepMs(pollMs);
  }
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

CommandResult RunCommand(const std::string& command, const std::string& display, bool withStderr) {
  std::string line = command;
  if (withStderr) {
    // The braces make the redirection cover the whole command line; without them, "a; b" would
    // only redirect b.
    line = "{ " + line + "; } 2>&1";
  }
  if (!display.empty()) {
    line = "export DISPLAY='" + display + "'; " + line;
  }
  CommandResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) {
    return result;
  }
  char buffer[4096];
  std::size_t got;
  // Reads until the command's output is closed. There is no timeout, so a command that does not
  // end blocks the test.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, got);
  }
  const int status = pclose(pipe);
  // A shell killed by a signal has no exit status and is reported as -1, unlike in WaitPid().
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

VirtualDisplay::VirtualDisplay(int width, int height, int depth, const std::vector<std::string>& serverOptions)
    : width_(width), height_(height) {
  logDir_ = MakeTempDir("tk_e2e_display_");
  if (logDir_.empty()) {
    return;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    return;
  }
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  fcntl(ready[1], F_SETFD, FD_CLOEXEC);  // Spawn opens it for the server alone
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  std::vector<std::string> command = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                                      "-nolisten", "tcp", "-noreset"};
  command.insert(command.end(), serverOptions.begin(), serverOptions.end());
  serverPid_ = Spawn(command, {}, "", logDir_ + "/xvfb.out", logDir_ + "/xvfb.err", ready[1]);
  // With this copy closed, a server that dies leaves no writer, so the loop below sees end of file
  // instead of waiting out the 15 seconds.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  const long long end = NowMs() + 15000;
  while (serverPid_ > 0 && NowMs() < end) {
    if (poll(&wait, 1, 100) > 0) {
      char ch = 0;
      // The server writes its display number as digits and a newline. They are read one at a time,
      // so "99\n" gives "99" and stops there.
      if (read(ready[0], &ch, 1) != 1 || ch == '\n') {
        break;
      }
      number.push_back(ch);
    }
  }
  close(ready[0]);
  if (number.empty()) {
    Stop(serverPid_);
    serverPid_ = -1;
    return;
  }
  name_ = ":" + number;
  // Knowing the number is not enough; a real connection must succeed. On failure both pid and name
  // are reset, which makes IsRunning() false.
  if (!WaitUntil([&] { return static_cast<bool>(Connection(name_)); }, 5000)) {
    Stop(serverPid_);
    serverPid_ = -1;
    name_.clear();
  }
}

VirtualDisplay::~VirtualDisplay() {
  // The window manager is a client of the server, so it goes first. Stop() ignores a pid of -1.
  Stop(wmPid_);
  Stop(serverPid_);
  if (!logDir_.empty()) {
    for (const char* file : {"/xvfb.out", "/xvfb.err", "/wm.out", "/wm.err"}) {
      unlink((logDir_ + file).c_str());
    }
    rmdir(logDir_.c_str());
  }
}

bool VirtualDisplay::StartWindowManager(int timeoutMs) {
  if (!IsRunning()) {
    return false;
  }
  // A window manager started by an earlier call that timed out is kept, and a new call goes on
  // waiting for it.
  if (wmPid_ <= 0) {
    wmPid_ = Spawn({"openbox", "--sm-disable"}, {Env()}, "", logDir_ + "/wm.out", logDir_ + "/wm.err");
    if (wmPid_ <= 0) {
      return false;
    }
  }
  // One deadline covers both phases: if the first wait takes 4 of 10 seconds, the probes below
  // have 6 left.
  const long long end = NowMs() + timeoutMs;
  if (!WaitUntil(
          [&] {
            Connection c(name_);
            return c && ManagedByWindowManager(c);
          },
          timeoutMs, 20)) {
    return false;
  }
  // openbox drops windows mapped early in its start-up: it is ready once it frames a probe window.
  Connection c(name_);
  while (c && NowMs() < end) {
    // Each attempt maps a new window, because one that openbox dropped would not be framed later.
    const Window probe = XCreateSimpleWindow(c.get(), c.Root(), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(c.get(), probe);
    XSync(c.get(), False);
    const bool framed = WaitUntil(
        [&] {
          Window root = 0, parent = 0;
          Window* children = nullptr;
          unsigned int count = 0;
          if (!XQueryTree(c.get(), probe, &root, &parent, &children, &count)) {
            return false;
          }
          if (children) {
            XFree(children);
          }
          // A window manager frames a window by giving it a new parent, so a parent other than the
          // root means the probe was accepted.
          return parent != root;
        },
        static_cast<int>(std::min<long long>(1000, std::max<long long>(end - NowMs(), 0))), 20);
    // The probe is removed whether or not it was framed, so it does not show up in the test's
    // window queries or screenshots.
    XDestroyWindow(c.get(), probe);
    XSync(c.get(), False);
    if (framed) {
      return true;
    }
  }
  return false;
}

Process::~Process() {
  if (IsRunning()) {
    Kill();
  }
  if (!dir_.empty()) {
    unlink(stdoutPath_.c_str());
    unlink(stderrPath_.c_str());
    rmdir(dir_.c_str());
  }
}

bool Process::Start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingDirectory, const std::vector<std::string>& env) {
  // pid_ stays set until the child is reaped, so even an ended process must be seen by
  // WaitForExit() or IsRunning() before the object can start another.
  if (pid_ > 0) {
    return false;
  }
  if (dir_.empty()) {
    dir_ = MakeTempDir("tk_e2e_process_");
    stdoutPath_ = dir_ + "/stdout.txt";
    stderrPath_ = dir_ + "/stderr.txt";
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = Spawn(argv, env, workingDirectory, stdoutPath_, stderrPath_);
  exitCode_ = -1;
  return pid_ > 0;
}

int Process::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) {
    // After the child is reaped its exit code is remembered, so repeated calls return the same
    // value; before a first start it is -1.
    return exitCode_;
  }
  const int code = WaitPid(pid_, timeoutMs);
  if (code >= 0) {
    exitCode_ = code;
    pid_ = -1;
  }
  return code;
}

// Not a pure query: if the child has ended, this reaps it and stores its exit code for a later
// WaitForExit().
bool Process::IsRunning() { return pid_ > 0 && WaitForExit(0) < 0; }

void Process::Stop() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGTERM);
  // Waiting through WaitForExit() stores the exit code, so a test can still ask for it after
  // Stop().
  if (WaitForExit(3000) < 0) {
    Kill();
  }
}

void Process::Kill() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGKILL);
  WaitForExit(5000);
}

std::string Process::Stdout() const { return ReadFile(stdoutPath_); }
std::string Process::Stderr() const { return ReadFile(stderrPath_); }

}  // namespace e2e
