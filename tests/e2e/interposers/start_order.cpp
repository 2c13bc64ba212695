// Preloaded into a game by the start-order test: reports every change of the environment or the
// locale made while other threads run, every start of GTK, the MP3 decoder or the sound server's
// connection made while other threads run, fontconfig's start made on another thread than the main
// one, and any start made while another library is starting. Each report is one line on standard
// error, starting with "start-order:".
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The threads of the process, and the names of those other than the calling one.
int Threads(char* others, std::size_t size) {
  others[0] = '\0';
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  std::size_t used = 0;
  const pid_t self = gettid();
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    count++;
    if (std::atoi(entry->d_name) == self) continue;
    char path[64], name[32] = "";
    std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
    if (FILE* comm = std::fopen(path, "r")) {
      if (std::fgets(name, sizeof name, comm)) name[std::strcspn(name, "\n")] = '\0';
      std::fclose(comm);
    }
    const int written = std::snprintf(others + used, size - used, " %s", name);
    if (written > 0 && used + written < size) used += written;
  }
  closedir(tasks);
  return count;
}

void Report(const char* what, const char* name, const char* problem) {
  char line[512];
  const int length = std::snprintf(line, sizeof line, "start-order: %s(%s) %s\n", what, name ? name : "", problem);
  if (length > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1);
}

void CheckAlone(const char* what, const char* name) {
  char others[256];
  const int threads = Threads(others, sizeof others);
  if (threads != 1) {
    char problem[320];
    std::snprintf(problem, sizeof problem, "while %d threads run:%s", threads, others);
    Report(what, name, problem);
  }
}

// The thread that is starting a library, if any: a start nested in another on the same thread
// (GTK's start sets the locale) is part of it.
std::atomic<pid_t> starting{0};

template <typename Function>
Function Next(const char* symbol) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Runs one library start under the checks. Only a library's first start does anything; once it has
// succeeded, later calls return at once and are not looked at.
template <typename Result, typename Call>
Result Start(const char* what, std::atomic<bool>& started, Call call) {
  if (started.load()) return call();
  const pid_t self = gettid();
  pid_t none = 0;
  const bool outermost = starting.compare_exchange_strong(none, self);
  if (!outermost && none != self) Report(what, nullptr, "while another library is starting");
  if (outermost) CheckAlone(what, nullptr);
  Result result = call();
  if (result) started.store(true);
  if (outermost) starting.store(0);
  return result;
}

// A start that only needs the main thread and no other start at once: fontconfig's, which comes
// while helpers decode with other libraries.
template <typename Result, typename Call>
Result StartOnMainThread(const char* what, std::atomic<bool>& started, Call call) {
  if (started.load()) return call();
  const pid_t self = gettid();
  if (self != getpid()) Report(what, nullptr, "on another thread than the main one");
  pid_t none = 0;
  const bool outermost = starting.compare_exchange_strong(none, self);
  if (!outermost && none != self) Report(what, nullptr, "while another library is starting");
  Result result = call();
  if (result) started.store(true);
  if (outermost) starting.store(0);
  return result;
}

std::atomic<bool> gtkStarted{false}, mpegStarted{false}, pulseStarted{false}, fontconfigStarted{false};

}  // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) {
  CheckAlone("setenv", name);
  static auto next = Next<int (*)(const char*, const char*, int)>("setenv");
  return next(name, value, overwrite);
}

int unsetenv(const char* name) {
  CheckAlone("unsetenv", name);
  static auto next = Next<int (*)(const char*)>("unsetenv");
  return next(name);
}

int putenv(char* assignment) {
  CheckAlone("putenv", assignment);
  static auto next = Next<int (*)(char*)>("putenv");
  return next(assignment);
}

char* setlocale(int category, const char* locale) {
  if (locale != nullptr) CheckAlone("setlocale", locale);  // a null locale only asks
  static auto next = Next<char* (*)(int, const char*)>("setlocale");
  return next(category, locale);
}

int gtk_init_check(int* argc, char*** argv) {
  static auto next = Next<int (*)(int*, char***)>("gtk_init_check");
  return Start<int>("gtk_init_check", gtkStarted, [&] { return next(argc, argv); });
}

// Both give 0 for success.
int mpg123_init() {
  static auto next = Next<int (*)()>("mpg123_init");
  int result = -1;
  Start<int>("mpg123_init", mpegStarted, [&] { return (result = next()) == 0 ? 1 : 0; });
  return result;
}

// The library sets itself up in its first connect whether or not a server answers; the later
// ones are the sound thread's tries again, after the server has gone or not answered.
int pa_context_connect(void* context, const char* server, int flags, const void* api) {
  static auto next = Next<int (*)(void*, const char*, int, const void*)>("pa_context_connect");
  int result = -1;
  Start<int>("pa_context_connect", pulseStarted, [&] {
    result = next(context, server, flags, api);
    return 1;
  });
  return result;
}

int FcInit() {
  static auto next = Next<int (*)()>("FcInit");
  return StartOnMainThread<int>("FcInit", fontconfigStarted, [&] { return next(); });
}

}  // extern "C"
