#include "platform/timer_queue.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int WorkerCount = 3;

struct Timer {
  std::shared_ptr<TimerCallback> callback;
  Clock::time_point due;
  Clock::duration period{0};  // zero: one-shot
  bool queued = false;        // a call waits for a worker; no second one is queued behind it
};

struct Job {
  TimerHandle handle;
  std::shared_ptr<TimerCallback> callback;
};

struct QueueState {
  std::mutex mutex;
  std::condition_variable dispatcherWake;
  std::condition_variable workerWake;
  std::map<TimerHandle, Timer> timers;
  std::set<std::pair<Clock::time_point, TimerHandle>> dueOrder;  // timers still to be queued
  std::deque<Job> ready;
  TimerHandle nextHandle = 1;
  bool stopping = false;

  std::mutex deleteMutex;  // serialises Delete; held while joining
  bool deleted = false;
  std::vector<std::thread> threads;
};

// Set on our worker threads, so Delete from inside a callback does not join its own thread.
thread_local const void* currentQueueState = nullptr;

void RunDispatcher(const std::shared_ptr<QueueState>& s) {
  pthread_setname_np(pthread_self(), "tk-timer");  // so that a profile tells the queue's threads apart
  std::unique_lock lock(s->mutex);
  while (!s->stopping) {
    if (s->dueOrder.empty()) {
      s->dispatcherWake.wait(lock);
      continue;
    }
    const Clock::time_point next = s->dueOrder.begin()->first;
    if (Clock::now() < next) {
      s->dispatcherWake.wait_until(lock, next);
      continue;
    }
    const Clock::time_point now = Clock::now();
    int queuedCount = 0;
    while (!s->dueOrder.empty() && s->dueOrder.begin()->first <= now) {
      const TimerHandle handle = s->dueOrder.begin()->second;
      s->dueOrder.erase(s->dueOrder.begin());
      Timer& timer = s->timers.at(handle);
      if (!timer.queued) {
        timer.queued = true;
        s->ready.push_back(Job{handle, timer.callback});
        ++queuedCount;
      }
      if (timer.period.count() > 0) {
        // Fixed rate; periods missed while we were far behind are skipped, not run in a burst.
        Clock::time_point due = timer.due + timer.period;
        if (due <= now) {
          due = due + timer.period * ((now - due) / timer.period + 1);
        }
        timer.due = due;
        s->dueOrder.emplace(due, handle);
      }
    }
    // One waiting worker per job; waking them all each tick costs CPU for nothing.
    for (int i = 0; i < queuedCount; ++i) s->workerWake.notify_one();
  }
}

void RunWorker(const std::shared_ptr<QueueState>& s) {
  pthread_setname_np(pthread_self(), "tk-timer");
  currentQueueState = s.get();
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->workerWake.wait(lock, [&] { return s->stopping || !s->ready.empty(); });
    if (s->stopping) {
      return;
    }
    Job job = std::move(s->ready.front());
    s->ready.pop_front();
    auto it = s->timers.find(job.handle);
    if (it == s->timers.end()) {
      continue;  // deleted while it waited
    }
    it->second.queued = false;
    if (it->second.period.count() == 0) {
      s->timers.erase(it);
    }
    lock.unlock();
    (*job.callback)();
    job.callback.reset();  // the callable's captures go away outside the lock too
    lock.lock();
  }
}

}  // namespace

struct TimerQueue::State : QueueState {};

TimerQueue::TimerQueue() : state_(std::make_shared<State>()) {
  std::lock_guard lock(state_->mutex);
  state_->threads.emplace_back([s = std::shared_ptr<QueueState>(state_)] { RunDispatcher(s); });
  for (int i = 0; i < WorkerCount; i++) {
    state_->threads.emplace_back([s = std::shared_ptr<QueueState>(state_)] { RunWorker(s); });
  }
}

TimerQueue::~TimerQueue() { Delete(); }

TimerHandle TimerQueue::CreateTimer(TimerCallback callback, std::uint32_t dueMs, std::uint32_t periodMs) {
  if (!callback) {
    return 0;
  }
  Timer timer;
  timer.callback = std::make_shared<TimerCallback>(std::move(callback));
  timer.due = Clock::now() + std::chrono::milliseconds(dueMs);
  timer.period = std::chrono::milliseconds(periodMs);
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  if (s.stopping) {
    return 0;
  }
  const TimerHandle handle = s.nextHandle++;
  const bool first = s.dueOrder.empty() || timer.due < s.dueOrder.begin()->first;
  s.dueOrder.emplace(timer.due, handle);
  s.timers.emplace(handle, std::move(timer));
  if (first) {
    s.dispatcherWake.notify_one();
  }
  return handle;
}

void TimerQueue::DeleteTimer(TimerHandle handle) {
  std::shared_ptr<TimerCallback> callback;  // released after the lock
  State& s = *state_;
  std::lock_guard lock(s.mutex);
  auto it = s.timers.find(handle);
  if (it == s.timers.end()) {
    return;
  }
  s.dueOrder.erase({it->second.due, handle});
  callback = std::move(it->second.callback);
  s.timers.erase(it);
}

void TimerQueue::Delete() {
  State& s = *state_;
  std::lock_guard deleteLock(s.deleteMutex);
  if (s.deleted) {
    return;
  }
  s.deleted = true;
  std::map<TimerHandle, Timer> timers;
  std::deque<Job> ready;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
    timers.swap(s.timers);
    ready.swap(s.ready);
    s.dueOrder.clear();
  }
  s.dispatcherWake.notify_all();
  s.workerWake.notify_all();
  const bool onOwnWorker = currentQueueState == &s;
  for (std::thread& thread : s.threads) {
    if (onOwnWorker && thread.get_id() == std::this_thread::get_id()) {
      thread.detach();  // our own callback: it returns after this; the state outlives it
    } else {
      thread.join();
    }
  }
  s.threads.clear();
}

}  // namespace platform
