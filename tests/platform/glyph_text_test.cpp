// Glyph text: the same pixels as the laid-out text, without a layout for each new string.

#include "platform/glyph_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "tests/pixels.h"

namespace {

using platform::Bitmap;
using platform::Graphics;

// Draws each string twice on equal bitmaps, once with DrawString and once through a GlyphText
// built for a fixed character set, and compares the results pixel by pixel. DrawBoth fills a
// Drawn, and FirstDifference turns its two bitmaps into a text that is empty when they match.
// Equal pixels cannot show which way the counter drew, so DrewGlyphs is checked beside them: true
// for text within the set, false for text outside it.
constexpr int Width = 320, Height = 40;
const char* const CounterCharacters = "0123456789宇宙キロ";

// The first pixel where the two differ, or an empty text.
std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
  for (int y = 0; y < Height; y++) {
    for (int x = 0; x < Width; x++) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ") " + pixels::Hex(a.GetPixel(x, y)) + " vs " +
               pixels::Hex(b.GetPixel(x, y));
      }
    }
  }
  return "";
}

struct Drawn {
  Bitmap laidOut = Bitmap::Create(Width, Height);
  Bitmap glyphs = Bitmap::Create(Width, Height);
  bool drewGlyphs = false;
};

// The text drawn both ways on the same background, with the same hint, at the same point.
void DrawBoth(platform::GlyphText& counter, const platform::Font& font, const std::string& text,
              platform::TextRenderingHint hint, platform::PointF at, Drawn& drawn) {
  const platform::SolidBrush red(0xFFFF0000);
  // Both ways share this setup, so a difference can come only from the drawing call.
  for (Bitmap* bitmap : {&drawn.laidOut, &drawn.glyphs}) {
    Graphics graphics = Graphics::FromImage(*bitmap);
    // An opaque ground under both, so soft glyph edges blend with the same colour.
    graphics.Clear(0xFF102030);
    graphics.SetTextRenderingHint(hint);
    if (bitmap == &drawn.laidOut) {
      graphics.DrawString(text, font, platform::RectF{at.x, at.y, 0, 0}, nullptr, red);
    } else {
      counter.Draw(graphics, text, at, red);
      // One counter serves a whole test, so its answer is copied out before the next Draw.
      drawn.drewGlyphs = counter.DrewGlyphs();
    }
  }
}

TEST(GlyphText, ACounterGivesTheSamePixelsAsItsLaidOutText) {
  const platform::Font font(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold);
  platform::GlyphText counter(font, CounterCharacters);
  // Repeated digits, a lone character and the suffix moved to the front put the same glyphs after
  // different neighbours.
  const char* const values[] = {"000000000001宇宙キロ", "000000001234宇宙キロ", "000000098765宇宙キロ",
                                "111111111111宇宙キロ", "987654321000宇宙キロ", "7", "キロ宇宙0"};
  const platform::TextRenderingHint hints[] = {platform::TextRenderingHint::SystemDefault,
                                               platform::TextRenderingHint::AntiAlias};
  for (platform::TextRenderingHint hint : hints) {
    for (const char* value : values) {
      // A whole and a fractional position, as glyph edges may fall differently between pixels.
      for (platform::PointF at : {platform::PointF{2.0f, 2.0f}, platform::PointF{10.5f, 7.25f}}) {
        Drawn drawn;
        DrawBoth(counter, font, value, hint, at, drawn);
        EXPECT_TRUE(drawn.drewGlyphs) << value << " was laid out again";
        EXPECT_EQ(FirstDifference(drawn.laidOut, drawn.glyphs), "")
            << value << " at (" << at.x << "," << at.y << ") with hint " << static_cast<int>(hint);
      }
    }
  }
}

TEST(GlyphText, TextOutsideItsCharactersIsLaidOutAsUsual) {
  const platform::Font font(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Regular);
  platform::GlyphText counter(font, CounterCharacters);
  // A space and a minus sign are not in the set, and the bytes FF FE are not valid UTF-8.
  for (const char* value : {"12 宇宙キロ", "-5", "\xff\xfe"}) {
    Drawn drawn;
    DrawBoth(counter, font, value, platform::TextRenderingHint::SystemDefault, platform::PointF{2, 2}, drawn);
    EXPECT_FALSE(drawn.drewGlyphs) << value;
    EXPECT_EQ(FirstDifference(drawn.laidOut, drawn.glyphs), "") << value;
  }
}

}  // namespace
