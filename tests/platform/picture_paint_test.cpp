#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/window_native.h"

namespace {

// What a window's paint shows of a picture, read from an offscreen stand-in for the window.
platform::Bitmap PaintOnce(const platform::Bitmap* picture) {
  platform::Bitmap window = platform::Bitmap::Create(4, 4);
  platform::Graphics graphics = platform::Graphics::FromImage(window);
  graphics.Clear(0xFF000000);  // whatever was on screen before
  platform::native::PaintPicture(graphics, picture);
  return window;
}

TEST(PaintPicture, WithoutAPictureOrWithABlankOrUnloadedOneTheWhiteBackgroundShows) {
  const platform::Bitmap blank = platform::Bitmap::Create(4, 4);
  const platform::Bitmap unloaded;
  const struct {
    const char* name;
    const platform::Bitmap* picture;
  } cases[] = {{"none yet", nullptr}, {"blank", &blank}, {"unloaded", &unloaded}};
  for (const auto& c : cases) EXPECT_EQ(PaintOnce(c.picture).GetPixel(2, 2), 0xFFFFFFFFu) << c.name;
}

TEST(PaintPicture, APictureIsBlendedOverWhite) {
  platform::Bitmap picture = platform::Bitmap::Create(4, 4);
  {
    platform::Graphics graphics = platform::Graphics::FromImage(picture);
    graphics.FillRectangle(platform::SolidBrush(0xFF00FF00), 0, 0, 2, 4);  // opaque green left half
    graphics.FillRectangle(platform::SolidBrush(0x80FF0000), 2, 0, 2, 4);  // half-transparent red right half
  }
  const platform::Bitmap window = PaintOnce(&picture);
  EXPECT_EQ(window.GetPixel(0, 0), 0xFF00FF00u);
  // Half red over white: red stays full, green and blue about half.
  const platform::Argb blended = window.GetPixel(3, 3);
  EXPECT_EQ(blended >> 16 & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(blended >> 8 & 0xFF), 0x7F, 2) << std::hex << blended;
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x7F, 2) << std::hex << blended;
}

}  // namespace
