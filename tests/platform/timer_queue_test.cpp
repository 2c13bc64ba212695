#include "platform/timer_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// Polls until the condition holds or the time is up; true if it held.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs) {
  const auto end = Clock::now() + milliseconds(timeoutMs);
  while (!condition()) {
    if (Clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

TEST(TimerQueue, OneShotFiresOnceAfterItsDueTimeOnAWorkerThread) {
  platform::TimerQueue queue;
  std::atomic<int> calls{0};
  std::atomic<long long> firedAtMs{-1};
  std::thread::id callbackThread;
  std::mutex idMutex;
  const auto start = Clock::now();
  ASSERT_NE(queue.CreateTimer(
                [&] {
                  firedAtMs = MsSince(start);
                  std::lock_guard lock(idMutex);
                  callbackThread = std::this_thread::get_id();
                  calls++;
                },
                100, 0),
            0u);
  ASSERT_TRUE(WaitFor([&] { return calls > 0; }, 5000)) << "the one-shot timer never fired";
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(calls, 1) << "a one-shot timer fired more than once";
  EXPECT_GE(firedAtMs, 100) << "fired before its due time";
  std::lock_guard lock(idMutex);
  EXPECT_NE(callbackThread, std::this_thread::get_id());
}

TEST(TimerQueue, PeriodicTimerKeepsItsPeriodWithoutBursts) {
  platform::TimerQueue queue;
  std::atomic<int> calls{0};
  const auto start = Clock::now();
  queue.CreateTimer([&] { calls++; }, 0, 20);
  std::this_thread::sleep_for(milliseconds(1000));
  const long long elapsed = MsSince(start);
  queue.Delete();
  // A fixed rate never gives more than one call per period; a loaded machine may give fewer.
  EXPECT_LE(calls, elapsed / 20 + 1) << "more calls than periods in " << elapsed << " ms";
  EXPECT_GE(calls, 12) << "a 20 ms timer ran only " << calls << " times in " << elapsed << " ms";
}

TEST(TimerQueue, PeriodicTimerDoesNotBurstAfterTheWorkersWereBusy) {
  // Every worker is blocked for 300 ms; the periods missed meanwhile must not run in a row after.
  platform::TimerQueue queue;
  std::atomic<int> blockersStarted{0};
  std::atomic<long long> unblockedAtMs{-1};
  const auto start = Clock::now();
  for (int i = 0; i < 3; i++) {
    queue.CreateTimer(
        [&] {
          blockersStarted++;
          std::this_thread::sleep_for(milliseconds(300));
          long long expected = -1;
          unblockedAtMs.compare_exchange_strong(expected, MsSince(start));
        },
        0, 0);
  }
  ASSERT_TRUE(WaitFor([&] { return blockersStarted == 3; }, 5000));
  std::atomic<int> calls{0};
  queue.CreateTimer([&] { calls++; }, 0, 20);
  std::this_thread::sleep_for(milliseconds(600));
  queue.Delete();
  const long long runMs = MsSince(start) - unblockedAtMs;
  EXPECT_LE(calls, runMs / 20 + 2) << "a 20 ms timer ran " << calls << " times in the " << runMs
                                   << " ms after the workers were free";
  EXPECT_GE(calls, 1);
}

TEST(TimerQueue, AnotherTimerFiresWhileALongCallRuns) {
  struct Case {
    const char* name;
    bool madeDuringTheCall;  // else made before the long call starts
  };
  for (const Case& c : {Case{"made before the call", false}, Case{"made during the call", true}}) {
    SCOPED_TRACE(c.name);
    platform::TimerQueue queue;
    // Time for every worker to start and go idle, so that none is still on its way in by chance
    // (this only keeps the test sharp; a slow start cannot make it fail).
    std::this_thread::sleep_for(milliseconds(100));
    std::atomic<bool> callStarted{false};
    std::atomic<bool> otherFired{false};
    std::atomic<bool> callDone{false};
    std::atomic<bool> firedDuringCall{false};
    auto makeOther = [&] { queue.CreateTimer([&] { otherFired = true; }, 30, 0); };
    if (!c.madeDuringTheCall) makeOther();
    // The first call holds its thread until the other timer has fired, or for 10 s.
    queue.CreateTimer(
        [&] {
          if (callStarted.exchange(true)) return;
          WaitFor([&] { return otherFired.load(); }, 10000);
          firedDuringCall = otherFired.load();
          callDone = true;
        },
        0, 20);
    if (c.madeDuringTheCall) {
      ASSERT_TRUE(WaitFor([&] { return callStarted.load(); }, 5000));
      makeOther();
    }
    ASSERT_TRUE(WaitFor([&] { return callDone.load(); }, 20000));
    EXPECT_TRUE(firedDuringCall) << "the other timer waited for the long call to end";
    queue.Delete();
  }
}

TEST(TimerQueue, CallbackCanDeleteItsOwnTimerAndCreateAnother) {
  platform::TimerQueue queue;
  std::atomic<int> calls{0};
  std::atomic<int> followUps{0};
  std::atomic<platform::TimerHandle> handle{0};
  std::atomic<bool> handleSet{false};
  handle = queue.CreateTimer(
      [&] {
        while (!handleSet) {
          std::this_thread::yield();
        }
        if (++calls == 3) {
          queue.DeleteTimer(handle);
          queue.CreateTimer([&] { followUps++; }, 10, 0);
        }
      },
      0, 100);
  handleSet = true;
  ASSERT_TRUE(WaitFor([&] { return followUps > 0; }, 5000)) << "the timer made in a callback never fired";
  std::this_thread::sleep_for(milliseconds(400));
  EXPECT_EQ(calls, 3) << "calls went on after the timer deleted itself";
  EXPECT_EQ(followUps, 1);
}

TEST(TimerQueue, DeleteTimerCancelsWithoutWaitingForARunningCall) {
  platform::TimerQueue queue;
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<int> pendingCalls{0};
  const platform::TimerHandle running = queue.CreateTimer(
      [&] {
        started = true;
        std::this_thread::sleep_for(milliseconds(400));
        finished = true;
      },
      0, 0);
  ASSERT_TRUE(WaitFor([&] { return started.load(); }, 5000));
  // Made only now, so a slow start of the running call cannot bring it due before it is deleted.
  const platform::TimerHandle pending = queue.CreateTimer([&] { pendingCalls++; }, 300, 0);
  const auto before = Clock::now();
  queue.DeleteTimer(running);
  queue.DeleteTimer(pending);
  EXPECT_FALSE(finished) << "DeleteTimer waited " << MsSince(before) << " ms for the running call";
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_TRUE(finished);
  EXPECT_EQ(pendingCalls, 0) << "a deleted timer still fired";
}

TEST(TimerQueue, DeleteWaitsForTheRunningCallbackAndStopsEverything) {
  platform::TimerQueue queue;
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<int> periodicCalls{0};
  queue.CreateTimer(
      [&] {
        started = true;
        std::this_thread::sleep_for(milliseconds(200));
        finished = true;
      },
      0, 0);
  queue.CreateTimer([&] { periodicCalls++; }, 0, 1);
  ASSERT_TRUE(WaitFor([&] { return started.load(); }, 5000));
  queue.Delete();
  EXPECT_TRUE(finished) << "Delete returned while a callback was still running";
  const int callsAtDelete = periodicCalls;
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(periodicCalls, callsAtDelete) << "a callback ran after Delete";
  EXPECT_EQ(queue.CreateTimer([] {}, 0, 0), 0u) << "a deleted queue accepted a new timer";
  queue.Delete();  // a second call does nothing
}

TEST(TimerQueue, CreateAndDeleteFromManyThreadsAtOnce) {
  constexpr int ThreadCount = 8;
  constexpr int TimersPerThread = 200;
  platform::TimerQueue queue;
  std::vector<std::atomic<int>> kept(ThreadCount * TimersPerThread);
  std::atomic<int> deletedCalls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < ThreadCount; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < TimersPerThread; i++) {
        const int index = t * TimersPerThread + i;
        const auto dueMs = static_cast<std::uint32_t>(i % 5);
        queue.CreateTimer([&kept, index] { kept[index]++; }, dueMs, 0);
        // Due far beyond the test, so a thread descheduled between the two calls cannot let it fire.
        const platform::TimerHandle doomed = queue.CreateTimer([&] { deletedCalls++; }, 60000 + dueMs, 3);
        queue.DeleteTimer(doomed);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        for (auto& count : kept) {
          if (count == 0) {
            return false;
          }
        }
        return true;
      },
      10000))
      << "some one-shot timers never fired";
  queue.Delete();
  for (std::size_t i = 0; i < kept.size(); i++) {
    ASSERT_EQ(kept[i], 1) << "timer " << i << " fired " << kept[i] << " times";
  }
  EXPECT_EQ(deletedCalls, 0) << "timers deleted before their due time fired";
}

}  // namespace
