// Where a centred frame goes when the screen cannot hold it all where centring puts it.
#include <gtest/gtest.h>

#include "platform/window.h"

namespace {

struct Placement {
  const char* what;
  platform::Rect screen;
  platform::Rect frame;
  int x, y;  // where it is kept
};

const Placement Placements[] = {
    {"fits where it is", {0, 0, 1280, 1024}, {437, 400, 406, 224}, 437, 400},
    // Scale 3 of a 320 x 480 client on a 1280 x 1024 screen, in the screen's logical pixels.
    {"taller than the screen: its top at the screen's", {0, 0, 426, 341}, {53, -85, 320, 510}, 53, 0},
    {"wider and taller: its corner at the screen's", {0, 0, 426, 341}, {-107, -85, 640, 510}, 0, 0},
    {"off the right and the bottom edge: moved back", {0, 0, 1280, 1024}, {1000, 900, 406, 224}, 874, 800},
    {"a second screen: kept on it", {1280, 0, 1920, 1080}, {1200, -20, 806, 629}, 1280, 0},
};

TEST(FramePlacement, ACentredFrameIsKeptOnTheScreenWithItsTitleBarOnIt) {
  for (const Placement& p : Placements) {
    const platform::Rect kept = platform::KeptOnScreen(p.screen, p.frame);
    EXPECT_EQ(kept.x, p.x) << p.what;
    EXPECT_EQ(kept.y, p.y) << p.what;
    EXPECT_EQ(kept.width, p.frame.width) << p.what;
    EXPECT_EQ(kept.height, p.frame.height) << p.what;
  }
}

}  // namespace
