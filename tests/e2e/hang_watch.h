#pragma once
// Turns a deadlock into a failure: if the scope is still running after the timeout, the test
// process says what hung and ends with exit code 1, instead of blocking the test run for good.
//
//   e2e::HangWatch watch("a click whose handler invalidates", 30000);
//   ... code that must return ...

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

class HangWatch {
 public:
  HangWatch(std::string what, int timeoutMs)
      : thread_([this, what = std::move(what), timeoutMs] {
          std::unique_lock lock(mutex_);
          if (wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; })) return;
          std::fprintf(stderr, "\nHUNG: %s did not return within %d ms (deadlock)\n", what.c_str(), timeoutMs);
          std::fflush(stderr);
          std::_Exit(1);
        }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace e2e
