// Damage: every pixel a drawing operation changes lies in the rectangles it records, and the
// rectangles put for a damage list cover it with a few requests.

#include "platform/damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/glyph_text.h"
#include "platform/graphics.h"
#include "platform/sprite_frame.h"
#include "tests/pixels.h"

namespace {

using platform::Bitmap;
using platform::DamageList;
using platform::Graphics;
using platform::Rect;

// Checks that drawing reports where it changed pixels and that these reports are enough to update
// a screen in part. A context given a DamageList by RecordDamage adds a rectangle for what it
// draws; Coalesced turns the list into rectangles to put, aligned to tiles and cut to the bitmap.
// SpriteFrame carries this from frame to frame between Begin and End, where an empty result means
// that the whole picture must be put. The tests compare pixels with a copy made beforehand or with
// a full redraw. A last test covers CopyRects from an image placed at an offset.
constexpr int Width = 240, Height = 180;

// The right and bottom edges are exclusive: a rectangle at x 10 with width 5 holds columns 10 to
// 14, and one without width or height holds nothing.
bool Inside(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects) {
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
  }
  return false;
}

// Serves failure messages and also comparisons, so the order of the rectangles counts and each one
// ends in a space, which expected texts must include.
std::string Describe(const std::vector<Rect>& rects) {
  std::string text;
  for (const Rect& r : rects) {
    text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
            std::to_string(r.height) + ") ";
  }
  return text.empty() ? "none" : text;
}

// A sprite with an opaque body, a translucent rim and a hard corner, so filtering shows at its edges.
Bitmap Sprite(bool opaque) {
  Bitmap sprite = Bitmap::Create(24, 14);
  Graphics graphics = Graphics::FromImage(sprite);
  // Without opaque the body has alpha 0x80, and only the 6 x 6 corner filled next is solid.
  graphics.Clear(opaque ? 0xFFE0C020 : 0x80E0C020);
  graphics.FillRectangle(platform::SolidBrush(0xFF2020F0), 0, 0, 6, 6);
  return sprite;
}

// A background of stripes, so that a copy or a blend changes what it lands on.
void Stripes(Bitmap& bitmap) {
  Graphics graphics = Graphics::FromImage(bitmap);
  graphics.Clear(0xFF103050);
  // Three of every eight columns differ from the ground colour, and everything stays opaque, which
  // the opaque base picture further down relies on.
  for (int x = 0; x < Width; x += 8) graphics.FillRectangle(platform::SolidBrush(0xFF60A040), x, 0, 3, Height);
}

platform::Matrix Turn(float cx, float cy, float degrees) {
  platform::Matrix m;
  m.Translate(cx, cy);
  m.Rotate(degrees);
  m.Translate(-cx, -cy);
  return m;
}

// A shape with a notch at (120,90) and narrow tips at both ends, where a thick outline can reach
// well beyond the points themselves.
platform::Path Chevron() {
  platform::Path path;
  const platform::PointF points[] = {{40, 120}, {120, 60}, {200, 120}, {120, 90}};
  path.AddPolygon(points, 4);
  return path;
}

// Built on first use and then shared by all text cases; callers get a reference that stays valid
// until the program ends.
const platform::Font& LabelFont() {
  static const platform::Font font(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold);
  return font;
}

// The context handed to draw is already recording. The name only serves the failure messages.
struct Op {
  const char* name;
  std::function<void(Graphics&)> draw;
};

TEST(Damage, EveryChangedPixelLiesInTheRecordedRectangles) {
  const Bitmap opaque = Sprite(true), translucent = Sprite(false);
  Bitmap scene = Bitmap::Create(Width, Height);
  {
    Graphics graphics = Graphics::FromImage(scene);
    // Magenta occurs nowhere in the stripes, so each pixel copied from this scene counts as a
    // change.
    graphics.Clear(0xFFFF00FF);
  }
  const platform::SolidBrush red(0xFFFF2020), veil(0x40FFFFFF);
  platform::StringFormat centred;
  centred.SetAlignment(platform::StringAlignment::Center);
  // Each operation gets a fresh bitmap and context in the loop below, so a transform or clip set
  // in one case does not carry over. The lambdas hold the images, brushes and format by reference,
  // so those must outlive the array.
  const Op ops[] = {
      {"image on whole pixels", [&](Graphics& g) { g.DrawImage(opaque, 30, 40); }},
      {"translucent image at a fraction", [&](Graphics& g) { g.DrawImage(translucent, 30.4f, 40.7f); }},
      {"rotated image", [&](Graphics& g) {
         g.SetWorldTransform(Turn(100, 80, 33));
         g.DrawImage(opaque, 90, 70);
       }},
      {"image enlarged four times", [&](Graphics& g) {
         platform::Matrix m;
         m.Scale(4, 4);
         g.SetWorldTransform(m);
         g.DrawImage(translucent, 10.3f, 8.6f);
       }},
      {"image made smaller", [&](Graphics& g) {
         platform::Matrix m;
         m.Scale(0.4f, 0.3f);
         g.SetWorldTransform(m);
         // The position is in transformed units: (200,300) scaled by 0.4 and 0.3 lands at (80,90),
         // with a size of about 10 x 4 pixels. Damage recorded before the transform would lie
         // below the target and miss it.
         g.DrawImage(opaque, 200, 300);
       }},
      {"rotated part of an image", [&](Graphics& g) {
         g.SetWorldTransform(Turn(60, 60, -71));
         g.DrawImagePointRect(opaque, 40, 50, 4, 2, 16, 10);
       }},
      {"thick pen with a sharp corner", [&](Graphics& g) { g.DrawPath(platform::Pen(0xFF20F020, 9.0f), Chevron()); }},
      {"thinnest pen, rotated", [&](Graphics& g) {
         g.SetWorldTransform(Turn(120, 90, 12));
         // A pen of width 0 still draws a line, so its damage cannot be worked out from the width
         // alone.
         g.DrawRectangle(platform::Pen(0xFF20F020, 0.0f), 50, 40, 90, 60);
       }},
      {"smooth ellipse", [&](Graphics& g) {
         g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
         g.FillEllipse(red, 100.3f, 50.6f, 23.5f, 17.2f);
       }},
      {"rotated smooth path", [&](Graphics& g) {
         g.SetSmoothingMode(platform::SmoothingMode::AntiAlias);
         g.SetWorldTransform(Turn(120, 90, 50));
         g.FillPath(veil, Chevron());
       }},
      {"fill clipped to an ellipse", [&](Graphics& g) {
         platform::Path clip;
         clip.AddEllipse(platform::RectF{60, 40, 80, 50});
         g.SetClipPath(clip, platform::CombineMode::Replace);
         g.FillRectangle(red, 0, 0, 150, 150);
       }},
      {"text from a point", [&](Graphics& g) {
         // The layout rectangle has no size and serves only as a starting point, so the damage
         // must come from the extent of the text itself.
         g.DrawString("000000001234宇宙キロ", LabelFont(), platform::RectF{2, 2, 0, 0}, nullptr, red);
       }},
      {"text centred and clipped", [&](Graphics& g) {
         g.DrawString("ミッションクリアです。\nGAMEOVER", LabelFont(), platform::RectF{20, 60, 120, 30}, &centred, red);
       }},
      {"rotated text", [&](Graphics& g) {
         g.SetWorldTransform(Turn(120, 90, 25));
         g.DrawString("宇宙キロ 42", LabelFont(), platform::RectF{80, 80, 0, 0}, nullptr, red);
       }},
      {"glyph text", [&](Graphics& g) {
         platform::GlyphText counter(LabelFont(), "0123456789宇宙キロ");
         counter.Draw(g, "000000098765宇宙キロ", platform::PointF{2, 100}, red);
       }},
      {"copied rectangles", [&](Graphics& g) {
         // The second and third rectangles hang over the left, bottom and right edges of the 240 x
         // 180 target, so only part of each is copied.
         g.CopyRects(scene, {Rect{10, 10, 30, 20}, Rect{-5, 150, 40, 60}, Rect{230, 0, 50, 50}});
       }},
      {"clear", [&](Graphics& g) { g.Clear(0xFF000000); }},
  };
  for (const Op& op : ops) {
    Bitmap bitmap = Bitmap::Create(Width, Height);
    Stripes(bitmap);
    Bitmap before = Bitmap::Create(Width, Height);
    {
      Graphics copy = Graphics::FromImage(before);
      // The stripes are opaque, so drawing them over an empty bitmap gives an exact copy to
      // compare with.
      copy.DrawImage(bitmap, 0, 0);
    }
    DamageList damage;
    {
      Graphics graphics = Graphics::FromImage(bitmap);
      // The context keeps the address of the list, so the list is declared outside the block and
      // outlives it. Recording starts after the stripes are drawn, leaving only the operation
      // under test in it.
      graphics.RecordDamage(&damage);
      op.draw(graphics);
    }
    int changed = 0, outside = 0;
    std::string first;
    for (int y = 0; y < Height; y++) {
      for (int x = 0; x < Width; x++) {
        if (bitmap.GetPixel(x, y) == before.GetPixel(x, y)) continue;
        changed++;
        if (Inside(damage.Rects(), x, y)) continue;
        // The count goes up for every stray pixel, but only the first one is kept for the message.
        if (outside++ == 0) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
    EXPECT_GT(changed, 0) << op.name << ": drew nothing, so the case shows nothing";
    EXPECT_EQ(outside, 0) << op.name << ": " << outside << " changed pixels outside the damage, first at " << first
                          << "; damage " << Describe(damage.Rects());
  }
}

// Recording must not give the whole target for a small sprite: the put would then be the whole frame.
TEST(Damage, ASpriteRecordsLittleMoreThanItsOwnPixels) {
  const Bitmap opaque = Sprite(true);
  Bitmap bitmap = Bitmap::Create(Width, Height);
  DamageList damage;
  Graphics graphics = Graphics::FromImage(bitmap);
  graphics.RecordDamage(&damage);
  graphics.DrawImage(opaque, 100, 60);
  graphics.FillEllipse(platform::SolidBrush(0xFFFFFFFF), 10.0f, 10.0f, 6.0f, 6.0f);
  // One rectangle per drawing call, in the order drawn, which is what lets the next line tell the
  // sprite from the dot.
  ASSERT_EQ(damage.Rects().size(), 2u) << Describe(damage.Rects());
  const Rect sprite = damage.Rects()[0], dot = damage.Rects()[1];
  // The 24 x 14 sprite sits on whole pixels and may record at most 4 more each way, that is 28 x
  // 18; the smooth dot may be 2 wider than its 6.
  EXPECT_LE(sprite.width, 24 + 4);
  EXPECT_LE(sprite.height, 14 + 4);
  EXPECT_LE(dot.width, 6 + 2);
  EXPECT_GE(sprite.x, 100 - 2);
  EXPECT_GE(dot.x, 10 - 1);
}

TEST(DamageList, CoalescedRectanglesCoverEveryAddedPixelWithoutOverlapOrGoingOutside) {
  // A fixed seed, and plain remainders rather than a library distribution, give the same
  // rectangles on each run, so a failure can be repeated.
  std::mt19937 random(21);
  for (int round = 0; round < 40; round++) {
    DamageList damage;
    const int count = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < count; i++) {
      // Positions run from -50 to 849 and -50 to 649 and sizes from 0 to 69, so the list also gets
      // empty rectangles and ones partly or wholly off the 800 x 600 bitmap.
      damage.Add(Rect{static_cast<int>(random() % 900) - 50, static_cast<int>(random() % 700) - 50,
                      static_cast<int>(random() % 70), static_cast<int>(random() % 70)});
    }
    const std::vector<Rect> put = damage.Coalesced(800, 600);
    // Counts for each pixel, row by row, how many of the put rectangles contain it.
    std::vector<int> cover(800 * 600, 0);
    for (const Rect& r : put) {
      // Must come before the counting: a rectangle that left the bitmap would index outside the
      // vector.
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 600) << Describe({r});
      for (int y = r.y; y < r.y + r.height; y++) {
        for (int x = r.x; x < r.x + r.width; x++) cover[y * 800 + x]++;
      }
    }
    for (const Rect& r : damage.Rects()) {
      for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, 600); y++) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, 800); x++) {
          // Exactly one: 0 means that a changed pixel would not reach the screen, 2 that
          // overlapping rectangles put it twice. The loops cut the added rectangle to the bitmap
          // first, as nothing beyond it can be put.
          ASSERT_EQ(cover[y * 800 + x], 1) << "pixel (" << x << "," << y << ") of " << Describe({r})
                                           << " put " << cover[y * 800 + x] << " times by " << Describe(put);
        }
      }
    }
    // Keeps the result to a few requests; covering the damage with a swarm of tiny pieces would
    // pass the checks above but fail here.
    EXPECT_LE(put.size(), damage.Rects().size() * 4) << Describe(put);
  }
}

TEST(DamageList, NeighboursMergeIntoOneRectangle) {
  struct Case {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> put;
  };
  // Results are aligned to tiles of 16 pixels. The tall one spans rows 5 to 44, which touch three
  // tiles, so it becomes 48 high. At the corner the tile starts at (784,592) and the bitmap's
  // height of 600 cuts it to 8 rows.
  const Case cases[] = {
      {"one small sprite", {{20, 20, 5, 5}}, {{16, 16, 16, 16}}},
      {"two in one tile", {{1, 1, 3, 3}, {10, 10, 3, 3}}, {{0, 0, 16, 16}}},
      {"a tall one across tiles", {{17, 5, 10, 40}}, {{16, 0, 16, 48}}},
      {"side by side tiles", {{0, 0, 16, 16}, {16, 0, 16, 16}}, {{0, 0, 32, 16}}},
      {"at the bottom right edge", {{795, 595, 20, 20}}, {{784, 592, 16, 8}}},
      {"far apart", {{0, 0, 4, 4}, {400, 300, 4, 4}}, {{0, 0, 16, 16}, {400, 288, 16, 16}}},
      {"nothing on the bitmap", {{-40, -40, 10, 10}}, {}},
  };
  for (const Case& c : cases) {
    DamageList damage;
    damage.Add(c.added);
    const std::vector<Rect> put = damage.Coalesced(800, 600);
    EXPECT_EQ(Describe(put), Describe(c.put)) << c.name;
  }
}

// The first frame and the one after a reset are whole; between, a frame puts where the last
// frame's sprite was and where its own is, and the scene is back under the old sprite.
TEST(SpriteFrame, PutsTheLastAndThisFramesSpritesAndIsWholeAfterAResetOrAnotherDrawing) {
  const Bitmap sprite = Sprite(true);
  Bitmap target = Bitmap::Create(Width, Height);
  platform::SpriteFrame frames;
  // One whole frame: Begin puts the scene back, the sprite is drawn on the same context, and End
  // returns what to put. What was drawn last time lives in frames, so the order of the calls below
  // matters.
  auto frame = [&](int x) {
    Graphics graphics = Graphics::FromImage(target);
    frames.Begin(graphics, Width, Height, [](Graphics& scene) { scene.Clear(0xFF336699); });
    graphics.DrawImage(sprite, x, 20);
    return frames.End(graphics);
  };
  EXPECT_EQ(Describe(frame(16)), "none") << "the first frame is put whole";
  // The old sprite covers columns 16 to 39 and rows 20 to 33. Its recorded rectangle reaches
  // slightly further, below column 16, so tile 0 is taken in and the result runs from 0 to 47. The
  // new one at 112 gives 96 to 143 in the same way.
  EXPECT_EQ(Describe(frame(112)), "(0,16 48x32) (96,16 48x32) ");
  // The pixel lay under the sprite at 16 and is clear of the one at 112.
  EXPECT_EQ(target.GetPixel(20, 25), 0xFF336699u) << "the scene is not back under the old sprite";
  frames.Reset();
  EXPECT_EQ(Describe(frame(112)), "none") << "the frame after a reset is put whole";
  EXPECT_NE(Describe(frame(112)), "none");
  {
    // This context does not belong to frames, so its rectangle is in none of their damage; a
    // partial frame would leave the white square standing.
    Graphics other = Graphics::FromImage(target);
    other.FillRectangle(platform::SolidBrush(0xFFFFFFFF), 200, 150, 4, 4);
  }
  EXPECT_EQ(Describe(frame(112)), "none") << "the frame after another drawing on the target is put whole";
  EXPECT_EQ(target.GetPixel(201, 151), 0xFF336699u) << "the other drawing was left in the picture";
}

// A scene of a picture with something drawn over a rectangle of it, restored from the picture and
// a kept copy of the rectangle alone where the picture is opaque (and kept whole otherwise), or from
// the picture with an image blended over it again: every frame is the whole redraw's picture, also
// where the sprites cross the rectangle's edges and each other, and a tick that does not draw at
// all leaves the next frame partial.
TEST(SpriteFrame, APictureWithARectangleDrawnOverItIsRestoredAsTheWholeRedrawDrawsIt) {
  const Rect over{50, 40, 90, 70};
  Bitmap overImage = Bitmap::Create(over.width, over.height);
  {
    Graphics image = Graphics::FromImage(overImage);
    // The image is translucent outside its ellipse. Blending it again without first restoring the
    // picture below would build up the colour and differ from the whole redraw.
    image.FillRectangle(platform::SolidBrush(0x80F04080), 0, 0, 90, 70);
    image.FillEllipse(platform::SolidBrush(0xFF30F0F0), 20.5f, 15.25f, 30.0f, 20.0f);
  }
  auto drawOver = [&overImage, &over](Graphics& graphics) { graphics.DrawImage(overImage, over.x, over.y); };
  struct Case {
    const char* name;
    bool opaque;
    bool blendedAgain;  // the image variant of Begin
  };
  for (const Case c : {Case{"opaque picture", true, false}, Case{"translucent picture", false, false},
                       Case{"opaque picture, image blended again", true, true},
                       Case{"translucent picture, image blended again", false, true}}) {
    SCOPED_TRACE(c.name);
    Bitmap base = c.opaque ? Bitmap::CreateForWindow(Width, Height) : Bitmap::Create(Width, Height);
    Stripes(base);
    if (!c.opaque) {
      Graphics veil = Graphics::FromImage(base);
      // Clear replaces the pixels instead of blending, so the stripes give way to one translucent
      // colour.
      veil.Clear(0x40103050);
    }
    ASSERT_EQ(base.IsOpaque(), c.opaque);
    const Bitmap sprite = Sprite(false);
    Bitmap target = Bitmap::Create(Width, Height);
    Bitmap whole = Bitmap::Create(Width, Height);
    platform::SpriteFrame frames;
    int partial = 0;
    for (int step = 0; step < 40; step++) {
      // The first sprite goes from (20,30) to (215,147) in the last step. It passes through the
      // rectangle, and its companion, 10 further right, ends partly beyond the right edge.
      const int x = 20 + 5 * step, y = 30 + 3 * step;
      if (step == 20) continue;
      std::vector<Rect> put;
      {
        Graphics graphics = Graphics::FromImage(target);
        if (c.blendedAgain) {
          frames.Begin(graphics, base, overImage, over.x, over.y);
        } else {
          frames.Begin(graphics, base, over, drawOver);
        }
        graphics.DrawImage(sprite, x, y);
        graphics.DrawImage(sprite, x + 10, y + 6);  // over the first: the rectangles overlap
        graphics.DrawImage(sprite, 200 - 4 * step, 60);
        // End needs the context that Begin was given, after the last sprite and before that
        // context closes.
        put = frames.End(graphics);
      }
      partial += !put.empty();
      if (step == 21) {
        EXPECT_FALSE(put.empty()) << "the frame after a tick without drawing was put whole";
      }
      {
        Graphics graphics = Graphics::FromImage(whole);
        // The reference is cleared first, because a translucent base would otherwise blend with
        // the previous step's picture.
        graphics.Clear(0);
        graphics.DrawImage(base, 0, 0);
        drawOver(graphics);
        graphics.DrawImage(sprite, x, y);
        graphics.DrawImage(sprite, x + 10, y + 6);
        graphics.DrawImage(sprite, 200 - 4 * step, 60);
      }
      for (int py = 0; py < Height; py++) {
        for (int px = 0; px < Width; px++) {
          // Compared without tolerance: restoring only parts must give the very same pixels as
          // drawing everything again.
          ASSERT_EQ(target.GetPixel(px, py), whole.GetPixel(px, py))
              << "step " << step << " at (" << px << "," << py << ")";
        }
      }
    }
    // Of 40 steps one is skipped, which leaves 39 frames, and all but the first must be partial.
    EXPECT_EQ(partial, 38) << "only the first frame is put whole";
  }
}

// A copy from a smaller image placed on the target takes only what the image covers.
TEST(Graphics, CopyRectsFromAPlacedImageCopiesOnlyWhereItLies) {
  Bitmap target = Bitmap::Create(Width, Height);
  Stripes(target);
  const Bitmap patch = Sprite(false);  // 24 x 14
  // Taken before the patch is copied, to show what must remain wherever the copy does not reach.
  const Bitmap before = [&] {
    Bitmap copy = Bitmap::Create(Width, Height);
    Graphics graphics = Graphics::FromImage(copy);
    graphics.CopyRects(target, {{0, 0, Width, Height}});
    return copy;
  }();
  {
    Graphics graphics = Graphics::FromImage(target);
    // The rectangles are in target coordinates and the image lies at (100,100) to (123,113). The
    // first gives only its top left 10 x 5 pixels. The second starts at column 112 and runs far
    // past the image, so it gives 12 x 14, and columns 110 and 111 stay as they were.
    EXPECT_EQ(graphics.CopyRects(patch, {{0, 0, 110, 105}, {112, 100, 50, 50}}, 100, 100), platform::Status::Ok);
  }
  for (int y = 0; y < Height; y++) {
    for (int x = 0; x < Width; x++) {
      const bool onPatch = x >= 100 && x < 124 && y >= 100 && y < 114;
      const bool inRects = (x < 110 && y < 105) || (x >= 112 && x < 162 && y >= 100 && y < 150);
      // The expected colour is the patch's own although the patch is translucent, because
      // CopyRects replaces pixels and does not blend them.
      const platform::Argb expected = onPatch && inRects ? patch.GetPixel(x - 100, y - 100) : before.GetPixel(x, y);
      ASSERT_EQ(target.GetPixel(x, y), expected) << "(" << x << "," << y << ")";
    }
  }
}

}  // namespace
