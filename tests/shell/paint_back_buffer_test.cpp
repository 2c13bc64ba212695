#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "shell/game_shell.h"

namespace {

// What the window would show after PaintBackBuffer, read from an offscreen stand-in for the window.
platform::Bitmap PaintOnce(shell::GameShell& shell) {
  platform::Bitmap window = platform::Bitmap::Create(4, 4);
  platform::Graphics graphics = platform::Graphics::FromImage(window);
  graphics.Clear(0xFF000000);  // whatever was on screen before
  shell::PaintBackBuffer(shell, graphics);
  return window;
}

TEST(PaintBackBuffer, BeforeTheFirstFrameTheWhiteBackgroundShows) {
  shell::GameShell shell;
  shell.backBuffer = platform::Bitmap::Create(4, 4);
  EXPECT_EQ(PaintOnce(shell).GetPixel(2, 2), 0xFFFFFFFFu);
}

TEST(PaintBackBuffer, FrameIsBlendedOverWhite) {
  shell::GameShell shell;
  shell.backBuffer = platform::Bitmap::Create(4, 4);
  {
    platform::Graphics graphics = platform::Graphics::FromImage(shell.backBuffer);
    graphics.FillRectangle(platform::SolidBrush(0xFF00FF00), 0, 0, 2, 4);  // opaque green left half
    graphics.FillRectangle(platform::SolidBrush(0x80FF0000), 2, 0, 2, 4);  // half-transparent red right half
  }
  const platform::Bitmap window = PaintOnce(shell);
  EXPECT_EQ(window.GetPixel(0, 0), 0xFF00FF00u);
  // Half red over white: red stays full, green and blue about half.
  const platform::Argb blended = window.GetPixel(3, 3);
  EXPECT_EQ(blended >> 16 & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(blended >> 8 & 0xFF), 0x7F, 2) << std::hex << blended;
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x7F, 2) << std::hex << blended;
}

}  // namespace
