/*
 * Starts programs and private X servers as child processes, then finds, drives and photographs
 * their windows through Xlib. A test brings up a VirtualDisplay first, hands its name to a Process
 * through the environment, and passes the same name to the free functions that look for windows,
 * send input or read pixels. Between those calls only display names and window ids are carried
 * over, so a window that has vanished shows up as a false, zero or empty result. Long-lived
 * children are started by Spawn and reaped by WaitPid, and waiting is done by polling against
 * NowMs.
 */
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// The static is set by the first call, so times count from the first use of the clock, not from
// the start of the process.
std::chrono::steady_clock::time_point StartTime() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

std::string MakeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    return "";
  }
  return buffer.data();
}

// A file that cannot be opened reads as "". While a program still runs, this gives what it has
// written so far.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Environment of this process with the entries of extra put in (replacing ones of the same name).
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; entry++) {
    result.emplace_back(*entry);
  }
  for (const std::string& add : extra) {
    // The name keeps its '=', so "DISPLAY=:5" replaces "DISPLAY=:0" but leaves an entry such as
    // "DISPLAYS=x" alone. Entries must have the form NAME=value.
    const std::string name = add.substr(0, add.find('=') + 1);
    std::erase_if(result, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    result.push_back(add);
  }
  return result;
}

// The pointers lead into the given strings, which must stay alive and unchanged while the result
// is in use. The final null ends the list for exec.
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
  // Whatever allocates memory is done before the fork: in the child of a process with several
  // threads, another thread may have held the allocator's lock.
  std::vector<std::string> envStrings = MergedEnvironment(env);
  std::vector<char*> cArgv = CStrings(argv);
  std::vector<char*> cEnv = CStrings(envStrings);
  // This pipe tells a failed start from a good one. A successful exec closes the write end, so the
  // parent reads end of file; a failed one sends errno, and Spawn returns -1. Spawn therefore
  // returns only once the outcome is known.
  int errorPipe[2];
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
    // If the parent died between fork and prctl, the death signal would never come, so the child
    // checks that it still has the same parent.
    if (getppid() != parent) {
      _exit(127);
    }
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
      dup2(devNull, 0);
    }
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
    }
    if (err >= 0) {
      dup2(err, 2);
    }
    if (keepFd >= 0) {
      // This clears the close-on-exec flag in the child's own descriptor table only; the parent's
      // descriptor keeps it.
      fcntl(keepFd, F_SETFD, 0);
    }
    int error = 0;
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
      error = errno;
    } else {
      // A name without a slash, such as "Xvfb", is searched for in PATH. A relative path with a
      // slash is resolved after the chdir above.
      execvpe(cArgv[0], cArgv.data(), cEnv.data());
      error = errno;
    }
    ssize_t written = write(errorPipe[1], &error, sizeof error);
    (void)written;
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file after a
  // successful exec.
  close(errorPipe[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got > 0) {
    // The child exits right after reporting, so this wait is short and leaves no zombie.
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Reaps the child within the timeout; the exit code (128 + signal), or -1 if it still runs.
int WaitPid(int pid, int timeoutMs) {
  // The child is checked before the deadline, so a timeout of 0 means one look without sleeping.
  // IsRunning relies on that.
  const long long end = NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A program that exits with 3 gives 3; one killed by SIGKILL, signal 9, gives 137.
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

// Asks with SIGTERM, allows 3 s, then forces the end with SIGKILL. The guard matters because kill
// takes 0 as the caller's own process group and -1 as every process it may signal.
void Stop(int pid) {
  if (pid <= 0) {
    return;
  }
  kill(pid, SIGTERM);
  if (WaitPid(pid, 3000) < 0) {
    kill(pid, SIGKILL);
    WaitPid(pid, 3000);
  }
}

// Xlib's default handler ends the process on a protocol error. Windows can vanish between two
// requests here, so the error is dropped and the failing call reports it through its return value.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// One short-lived connection per call keeps the harness free of shared X state.
class Connection {
 public:
  explicit Connection(const std::string& name) {
    // The handler belongs to the whole process, not to one connection, so it stays in force after
    // this object is gone.
    XSetErrorHandler(IgnoreXErrors);
    display_ = XOpenDisplay(name.c_str());
  }
  ~Connection() {
    if (display_) {
      XCloseDisplay(display_);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return display_; }
  // Test this before calling Root or Intern, which use the display without checking it.
  explicit operator bool() const { return display_ != nullptr; }
  Window Root() const { return DefaultRootWindow(display_); }
  Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

 private:
  Display* display_ = nullptr;
};

// Reads at most 64 items, whatever the property's type. True means that there is at least one
// value, so callers may read element 0 without a further check.
bool ReadCardinals(const Connection& c, Window w, const char* property, std::vector<long>* values) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.get(), w, c.Intern(property), 0, 64, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      !data) {
    return false;
  }
  values->clear();
  if (format == 32) {
    // Xlib hands over 32-bit items as an array of long, even where long has 64 bits, so they must
    // not be read as 32-bit integers.
    const long* longs = reinterpret_cast<const long*>(data);
    values->assign(longs, longs + count);
  }
  XFree(data);
  return format == 32 && count > 0;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME. The length is counted in units of 4
// bytes, so a title is cut after 4096 bytes. On false, name is left as it was.
bool ReadWindowName(const Connection& c, Window w, std::string* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.get(), w, c.Intern("_NET_WM_NAME"), 0, 1024, False, c.Intern("UTF8_STRING"), &type,
                         &format, &count, &after, &data) == Success &&
      data) {
    *name = std::string(reinterpret_cast<char*>(data), count);
    XFree(data);
    return true;
  }
  char* plain = nullptr;
  if (XFetchName(c.get(), w, &plain) && plain) {
    *name = plain;
    XFree(plain);
    return true;
  }
  return false;
}

// Either output may be null when the caller does not need it. A window without WM_CLASS gives
// false.
bool ReadClass(const Connection& c, Window w, std::string* resName, std::string* resClass) {
  XClassHint hint{};
  if (!XGetClassHint(c.get(), w, &hint)) {
    return false;
  }
  if (resName) {
    *resName = hint.res_name ? hint.res_name : "";
  }
  if (resClass) {
    *resClass = hint.res_class ? hint.res_class : "";
  }
  if (hint.res_name) {
    XFree(hint.res_name);
  }
  if (hint.res_class) {
    XFree(hint.res_class);
  }
  return true;
}

bool IsMapped(const Connection& c, Window w) {
  XWindowAttributes attributes{};
  // IsViewable requires the ancestors to be mapped too, so a mapped window inside a hidden frame
  // does not count.
  return XGetWindowAttributes(c.get(), w, &attributes) && attributes.map_state == IsViewable;
}

bool ManagedByWindowManager(const Connection& c) {
  std::vector<long> check;
  return ReadCardinals(c, c.Root(), "_NET_SUPPORTING_WM_CHECK", &check) && check[0] != 0;
}

// Walks the tree depth first, a parent before its children and the lowest sibling first, which
// sets the order of FindWindows. Empty strings and pid 0 in the query match anything. A window
// without WM_CLASS is never reported, but its children are still visited, because a window manager
// puts a program's window inside a frame of its own.
void CollectClients(const Connection& c, Window w, const WindowQuery& query, std::vector<WindowId>* found) {
  std::string resClass;
  if (ReadClass(c, w, nullptr, &resClass)) {
    bool match = query.className.empty() || resClass == query.className;
    if (match && !query.name.empty()) {
      std::string name;
      match = ReadWindowName(c, w, &name) && name == query.name;
    }
    if (match && query.onlyVisible) {
      match = IsMapped(c, w);
    }
    if (match && query.pid != 0) {
      std::vector<long> pid;
      // A window that does not state its process id fails a query that asks for one.
      match = ReadCardinals(c, w, "_NET_WM_PID", &pid) && pid[0] == query.pid;
    }
    if (match) {
      found->push_back(w);
    }
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window destroyed during the walk ends only its own branch; the caller goes on with the
  // siblings.
  if (!XQueryTree(c.get(), w, &root, &parent, &children, &count)) {
    return;
  }
  for (unsigned int i = 0; i < count; i++) {
    CollectClients(c, children[i], query, found);
  }
  if (children) {
    XFree(children);
  }
}

bool ClientRect(const Connection& c, Window w, Rect* rect) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(c.get(), w, &attributes)) {
    return false;
  }
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame, so the origin is translated to root coordinates.
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(c.get(), w, c.Root(), 0, 0, &x, &y, &child)) {
    return false;
  }
  *rect = Rect{x, y, attributes.width, attributes.height};
  return true;
}

// Climbs from w through its parents until it meets ancestor or the root. The loop condition also
// covers the focus values None and PointerRoot, which are not windows.
bool IsSelfOrDescendant(const Connection& c, Window ancestor, Window w) {
  while (w != 0 && w != PointerRoot) {
    if (w == ancestor) {
      return true;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(c.get(), w, &root, &parent, &children, &count)) {
      return false;
    }
    if (children) {
      XFree(children);
    }
    if (w == root) {
      return false;
    }
    w = parent;
  }
  return false;
}

// "ctrl+shift+a" -> keycodes of Control_L, Shift_L, a.
bool ParseKeys(const Connection& c, const std::string& keys, std::vector<KeyCode>* codes) {
  codes->clear();
  std::stringstream stream(keys);
  std::string part;
  while (std::getline(stream, part, '+')) {
    std::string lower = part;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // Only the modifier names ignore case. Other parts are keysym names as X spells them: "Return"
    // is found, "return" is not, and the plus key must be written "plus".
    const char* name = part.c_str();
    if (lower == "alt") {
      name = "Alt_L";
    } else if (lower == "ctrl" || lower == "control") {
      name = "Control_L";
    } else if (lower == "shift") {
      name = "Shift_L";
    } else if (lower == "super") {
      name = "Super_L";
    }
    const KeySym sym = XStringToKeysym(name);
    if (sym == NoSymbol) {
      return false;
    }
    const KeyCode code = XKeysymToKeycode(c.get(), sym);
    if (code == 0) {
      return false;
    }
    codes->push_back(code);
  }
  return !codes->empty();
}

bool SendKeys(const std::string& display, const std::string& keys, bool press, bool release) {
  Connection c(display);
  std::vector<KeyCode> codes;
  // The whole combination is resolved before anything is sent, so an unknown name cannot leave
  // half of it pressed.
  if (!c || !ParseKeys(c, keys, &codes)) {
    return false;
  }
  if (press) {
    for (KeyCode code : codes) {
      XTestFakeKeyEvent(c.get(), code, True, CurrentTime);
    }
  }
  if (release) {
    // Releasing in reverse keeps modifiers down around the key: "ctrl+a" sends Control down, a
    // down, a up, Control up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      XTestFakeKeyEvent(c.get(), *it, False, CurrentTime);
    }
  }
  // Waits until the server has handled the events, before the connection closes. It does not show
  // that the program has reacted to them.
  XSync(c.get(), False);
  return true;
}

// Reads from the root window, so the result is what the screen shows, including anything that
// covers the area. The image keeps the size of rect even where that leaves the screen: with x =
// -10 and width 100, screen column 0 lands in image column 10, and columns 0 to 9 stay zero.
Image Capture(const Connection& c, const Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) {
    return Image();
  }
  const int screenWidth = DisplayWidth(c.get(), DefaultScreen(c.get()));
  const int screenHeight = DisplayHeight(c.get(), DefaultScreen(c.get()));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rect.width) * rect.height, 0);
  // Only the part on the screen can be read; the rest stays transparent.
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, screenWidth), bottom = std::min(rect.y + rect.height, screenHeight);
  if (right > left && bottom > top) {
    XImage* image = XGetImage(c.get(), c.Root(), left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
    if (!image) {
      return Image();
    }
    for (int y = top; y < bottom; y++) {
      for (int x = left; x < right; x++) {
        // The image starts at left and top, the pixel buffer at rect.x and rect.y, hence the two
        // different offsets. Setting the top byte makes even a black screen pixel differ from the
        // zero fill.
        const unsigned long value = XGetPixel(image, x - left, y - top);
        pixels[static_cast<std::size_t>(y - rect.y) * rect.width + (x - rect.x)] =
            0xFF000000u | static_cast<std::uint32_t>(value & 0xFFFFFFu);
      }
    }
    XDestroyImage(image);
  }
  return Image(rect.width, rect.height, std::move(pixels));
}

}  // namespace

// The steady clock keeps timeouts right when the system time is changed.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - StartTime())
      .count();
}

std::string Timestamp() {
  char text[32];
  const long long ms = NowMs();
  // 12345 ms becomes "[12.345 s]" and 5 ms becomes "[0.005 s]".
  std::snprintf(text, sizeof text, "[%lld.%03lld s]", ms / 1000, ms % 1000);
  return text;
}

// The condition is tested at least once, and once more after the last sleep, so the wait can
// overrun. With a timeout of 100 and a poll of 30 it is tested at about 0, 30, 60, 90 and 120 ms.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
  const long long end = NowMs() + timeoutMs;
  for (;;) {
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
    // The braces make the redirection cover the whole command; in "a; b" it would otherwise apply
    // to b alone.
    line = "{ " + line + "; } 2>&1";
  }
  if (!display.empty()) {
    // An export reaches each command in the line, where a plain prefix would reach only the first.
    line = "export DISPLAY='" + display + "'; " + line;
  }
  CommandResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) {
    return result;
  }
  char buffer[4096];
  std::size_t got;
  // Reads to end of file before pclose, so a command with much output does not stall on a full
  // pipe. There is no timeout here.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, got);
  }
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Failure leaves name_ empty and throws nothing, so callers ask IsRunning before they use the
// display.
VirtualDisplay::VirtualDisplay(int width, int height, int depth) : width_(width), height_(height) {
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
  // With -displayfd the server picks a free display number and writes it to the pipe, so tests
  // running side by side do not collide. With -noreset it does not reset when its last client
  // leaves, which the short connections here would cause again and again.
  serverPid_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp",
                      "-noreset"},
                     {}, "", logDir_ + "/xvfb.out", logDir_ + "/xvfb.err", ready[1]);
  // With our copy closed, a server that dies early makes the read below return 0, which ends the
  // loop at once instead of after 15 s.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  const long long end = NowMs() + 15000;
  while (serverPid_ > 0 && NowMs() < end) {
    if (poll(&wait, 1, 100) > 0) {
      char ch = 0;
      // The number arrives as digits and a newline: "99\n" gives the name ":99".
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
  // A number alone does not prove that clients are accepted, so a real connection is tried before
  // the display counts as running.
  if (!WaitUntil([&] { return static_cast<bool>(Connection(name_)); }, 5000)) {
    Stop(serverPid_);
    serverPid_ = -1;
    name_.clear();
  }
}

VirtualDisplay::~VirtualDisplay() {
  // The window manager goes first, while its display still exists. Stop ignores the pids of
  // servers that never started.
  Stop(wmPid_);
  Stop(serverPid_);
  if (!logDir_.empty()) {
    // rmdir removes only an empty directory. The window manager's files may be absent, and unlink
    // then simply fails.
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
  // A further call starts no second window manager; it repeats only the waiting.
  if (wmPid_ <= 0) {
    wmPid_ = Spawn({"openbox", "--sm-disable"}, {Env()}, "", logDir_ + "/wm.out", logDir_ + "/wm.err");
    if (wmPid_ <= 0) {
      return false;
    }
  }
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
    // Each round maps a fresh probe, since one that was mapped too early may never be framed. A
    // round lasts at most 1 s, or what is left of the timeout.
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
          // A framing window manager moves the window into a frame, so its parent is then no
          // longer the root.
          return parent != root;
        },
        static_cast<int>(std::min<long long>(1000, std::max<long long>(end - NowMs(), 0))), 20);
    XDestroyWindow(c.get(), probe);
    XSync(c.get(), False);
    if (framed) {
      return true;
    }
  }
  return false;
}

// A program still running is killed without notice, and its output files are deleted, so read
// Stdout and Stderr before the object goes.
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
  // A second start is refused until the first program has been reaped, which sets pid_ to -1. The
  // new run then overwrites the same output files.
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

// The system hands out an exit status once, so it is stored and later calls return the stored
// code. On -1 after a timeout the child is kept, and the wait can be repeated.
int Process::WaitForExit(int timeoutMs) {
  if (pid_ <= 0) {
    return exitCode_;
  }
  const int code = WaitPid(pid_, timeoutMs);
  if (code >= 0) {
    exitCode_ = code;
    pid_ = -1;
  }
  return code;
}

// This also reaps a program that has just ended; its code stays available through WaitForExit.
bool Process::IsRunning() { return pid_ > 0 && WaitForExit(0) < 0; }

void Process::Kill() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGKILL);
  // Waiting after the signal reaps the child and stores its code, normally 137.
  WaitForExit(5000);
}

std::string Process::Stdout() const { return ReadFile(stdoutPath_); }
std::string Process::Stderr() const { return ReadFile(stderrPath_); }

// An empty string sets no condition, and the other fields keep the defaults of WindowQuery.
WindowQuery ByClass(const std::string& className) { return ByNameAndClass("", className); }
WindowQuery ByName(const std::string& name) { return ByNameAndClass(name, ""); }
WindowQuery ByNameAndClass(const std::string& name, const std::string& className) {
  WindowQuery query;
  query.name = name;
  query.className = className;
  return query;
}

std::vector<WindowId> FindWindows(const std::string& display, const WindowQuery& query) {
  std::vector<WindowId> found;
  Connection c(display);
  if (c) {
    CollectClients(c, c.Root(), query, &found);
  }
  return found;
}

// Succeeds once at least count windows match and returns the first in tree order, or 0 on timeout.
// count must be at least 1, because found[0] is read.
WindowId WaitForWindow(const std::string& display, const WindowQuery& query, int timeoutMs, std::size_t count) {
  WindowId first = 0;
  WaitUntil(
      [&] {
        const std::vector<WindowId> found = FindWindows(display, query);
        if (found.size() < count) {
          return false;
        }
        first = found[0];
        return true;
      },
      timeoutMs, 20);
  return first;
}

bool GetWindowGeometry(const std::string& display, WindowId window, WindowGeometry* geometry) {
  Connection c(display);
  if (!c || !ClientRect(c, window, &geometry->client)) {
    return false;
  }
  // Without frame extents the outer rectangle equals the client's. With a client of 640x480 at
  // (100, 120) and extents 4, 4, 24, 4, the outer one is 648x508 at (96, 96).
  geometry->outer = geometry->client;
  std::vector<long> extents;  // left, right, top, bottom
  if (ReadCardinals(c, window, "_NET_FRAME_EXTENTS", &extents) && extents.size() == 4) {
    const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const int top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    geometry->outer = Rect{geometry->client.x - left, geometry->client.y - top, geometry->client.width + left + right,
                           geometry->client.height + top + bottom};
  }
  return true;
}

std::string GetWindowName(const std::string& display, WindowId window) {
  Connection c(display);
  std::string name;
  if (c) {
    ReadWindowName(c, window, &name);
  }
  return name;
}

bool GetWindowClass(const std::string& display, WindowId window, std::string* resName, std::string* resClass) {
  Connection c(display);
  return c && ReadClass(c, window, resName, resClass);
}

bool IsWindowVisible(const std::string& display, WindowId window) {
  Connection c(display);
  return c && IsMapped(c, window);
}

// A hidden window counts as existing; only a destroyed or unknown one gives false.
bool WindowExists(const std::string& display, WindowId window) {
  Connection c(display);
  XWindowAttributes attributes{};
  return c && XGetWindowAttributes(c.get(), window, &attributes);
}

bool Focus(const std::string& display, WindowId window) {
  Connection c(display);
  // X refuses the input focus to a window that is not viewable, so this waits for it to be shown.
  if (!c || !WaitUntil([&] { return IsMapped(c, window); }, 5000)) {
    return false;
  }
  const bool managed = ManagedByWindowManager(c);
  return WaitUntil(
      [&] {
        // A window manager decides about focus itself, so it is asked by a message to the root
        // window; without one, the focus is set directly. The request is repeated in each round
        // until the focus has really moved.
        if (managed) {
          XEvent event{};
          event.xclient.type = ClientMessage;
          event.xclient.window = window;
          event.xclient.message_type = c.Intern("_NET_ACTIVE_WINDOW");
          event.xclient.format = 32;
          event.xclient.data.l[0] = 2;  // from a pager: the window manager obeys at once
          event.xclient.data.l[1] = CurrentTime;
          XSendEvent(c.get(), c.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
          XRaiseWindow(c.get(), window);
          XSetInputFocus(c.get(), window, RevertToPointerRoot, CurrentTime);
        }
        XSync(c.get(), False);
        SleepMs(20);
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(c.get(), &focused, &revert);
        // A toolkit may give the focus to a child window, so descendants count as well.
        return IsSelfOrDescendant(c, window, focused);
      },
      5000, 50);
}

bool Key(const std::string& display, const std::string& keys) { return SendKeys(display, keys, true, true); }
bool KeyDown(const std::string& display, const std::string& keys) { return SendKeys(display, keys, true, false); }
bool KeyUp(const std::string& display, const std::string& keys) { return SendKeys(display, keys, false, true); }

// A window manager's click-to-focus grab replays a press later; input faster than a hand loses events.
constexpr int PointerPaceMs = 15;

// x and y are relative to the window's client area, whose place on the screen is looked up anew at
// each call.
bool MouseMove(const std::string& display, WindowId window, int x, int y) {
  Connection c(display);
  Rect client;
  if (!c || !ClientRect(c, window, &client)) {
    return false;
  }
  XTestFakeMotionEvent(c.get(), DefaultScreen(c.get()), client.x + x, client.y + y, CurrentTime);
  XSync(c.get(), False);
  SleepMs(PointerPaceMs);
  return true;
}

namespace {

// The press lands wherever the pointer is, so MouseMove must come first. The button stays down on
// the server after this connection closes, until MouseUp.
bool FakeButton(const std::string& display, int button, bool pressed) {
  Connection c(display);
  if (!c) {
    return false;
  }
  XTestFakeButtonEvent(c.get(), static_cast<unsigned>(button), pressed ? True : False, CurrentTime);
  XSync(c.get(), False);
  SleepMs(PointerPaceMs);
  return true;
}

}  // namespace

bool MouseDown(const std::string& display, int button) { return FakeButton(display, button, true); }

bool MouseUp(const std::string& display, int button) { return FakeButton(display, button, false); }

// The steps stop at the first failure, so no button is pressed when the window cannot be found.
bool Click(const std::string& display, WindowId window, int x, int y, int button) {
  return MouseMove(display, window, x, y) && MouseDown(display, button) && MouseUp(display, button);
}

// Sends the message that a window manager sends for its close button. The program decides what to
// do with it, so true means only that the event was sent, and the caller must still wait for the
// window or program to end.
bool CloseWindow(const std::string& display, WindowId window) {
  Connection c(display);
  if (!c) {
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = c.Intern("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(c.Intern("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  const Status sent = XSendEvent(c.get(), window, False, NoEventMask, &event);
  XSync(c.get(), False);
  return sent != 0;
}

Image Screenshot(const std::string& display, WindowId window) {
  Connection c(display);
  Rect client;
  if (!c || !ClientRect(c, window, &client)) {
    return Image();
  }
  return Capture(c, client);
}

Image ScreenshotRoot(const std::string& display) {
  Connection c(display);
  if (!c) {
    return Image();
  }
  const int screen = DefaultScreen(c.get());
  return Capture(c, Rect{0, 0, DisplayWidth(c.get(), screen), DisplayHeight(c.get(), screen)});
}

std::string SaveScreenshot(const std::string& display, WindowId window, const std::string& path) {
  // Window 0 stands for the whole screen. The path is returned only when the picture was saved,
  // otherwise "".
  const Image image = window ? Screenshot(display, window) : ScreenshotRoot(display);
  return image.SavePng(path) ? path : "";
}

}  // namespace e2e
