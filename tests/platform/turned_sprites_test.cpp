// Whole-pixel blends give the pixels of the paint they stand for; turned sprites are the filtered
// turn, kept, and the same pixels whether kept or turned afresh.

#include "platform/turned_sprites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/damage.h"
#include "platform/graphics.h"
#include "tests/pixels.h"

namespace {

using platform::Bitmap;
using platform::Graphics;
using platform::Rect;

constexpr int Width = 120, Height = 90;

// A strip of two premultiplied 24 x 20 sprites: clear, opaque and part-covered pixels mixed.
Bitmap Sprites() {
  std::mt19937 random(5);
  return pixels::Pattern(48, 20, [&](int, int) -> platform::Argb {
    const std::uint32_t kind = random() % 4;
    if (kind == 0) return 0;
    const std::uint32_t alpha = kind == 1 ? 255 : random() % 256;
    auto channel = [&] { return alpha == 0 ? 0 : random() % (alpha + 1); };
    return alpha << 24 | channel() << 16 | channel() << 8 | channel();
  });
}

Bitmap Scenery() {
  return pixels::Pattern(Width, Height, [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>((x * 7) % 256) << 16 | static_cast<std::uint32_t>((y * 5) % 256) << 8 |
           static_cast<std::uint32_t>((x + y) % 256);
  });
}

TEST(BlendImage, GivesThePixelsOfTheWholePixelPaintItStandsFor) {
  const Bitmap sprites = Sprites();
  const Bitmap opaque = pixels::Solid(24, 20, 0xFF336699);
  struct Case {
    const char* name;
    const Bitmap* image;
    Rect source;
    int x, y;
  };
  const Case cases[] = {
      {"inside", &sprites, {24, 0, 24, 20}, 30, 40},
      {"over the top-left corner", &sprites, {0, 0, 24, 20}, -7, -11},
      {"over the bottom-right corner", &sprites, {24, 0, 24, 20}, Width - 9, Height - 5},
      {"source partly off the image", &sprites, {36, -4, 24, 30}, 50, 20},
      {"opaque picture", &opaque, {0, 0, 24, 20}, 61, 33},
      {"wholly off the target", &sprites, {0, 0, 24, 20}, Width + 3, 10},
  };
  // Under a whole-pixel shift, a turn and a clip: the last two are the paint itself.
  const std::string settings[] = {"plain", "shifted", "turned", "clipped"};
  for (const std::string& setting : settings) {
    for (const Case& c : cases) {
      Bitmap painted = Scenery(), blended = Scenery();
      platform::DamageList damage;
      for (Bitmap* target : {&painted, &blended}) {
        Graphics graphics = Graphics::FromImage(*target);
        platform::Matrix matrix;
        if (setting == "shifted") matrix.Translate(3, -2);
        if (setting == "turned") matrix.Rotate(20);
        graphics.SetWorldTransform(matrix);
        if (setting == "clipped") {
          platform::Path clip;
          clip.AddEllipse(platform::RectF{20, 10, 70, 60});
          graphics.SetClipPath(clip, platform::CombineMode::Replace);
        }
        if (target == &painted) {
          graphics.DrawImagePointRect(*c.image, c.x, c.y, c.source.x, c.source.y, c.source.width, c.source.height);
        } else {
          graphics.RecordDamage(&damage);
          EXPECT_EQ(graphics.BlendImage(*c.image, c.source, c.x, c.y), platform::Status::Ok) << c.name;
        }
      }
      EXPECT_EQ(pixels::FirstDifference(painted, blended), "") << c.name << ", " << setting;
      // Every changed pixel is in the damage.
      const Bitmap before = Scenery();
      for (int y = 0; y < Height; y++) {
        for (int x = 0; x < Width; x++) {
          if (blended.GetPixel(x, y) == before.GetPixel(x, y)) continue;
          bool inside = false;
          for (const Rect& r : damage.Rects()) inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
          ASSERT_TRUE(inside) << c.name << ", " << setting << ": (" << x << "," << y << ") changed outside the damage";
        }
      }
    }
  }
}

// Where the source's top-left is the pivot, the turn lands on whole pixels as the filtered draw does:
// the kept picture differs from it only by the rounding of blending twice.
TEST(TurnedSprites, AreTheFilteredTurnWithinARoundingAndTheSameKeptOrNot) {
  const Bitmap sprites = Sprites();
  platform::TurnedSprites kept(4);
  for (float degrees : {0.0f, 30.0f, -60.0f, 90.0f, 180.0f, 137.25f, 30.0f, -60.0f}) {
    Bitmap filtered = Scenery(), fromStore = Scenery(), once = Scenery();
    const int x = 40, y = 30;
    const platform::PointF pivot{40, 30};
    {
      Graphics graphics = Graphics::FromImage(filtered);
      platform::Matrix turn;
      turn.Translate(pivot.x, pivot.y);
      turn.Rotate(degrees);
      turn.Translate(-pivot.x, -pivot.y);
      graphics.SetWorldTransform(turn);
      graphics.DrawImagePointRect(sprites, x, y, 24, 0, 24, 20);
    }
    {
      Graphics graphics = Graphics::FromImage(fromStore);
      ASSERT_EQ(kept.Draw(graphics, sprites, Rect{24, 0, 24, 20}, x, y, pivot, degrees), platform::Status::Ok);
    }
    {
      Graphics graphics = Graphics::FromImage(once);
      ASSERT_EQ(platform::TurnedSprites::DrawOnce(graphics, sprites, Rect{24, 0, 24, 20}, x, y, pivot, degrees),
                platform::Status::Ok);
    }
    EXPECT_EQ(pixels::FirstDifference(once, fromStore), "") << degrees << " degrees";
    int worst = 0;
    for (int py = 0; py < Height; py++) {
      for (int px = 0; px < Width; px++) {
        const platform::Argb a = filtered.GetPixel(px, py), b = fromStore.GetPixel(px, py);
        for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
      }
    }
    EXPECT_LE(worst, 1) << degrees << " degrees";
  }
  // Four turns at most, however many angles were drawn: each at most a 40 x 40 picture here.
  EXPECT_GT(kept.Bytes(), 0u);
  EXPECT_LE(kept.Bytes(), 4u * 40 * 40 * 4);
}

// A sprite that turns on every draw, as a part that follows its target does, keeps nothing but the
// one picture it is turned in; a turn drawn again soon after is kept.
TEST(TurnedSprites, KeepOnlyTurnsThatComeAgain) {
  const Bitmap sprites = Sprites();
  platform::TurnedSprites kept(8);
  Bitmap target = Scenery();
  Graphics graphics = Graphics::FromImage(target);
  for (int i = 0; i < 40; i++) {
    kept.Draw(graphics, sprites, Rect{0, 0, 24, 20}, 40, 30, platform::PointF{50, 40}, 1.5f * static_cast<float>(i));
  }
  const std::size_t scratch = kept.Bytes();
  EXPECT_LE(scratch, 40u * 40 * 4);
  kept.Draw(graphics, sprites, Rect{0, 0, 24, 20}, 40, 30, platform::PointF{50, 40}, 1.5f * 38);
  EXPECT_GT(kept.Bytes(), scratch) << "a turn drawn twice was not kept";
}

// A turn that lands between pixels is moved to the nearest: every draw of it shows the same pixels,
// shifted, wherever it is.
TEST(TurnedSprites, LandOnTheNearestWholePixel) {
  const Bitmap sprites = Sprites();
  platform::TurnedSprites kept;
  Bitmap near = Bitmap::Create(Width, Height), far = Bitmap::Create(Width, Height);
  {
    Graphics graphics = Graphics::FromImage(near);
    kept.Draw(graphics, sprites, Rect{0, 0, 24, 20}, 30, 30, platform::PointF{40.3f, 41.6f}, 45.0f);
  }
  {
    Graphics graphics = Graphics::FromImage(far);
    kept.Draw(graphics, sprites, Rect{0, 0, 24, 20}, 47, 38, platform::PointF{57.3f, 49.6f}, 45.0f);
  }
  int drawn = 0;
  for (int y = 0; y < Height - 8; y++) {
    for (int x = 0; x < Width - 17; x++) {
      ASSERT_EQ(pixels::Hex(near.GetPixel(x, y)), pixels::Hex(far.GetPixel(x + 17, y + 8))) << "(" << x << "," << y << ")";
      drawn += near.GetPixel(x, y) != 0;
    }
  }
  EXPECT_GT(drawn, 200);
}

}  // namespace

