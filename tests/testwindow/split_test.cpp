/*
 * Checks the split arithmetic on plain rectangles, without opening a window. One test pins the
 * exact left edges and the unchanged top and size, the other the overlap between the halves.
 */
#include <gtest/gtest.h>

#include <string>

#include "testwindow/split.h"

namespace {

struct SplitCase {
  platform::Rect outer;
  int movedLeft, createdLeft;
};

TEST(SplitWindowRects, HalvesMeetWhereTheMiddleWas) {
  // Each row follows from the truncated half: 406 / 2 is 203, so 757 gives 554 and 960. Width 1
  // has half 0, and both windows stay at 10.
  const SplitCase cases[] = {
      {{757, 300, 406, 229}, 554, 960},   // the centred first window on a 1920-wide desktop
      {{0, 0, 400, 200}, -200, 200},      // may leave the screen
      {{-300, 40, 406, 229}, -503, -97},  // already partly off-screen
      {{100, 10, 407, 229}, -103, 303},   // odd width: half truncates
      {{10, 10, 1, 50}, 10, 10},
  };
  for (const SplitCase& c : cases) {
    const testwindow::SplitRects r = testwindow::SplitWindowRects(c.outer);
    const std::string what = "outer " + std::to_string(c.outer.width) + " wide at left " + std::to_string(c.outer.x);
    EXPECT_EQ(r.moved.x, c.movedLeft) << what;
    EXPECT_EQ(r.created.x, c.createdLeft) << what;
    for (const platform::Rect& half : {r.moved, r.created}) {
      EXPECT_EQ(half.y, c.outer.y) << what << ": same top";
      EXPECT_EQ(half.width, c.outer.width) << what << ": same outer width";
      EXPECT_EQ(half.height, c.outer.height) << what << ": same outer height";
    }
  }
}

// For 405 the half is 202: moved spans 298 to 703, created starts at 702.
TEST(SplitWindowRects, AnOddWidthOverlapsByOnePixel) {
  for (int width : {405, 406, 407}) {
    const testwindow::SplitRects r = testwindow::SplitWindowRects({500, 0, width, 100});
    const int movedRight = r.moved.x + r.moved.width;
    EXPECT_EQ(movedRight - r.created.x, width % 2) << "overlap for outer width " << width;
  }
}

}  // namespace
