#pragma once
// Where the two halves of a split window go.

#include "platform/graphics.h"

namespace testwindow {

struct SplitRects {
  platform::Rect moved;    // the window whose button was pressed, moved left by half its width
  platform::Rect created;  // the new window, same outer size, starting at the old middle
};

// outer: the pressed window's outer frame in screen coordinates.
SplitRects SplitWindowRects(const platform::Rect& outer);

}  // namespace testwindow
