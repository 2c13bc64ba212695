/*
 * Turns one window frame into two of the same full size, shifted left and right by half the width,
 * rounded down.
 */
#include "testwindow/split.h"

namespace testwindow {

SplitRects SplitWindowRects(const platform::Rect& outer) {
  const int left = outer.x;
  const int top = outer.y;
  const int right = outer.x + outer.width;
  const int bottom = outer.y + outer.height;
  const int width = right - left;
  const int half = width / 2;
  SplitRects rects;
  rects.moved = {left - half, top, width, bottom - top};
  rects.created = {left + half, top, width, bottom - top};
  return rects;
}

}  // namespace testwindow
