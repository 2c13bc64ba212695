#pragma once
// The live-object check of a program's tests (platform/live_objects.h): the program's life, from
// its start-up steps through many frames to its teardown, runs on a thread of its own, so that the
// thread's caches of text layouts and scratch targets end with it as a program's end with the
// program. After it no native object may be alive; and once the caches are warm, many more frames
// may not change the counts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/bitmap.h"
#include "platform/live_objects.h"

namespace live_objects {

// Runs life on a thread of its own and expects every native object it made released once it ends.
inline void ExpectAllReleasedAfter(const std::function<void()>& life) {
  if (!platform::LiveObjectsCounted()) GTEST_SKIP() << "this build keeps no live-object counts";
  const platform::LiveObjectCounts before = platform::CountLiveObjects();
  std::thread thread(life);
  thread.join();
  EXPECT_EQ(platform::CountLiveObjects(), before) << "alive after the teardown: " << platform::CountLiveObjects()
                                                  << " (before the start: " << before << ")";
}

// Runs frame warmUp times, then frames more times, and expects the counts the same after both.
inline void ExpectFlatOverFrames(int warmUp, int frames, const std::function<void(int)>& frame) {
  int n = 0;
  for (; n < warmUp; ++n) frame(n);
  const platform::LiveObjectCounts warm = platform::CountLiveObjects();
  EXPECT_NE(warm, platform::LiveObjectCounts{}) << "the frames are drawn with no native object alive";
  for (; n < warmUp + frames; ++n) frame(n);
  EXPECT_EQ(platform::CountLiveObjects(), warm) << "after " << warmUp << " frames: " << warm << "; after " << n
                                                << ": " << platform::CountLiveObjects();
}

// One of the shipped pictures, as the programs load them.
inline platform::Bitmap MediaPicture(const std::string& name) {
  return platform::Bitmap::FromFile(std::string(TK_MEDIA_DIR) + "/" + name);
}

}  // namespace live_objects
