// Text: the font really found, layout in the rectangle, wrapping, clipping, outlines.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"
#include "platform/brush.h"
#include "platform/graphics.h"
#include "platform/graphics_native.h"
#include "platform/matrix.h"
#include "platform/path.h"
#include "platform/text.h"
#include "tests/pixels.h"

namespace {

using platform::Bitmap;
using platform::Font;
using platform::FontFamily;
using platform::FontStyle;
using platform::Graphics;
using platform::Rect;
using platform::RectF;
using platform::SolidBrush;
using platform::StringAlignment;
using platform::StringFormat;

// The line holds no newline and no Latin words, so where a test sees more than one row, wrapping
// alone has made it.
const char* const JapaneseLine = "海底着陸ゲーム、スペースシップゲーム、神経衰弱の三つを遊べます";

// The bitmaps start out transparent, so alpha alone tells text from background. The threshold of
// about a quarter leaves out the faintest anti-aliased edges, which would otherwise widen the
// measured bounds by a pixel.
bool Ink(platform::Argb p) { return pixels::A(p) > 64; }

// Rows of text: bands of rows with ink, separated by rows without.
int InkBands(const Bitmap& b) {
  // A band is counted where an inked row follows a clear one: ink in rows 10 to 24 and 29 to 43
  // gives 2. A gap inside one line of text would count as well, so the strings used need glyphs
  // that together cover the line's height without a clear row.
  int bands = 0;
  bool previous = false;
  for (int y = 0; y < b.GetHeight(); ++y) {
    bool any = false;
    // The row's scan ends at its first inked pixel, as one is enough to settle it.
    for (int x = 0; x < b.GetWidth() && !any; ++x) any = Ink(b.GetPixel(x, y));
    if (any && !previous) ++bands;
    previous = any;
  }
  return bands;
}

TEST(Text, SansSerifResolvesToAJapaneseFaceWithARealBold) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // Han characters share code points between languages, so the language steers the font choice
  // towards a Japanese face.
  pango_context_set_language(context, pango_language_from_string("ja"));
  for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
    Font font(FontFamily::GenericSansSerif(), 16, style);
    // The loaded font, its description and its coverage are each owned by the test and released at
    // the end of the round.
    PangoFont* loaded = pango_context_load_font(context, platform::native::DescriptionOf(font));
    ASSERT_NE(loaded, nullptr);
    PangoFontDescription* found = pango_font_describe(loaded);
    // Pango's family name belongs to the description, so it is copied into a string that can
    // outlive it.
    std::string family = pango_font_description_get_family(found);
    EXPECT_NE(family.find("CJK"), std::string::npos) << family;
    // A family without a bold face would come back with a lighter weight here, although bold was
    // asked for.
    if (style == FontStyle::Bold) {
      EXPECT_GE(pango_font_description_get_weight(found), PANGO_WEIGHT_BOLD) << family;
    }
    // The face has the glyphs the games write.
    PangoCoverage* coverage = pango_font_get_coverage(loaded, pango_language_from_string("ja"));
    // Kanji, katakana and a Latin letter are all checked in the one face; EXACT means that the
    // font has the glyph itself and no other font must stand in.
    for (gunichar c : {U'着', U'陸', U'ゲ', U'ム', U'A'}) {
      EXPECT_EQ(pango_coverage_get(coverage, static_cast<int>(c)), PANGO_COVERAGE_EXACT) << family << " U+" << std::hex
                                                                                       << c;
    }
    g_object_unref(coverage);
    pango_font_description_free(found);
    g_object_unref(loaded);
  }
  g_object_unref(context);
  // The fonts loaded here, outside any layout, are cached in the thread's font map: let it go with
  // them, so that the leak check sees only what the test itself keeps.
  pango_cairo_font_map_set_default(nullptr);
}

TEST(Text, JapaneseTextHasInkInTheBrushColour) {
  Bitmap b = Bitmap::Create(200, 60);
  Graphics g = Graphics::FromImage(b);
  Font font(FontFamily::GenericSansSerif(), 24, FontStyle::Bold);
  ASSERT_EQ(g.DrawString("着陸ゲーム", font, RectF{0, 0, 200, 60}, nullptr, SolidBrush(0xFF3060C0)),
            platform::Status::Ok);
  Rect inked = pixels::InkBounds(b, Ink);
  // Five full-width characters of 24 pixels.
  EXPECT_GT(inked.width, 5 * 24 - 12);
  EXPECT_LT(inked.width, 5 * 24 + 4);
  EXPECT_GT(inked.height, 16);
  // Only pixels that are fully covered carry the brush's exact colour; those on the edges are
  // partly transparent. Counting exact matches shows that the colour arrives unchanged.
  int solid = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) solid += b.GetPixel(x, y) == 0xFF3060C0u;
  }
  EXPECT_GT(solid, 100);

  // A translucent brush gives translucent ink.
  Bitmap faint = Bitmap::Create(200, 60);
  Graphics f = Graphics::FromImage(faint);
  f.DrawString("着陸ゲーム", font, RectF{0, 0, 200, 60}, nullptr, SolidBrush(0x80000000));
  // Any alpha above 0 counts here, because Ink's threshold would drop edge pixels that a
  // half-transparent brush makes fainter still.
  Rect faintInk = pixels::InkBounds(faint, [](platform::Argb p) { return pixels::A(p) > 0; });
  EXPECT_GT(faintInk.width, 100);
  for (int y = 0; y < 60; ++y) {
    // The brush's alpha is 0x80 and one step is left for rounding. Glyphs painted twice over each
    // other would reach about 0xC0 and fail.
    for (int x = 0; x < 200; ++x) ASSERT_LE(pixels::A(faint.GetPixel(x, y)), 0x81);
  }
}

TEST(Text, AlignmentPlacesTheLineWithinTheWidth) {
  struct Case {
    const char* what;
    bool withFormat;
    StringAlignment alignment;
    int expectedLeft;   // -1: not checked
    int expectedRight;  // -1: not checked
  };
  // Ink of "GAMECLEAR" at 32 px is about 190 px wide; the rectangle spans x 20 to 340.
  const Case cases[] = {
      {"no format", false, StringAlignment::Near, 20, -1},
      {"near", true, StringAlignment::Near, 20, -1},
      {"far", true, StringAlignment::Far, -1, 340},
  };
  for (const Case& c : cases) {
    Bitmap b = Bitmap::Create(360, 80);
    Graphics g = Graphics::FromImage(b);
    StringFormat format;
    format.SetAlignment(c.alignment);
    Font font(FontFamily::GenericSansSerif(), 32, FontStyle::Regular);
    g.DrawString("GAMECLEAR", font, RectF{20, 10, 320, 60}, c.withFormat ? &format : nullptr, SolidBrush(0xFF000000));
    Rect inked = pixels::InkBounds(b, Ink);
    ASSERT_GT(inked.width, 100) << c.what;
    EXPECT_GE(inked.y, 10) << c.what;
    if (c.expectedLeft >= 0) {
      // The tolerance of 5 pixels allows for the blank side that the font leaves beside the outer
      // glyph.
      EXPECT_NEAR(inked.x, c.expectedLeft, 5) << c.what;
    }
    if (c.expectedRight >= 0) {
      EXPECT_NEAR(inked.x + inked.width, c.expectedRight, 5) << c.what;
    }
  }
}

TEST(Text, CentredTextIsCentredInTheRectangleOrOnThePoint) {
  StringFormat centre;
  centre.SetAlignment(StringAlignment::Center);
  Font font(FontFamily::GenericSansSerif(), 32, FontStyle::Bold);
  struct Case {
    const char* what;
    RectF layout;
    float centreX;
  };
  // In the rectangle the middle is 0 + 320 / 2 = 160. A layout of zero width and height is a
  // point, and the line is centred on its x, 120.
  const Case cases[] = {
      {"in a rectangle", RectF{0, 100, 320, 60}, 160},
      {"on a point", RectF{120, 100, 0, 0}, 120},
  };
  for (const Case& c : cases) {
    Bitmap b = Bitmap::Create(320, 200);
    Graphics g = Graphics::FromImage(b);
    g.DrawString("GAMEOVER", font, c.layout, &centre, SolidBrush(0xFF000000));
    Rect inked = pixels::InkBounds(b, Ink);
    ASSERT_GT(inked.width, 100) << c.what;
    // Dividing by 2.0 keeps the half pixel of an odd width.
    EXPECT_NEAR(inked.x + inked.width / 2.0, c.centreX, 2.5) << c.what;
    EXPECT_GE(inked.y, 100) << c.what;
    // The line stays at the top of its layout: centring applies to the horizontal direction alone,
    // even in a rectangle 60 pixels high.
    EXPECT_LT(inked.y, 120) << c.what;
  }
}

TEST(Text, LongJapaneseTextWrapsAtTheWidthAndIsClippedToTheRectangle) {
  Font font(FontFamily::GenericSansSerif(), 16, FontStyle::Regular);
  Bitmap b = Bitmap::Create(200, 300);
  Graphics g = Graphics::FromImage(b);
  g.DrawString(JapaneseLine, font, RectF{10, 10, 120, 280}, nullptr, SolidBrush(0xFF000000));
  Rect inked = pixels::InkBounds(b, Ink);
  EXPECT_GE(inked.x, 10);
  EXPECT_LE(inked.x + inked.width, 130);
  // 31 characters of 16 px, 7 to a line of 120 px.
  EXPECT_GE(InkBands(b), 4);

  // A short rectangle cuts off the lines below it.
  Bitmap cut = Bitmap::Create(200, 300);
  Graphics h = Graphics::FromImage(cut);
  h.DrawString(JapaneseLine, font, RectF{10, 10, 120, 30}, nullptr, SolidBrush(0xFF000000));
  // The clip ends at 10 + 30 = 40 and must leave not even a faint pixel below it, so any alpha
  // above 0 counts as ink.
  Rect cutInk = pixels::InkBounds(cut, [](platform::Argb p) { return pixels::A(p) > 0; });
  EXPECT_GT(cutInk.width, 60);
  EXPECT_LE(cutInk.y + cutInk.height, 40);

  // Line breaks in the text start new lines.
  Bitmap lines = Bitmap::Create(200, 300);
  Graphics l = Graphics::FromImage(lines);
  // Two characters of 16 pixels fit easily into 180, so the three bands can come from the newlines
  // alone.
  l.DrawString("速度\n高度\n燃料", font, RectF{10, 10, 180, 280}, nullptr, SolidBrush(0xFF000000));
  EXPECT_EQ(InkBands(lines), 3);
}

TEST(Text, PointLayoutIsNeitherWrappedNorClipped) {
  Font font(FontFamily::GenericSansSerif(), 16, FontStyle::Regular);
  // The line needs about 31 * 16 = 496 pixels, so the bitmap is wide enough to show it unclipped
  // from x 10.
  Bitmap b = Bitmap::Create(600, 100);
  Graphics g = Graphics::FromImage(b);
  g.DrawString(JapaneseLine, font, RectF{10, 20, 0, 0}, nullptr, SolidBrush(0xFF000000));
  Rect inked = pixels::InkBounds(b, Ink);
  EXPECT_EQ(InkBands(b), 1);
  EXPECT_GE(inked.y, 20);
  // The same line laid out in a rectangle wide enough for it: the point layout is the same one line.
  Bitmap wide = Bitmap::Create(600, 100);
  Graphics w = Graphics::FromImage(wide);
  w.DrawString(JapaneseLine, font, RectF{10, 20, 580, 60}, nullptr, SolidBrush(0xFF000000));
  Rect wideInk = pixels::InkBounds(wide, Ink);
  EXPECT_GT(inked.width, 300);
  // Widths are compared rather than left edges, since a point layout is set in from its point and
  // a rectangle's line is not.
  EXPECT_NEAR(inked.width, wideInk.width, 1);
}

TEST(Text, APointLayoutIsSetInFromItsPointByASixthOfTheEmOnItsAlignedSide) {
  // Each point layout beside the same line aligned the same way in a rectangle whose aligned side is
  // the point (a rectangle's line is not set in): the difference is the point layout's inset alone.
  struct Case {
    const char* what;
    StringAlignment alignment;
    RectF rectangle;
    double inset;
  };
  // Each rectangle has its aligned side or middle at x 300: the left edge for near, 10 + 290 for
  // far, 10 + 580 / 2 for centre. A sixth of the 48 pixel em is 8, to the right for near and to
  // the left for far.
  const Case cases[] = {
      {"near", StringAlignment::Near, RectF{300, 10, 290, 80}, 8},
      {"far", StringAlignment::Far, RectF{10, 10, 290, 80}, -8},
      {"centre", StringAlignment::Center, RectF{10, 10, 580, 80}, 0},
  };
  Font font(FontFamily::GenericSansSerif(), 48, FontStyle::Bold);
  auto inkOf = [&font](const RectF& layout, const StringFormat& format) {
    Bitmap b = Bitmap::Create(600, 100);
    Graphics g = Graphics::FromImage(b);
    g.DrawString("GAME", font, layout, &format, SolidBrush(0xFF000000));
    return pixels::InkBounds(b, Ink);
  };
  for (const Case& c : cases) {
    StringFormat format;
    format.SetAlignment(c.alignment);
    const Rect atPoint = inkOf(RectF{300, 10, 0, 0}, format);
    const Rect inRectangle = inkOf(c.rectangle, format);
    ASSERT_GT(atPoint.width, 60) << c.what;
    EXPECT_NEAR(atPoint.width, inRectangle.width, 1) << c.what;
    // Both draws have the same blank space beside their glyphs, so it cancels out in the
    // difference and the tolerance can be as small as one pixel.
    EXPECT_NEAR(atPoint.x - inRectangle.x, c.inset, 1) << c.what;
  }
}

TEST(Text, OutlineOfAStringCoversWhereTheStringIsDrawn) {
  Font font(FontFamily::GenericSansSerif(), 40, FontStyle::Bold);
  StringFormat centre;
  centre.SetAlignment(StringAlignment::Center);
  Bitmap drawn = Bitmap::Create(320, 120);
  {
    Graphics g = Graphics::FromImage(drawn);
    // Text and path are both anti-aliased, so that Ink's threshold cuts their edges alike and the
    // two bounds can be compared.
    g.SetTextRenderingHint(platform::TextRenderingHint::AntiAlias);
    g.DrawString("ゲームSTART", font, RectF{0, 30, 320, 80}, &centre, SolidBrush(0xFF000000));
  }
  platform::Path outline;
  outline.AddString("ゲームSTART", FontFamily::GenericSansSerif(), FontStyle::Bold, 40, Rect{0, 30, 320, 80}, &centre);
  // An empty outline would fill nothing, and the comparisons below would then say little about the
  // cause.
  ASSERT_FALSE(outline.Segments().empty());
  Bitmap filled = Bitmap::Create(320, 120);
  {
    Graphics g = Graphics::FromImage(filled);
    g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
    g.FillPath(SolidBrush(0xFF000000), outline);
  }
  Rect a = pixels::InkBounds(drawn, Ink);
  Rect b = pixels::InkBounds(filled, Ink);
  EXPECT_NEAR(a.x, b.x, 1);
  EXPECT_NEAR(a.y, b.y, 1);
  EXPECT_NEAR(a.width, b.width, 2);
  EXPECT_NEAR(a.height, b.height, 2);
  // Bounds follow the curves, not their control points.
  RectF bounds = outline.GetWorldBounds();
  // The control points of a curve can lie outside it, so bounds taken from them could be wider
  // than the filled ink measured here.
  EXPECT_NEAR(bounds.x, static_cast<float>(b.x), 2);
  EXPECT_NEAR(bounds.width, static_cast<float>(b.width), 3);
}

}  // namespace

namespace {

TEST(Text, ThreadsDrawTextAtTheSameTime) {
  // Frames draw text on a timer thread while the window thread may draw its own.
  Font font(FontFamily::GenericSansSerif(), 16, FontStyle::Bold);
  // Each thread writes its own element and the main thread reads them only after the joins, so the
  // array needs no lock.
  int widths[3] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // The index is captured by value, because the loop variable changes while the threads run. The
    // font is shared by reference on purpose: all three draw with the same object.
    threads.emplace_back([&font, &widths, t] {
      for (int i = 0; i < 20; ++i) {
        Bitmap b = Bitmap::Create(200, 40);
        Graphics g = Graphics::FromImage(b);
        g.DrawString("高度 300", font, RectF{0, 0, 200, 40}, nullptr, SolidBrush(0xFF000000));
        platform::Path outline;
        outline.AddString("高度", FontFamily::GenericSansSerif(), FontStyle::Bold, 16, Rect{0, 0, 100, 40}, nullptr);
        // A thread that gets no outline in its first round leaves its width at 0, which the checks
        // after the joins catch.
        if (outline.Segments().empty()) return;
        widths[t] = pixels::InkBounds(b, Ink).width;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_GT(widths[0], 40);
  // The same text in the same font must give the same ink on every thread, so the widths are
  // compared exactly.
  EXPECT_EQ(widths[1], widths[0]);
  EXPECT_EQ(widths[2], widths[0]);
}

}  // namespace

namespace {

// The same string drawn again must follow what changed: the font, the width, the alignment.
TEST(Text, RepeatedStringsFollowTheirFontWidthAndAlignment) {
  Font small(FontFamily::GenericSansSerif(), 16, FontStyle::Bold);
  Font large(FontFamily::GenericSansSerif(), 40, FontStyle::Bold);
  StringFormat centre;
  centre.SetAlignment(StringAlignment::Center);
  // The string and bitmap size are the same in each call, so a layout remembered by its text alone
  // would give wrong bounds in the later draws.
  auto inkOf = [](const Font& font, const RectF& rect, const StringFormat* format) {
    Bitmap b = Bitmap::Create(320, 120);
    Graphics g = Graphics::FromImage(b);
    g.DrawString("GAMECLEAR", font, rect, format, SolidBrush(0xFF000000));
    return pixels::InkBounds(b, Ink);
  };
  Rect first = inkOf(small, RectF{0, 0, 320, 120}, nullptr);
  Rect again = inkOf(small, RectF{0, 0, 320, 120}, nullptr);
  Rect bigger = inkOf(large, RectF{0, 0, 320, 120}, nullptr);
  Rect centred = inkOf(small, RectF{0, 0, 320, 120}, &centre);
  Rect moved = inkOf(small, RectF{50, 30, 0, 0}, nullptr);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.width, first.width);
  // The em grows from 16 to 40 pixels, a factor of 2.5, so more than double the height leaves room
  // for rounding to whole pixels.
  EXPECT_GT(bigger.height, first.height * 2);
  EXPECT_GT(centred.x, first.x + 60) << "a centred line drawn after a near one stayed near";
  EXPECT_NEAR(moved.x - first.x, 50 + 16.0 / 6, 1);  // a point layout is set in by a sixth of the em
  // The inset of a point layout is horizontal only, so the vertical shift is exactly the 30 pixels
  // asked for.
  EXPECT_EQ(moved.y - first.y, 30);
}

}  // namespace

namespace {

// A string laid out once must still follow what it is drawn with later: a scaled transform that
// changes between draws, however often it alternates.
TEST(Text, RepeatedStringsFollowTheTransform) {
  Font font(FontFamily::GenericSansSerif(), 20, FontStyle::Bold);
  struct Drawn {
    Rect ink;
    bool onlyWholeAlpha;
  };
  // Each draw gets a new bitmap and Graphics, so anything remembered from an earlier draw must be
  // held outside them.
  auto draw = [&font](float scale, platform::TextRenderingHint hint) {
    Bitmap b = Bitmap::Create(320, 120);
    Graphics g = Graphics::FromImage(b);
    g.SetTextRenderingHint(hint);
    platform::Matrix m;
    m.Scale(scale, scale);
    g.SetWorldTransform(m);
    g.DrawString("+12.5", font, RectF{4, 4, 0, 0}, nullptr, SolidBrush(0xFF000000));
    bool whole = true;
    for (int y = 0; y < b.GetHeight(); ++y) {
      for (int x = 0; x < b.GetWidth(); ++x) {
        const unsigned a = pixels::A(b.GetPixel(x, y));
        // Alpha strictly between 0 and 255 marks a partly covered pixel, the sign of anti-aliasing
        // with this opaque brush.
        if (a != 0 && a != 255) whole = false;
      }
    }
    return Drawn{pixels::InkBounds(b, Ink), whole};
  };
  using platform::TextRenderingHint;
  const Drawn plain = draw(1, TextRenderingHint::AntiAlias);
  // The scale goes 1, 2, 1, 2 and so on, so a layout kept from one scale and reused at the other
  // shows up in either direction.
  for (int round = 0; round < 3; ++round) {
    const Drawn doubled = draw(2, TextRenderingHint::AntiAlias);
    // Glyphs rendered at double size need not cover exactly twice the whole pixels of the small
    // ones, hence the tolerance of 4; the return to scale 1 below must match exactly.
    EXPECT_NEAR(doubled.ink.width, 2 * plain.ink.width, 4) << "round " << round;
    EXPECT_NEAR(doubled.ink.height, 2 * plain.ink.height, 4) << "round " << round;
    const Drawn again = draw(1, TextRenderingHint::AntiAlias);
    EXPECT_EQ(again.ink.width, plain.ink.width) << "round " << round;
    EXPECT_FALSE(again.onlyWholeAlpha) << "anti-aliased text has partly covered pixels";
  }
}

}  // namespace
