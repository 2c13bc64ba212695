// Watches every close of the test program, the libraries' included, so that a test can see a
// descriptor closed twice: the second close of a number that nobody reopened fails with EBADF, and
// one that another thread reopened meanwhile would close that thread's file instead.
#include "tests/sound/close_watch.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> watching{false};
std::atomic<int> closedTwice{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The sanitizers watch close themselves; there the watch is not installed.
extern "C" int close(int fd) {
  const long result = syscall(SYS_close, fd);
  if (result != 0 && errno == EBADF && watching.load()) closedTwice++;
  return static_cast<int>(result);
}

bool CloseWatch::Installed() { return true; }
#else
bool CloseWatch::Installed() { return false; }
#endif

CloseWatch::CloseWatch() {
  closedTwice = 0;
  watching = true;
}

CloseWatch::~CloseWatch() { watching = false; }

int CloseWatch::ClosedTwice() const { return closedTwice.load(); }
