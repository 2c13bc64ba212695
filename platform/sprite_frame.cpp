/*
 * Redraws sprites over a still scene by first copying back the pixels that the last frame's
 * sprites touched. Begin takes them from a kept scene, from a kept patch and the opaque base, or
 * from the base with an image blended again, then records the caller's drawing in sprites_. End
 * joins that list with last_ into the rectangles to put and swaps the two, so each Begin needs its
 * End. Once set, whole_ lasts until End and makes the frame copy and put everything.
 */
#include "platform/sprite_frame.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The parts of the tile outside the rectangle (up to four bands) and inside it.
void SplitAt(const Rect& tile, const Rect& rect, std::vector<Rect>& outside, std::vector<Rect>& inside) {
  const int left = std::max(tile.x, rect.x), top = std::max(tile.y, rect.y);
  const int right = std::min(tile.x + tile.width, rect.x + rect.width);
  const int bottom = std::min(tile.y + tile.height, rect.y + rect.height);
  if (left >= right || top >= bottom) {
    outside.push_back(tile);
    return;
  }
  const int tileRight = tile.x + tile.width, tileBottom = tile.y + tile.height;
  // Top and bottom bands take the tile's full width, left and right just the height between, so no
  // pixel is listed twice. Tile {0,0,10,10} about {4,4,3,3} gives {0,0,10,4}, {0,7,10,3},
  // {0,4,4,3} and {7,4,3,3}, with {4,4,3,3} inside: 40+30+12+9+9 = 100 pixels.
  if (tile.y < top) outside.push_back(Rect{tile.x, tile.y, tile.width, top - tile.y});
  if (bottom < tileBottom) outside.push_back(Rect{tile.x, bottom, tile.width, tileBottom - bottom});
  if (tile.x < left) outside.push_back(Rect{tile.x, top, left - tile.x, bottom - top});
  if (right < tileRight) outside.push_back(Rect{right, top, tileRight - right, bottom - top});
  inside.push_back(Rect{left, top, right - left, bottom - top});
}

long long AreaOf(const std::vector<Rect>& rects) {
  long long area = 0;
  for (const Rect& r : rects) area += static_cast<long long>(r.width) * r.height;
  return area;
}

}  // namespace

std::vector<Rect> SpriteFrame::Restored(int width, int height) const {
  // The tiles copy each pixel once however many sprites overlap there, the sprites' own rectangles
  // copy less where they lie apart: whichever moves fewer pixels.
  std::vector<Rect> tiles = last_.Coalesced(width, height);
  if (AreaOf(last_.Rects()) < AreaOf(tiles)) return last_.Rects();
  return tiles;
}

void SpriteFrame::Begin(Graphics& graphics, int width, int height, const std::function<void(Graphics&)>& drawScene) {
  if (overImage_) Reset();
  // Status and size are all that is compared, so a drawScene that would draw something else goes
  // unnoticed until Reset drops the bitmap.
  if (scene_.GetStatus() != Status::Ok || width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    whole_ = true;
    scene_ = Bitmap::Create(width, height);
    Graphics scene = Graphics::FromImage(scene_);
    drawScene(scene);
  }
  StartsWhole(graphics);
  // Recording stays off during the restore, or the copied tiles would count as this frame's
  // sprites and be copied again next time.
  graphics.RecordDamage(nullptr);
  // Where the last sprites were; the rest holds the scene already.
  graphics.CopyRects(scene_, whole_ ? std::vector<Rect>{Rect{0, 0, width, height}} : Restored(width, height));
  sprites_.Clear();
  graphics.RecordDamage(&sprites_);
}

void SpriteFrame::Begin(Graphics& graphics, const Bitmap& base, const Rect& over,
                        const std::function<void(Graphics&)>& drawOver) {
  const int width = base.GetWidth(), height = base.GetHeight();
  const int targetWidth = graphics.TargetWidth(), targetHeight = graphics.TargetHeight();
  auto drawScene = [&](Graphics& scene) {
    scene.DrawImage(base, 0, 0);
    if (drawOver) drawOver(scene);
  };
  if (!base.IsOpaque() || width != targetWidth || height != targetHeight) {
    // With a width in over_, scene_ may hold just a patch, which the Begin below would take for
    // the full scene, as width_ and height_ are the picture's.
    if (over_.width > 0) Reset();
    over_ = Rect{};
    overImage_ = nullptr;
    Begin(graphics, targetWidth, targetHeight, drawScene);
    return;
  }
  if (overImage_) Reset();
  overImage_ = nullptr;
  if (scene_.GetStatus() != Status::Ok || width != width_ || height != height_ || over.x != over_.x ||
      over.y != over_.y || over.width != over_.width || over.height != over_.height) {
    width_ = width;
    height_ = height;
    over_ = over;
    whole_ = true;
    scene_ = Bitmap::Create(std::max(over.width, 1), std::max(over.height, 1));
    Graphics patch = Graphics::FromImage(scene_);
    // drawScene works in scene coordinates, so the patch is shifted: with over at (100, 50), scene
    // point (120, 60) lands on patch pixel (20, 10).
    Matrix shift;
    shift.Translate(static_cast<float>(-over.x), static_cast<float>(-over.y));
    patch.SetWorldTransform(shift);
    drawScene(patch);
  }
  const bool whole = StartsWhole(graphics);
  graphics.RecordDamage(nullptr);
  const std::vector<Rect> tiles = whole ? std::vector<Rect>{Rect{0, 0, width, height}} : Restored(width, height);
  // Each tile from the picture around the rectangle and from the kept rectangle inside it.
  std::vector<Rect> outside;
  std::vector<Rect> inside;
  for (const Rect& tile : tiles) SplitAt(tile, over, outside, inside);
  graphics.CopyRects(base, outside);
  graphics.CopyRects(scene_, inside, over.x, over.y);
  sprites_.Clear();
  graphics.RecordDamage(&sprites_);
}

void SpriteFrame::Begin(Graphics& graphics, const Bitmap& base, const Bitmap& over, int x, int y) {
  const int width = base.GetWidth(), height = base.GetHeight();
  const Rect placed{x, y, over.GetWidth(), over.GetHeight()};
  if (!base.IsOpaque() || width != graphics.TargetWidth() || height != graphics.TargetHeight()) {
    Begin(graphics, base, placed, [&over, x, y](Graphics& scene) { scene.DrawImage(over, x, y); });
    return;
  }
  // The image is known by its address alone; new pixels in the same object need a Reset to show
  // everywhere.
  if (overImage_ != &over || over_.x != placed.x || over_.y != placed.y || over_.width != placed.width ||
      over_.height != placed.height || width != width_ || height != height_) {
    Reset();
    scene_ = Bitmap();
    overImage_ = &over;
    over_ = placed;
    width_ = width;
    height_ = height;
  }
  const bool whole = StartsWhole(graphics);
  graphics.RecordDamage(nullptr);
  const std::vector<Rect> tiles = whole ? std::vector<Rect>{Rect{0, 0, width, height}} : Restored(width, height);
  // Tile by tile, the copy before the blend: the sprites' own rectangles may overlap, and a pixel
  // blended twice would not be the scene's.
  for (const Rect& tile : tiles) {
    graphics.CopyRects(base, {tile});
    const int left = std::max(tile.x, placed.x), top = std::max(tile.y, placed.y);
    const int right = std::min(tile.x + tile.width, placed.x + placed.width);
    const int bottom = std::min(tile.y + tile.height, placed.y + placed.height);
    if (left < right && top < bottom) {
      // The overlap in the image's own pixels: for a 40x40 image at (100, 50) and tile
      // {110,60,20,20} it is {10,10,20,20}, blended at (110, 60).
      graphics.BlendImage(over, Rect{left - x, top - y, right - left, bottom - top}, left, top);
    }
  }
  sprites_.Clear();
  graphics.RecordDamage(&sprites_);
}

bool SpriteFrame::StartsWhole(const Graphics& graphics) {
  // A context of the last frame's, then this one: no other drawing came between.
  const std::uint64_t drawings = graphics.TargetDrawings();
  // With 7 noted last time, 8 now means no other drawing came between, 9 that one did. Hence one
  // call a frame: a second would find 8 again and start whole.
  if (drawings == 0 || drawings != drawings_ + 1) whole_ = true;
  drawings_ = drawings;
  if (whole_) last_.Clear();
  return whole_;
}

std::vector<Rect> SpriteFrame::End(Graphics& graphics) {
  graphics.RecordDamage(nullptr);
  std::vector<Rect> put;
  if (!whole_) {
    last_.Add(sprites_.Rects());
    put = last_.Coalesced(width_, height_);
  }
  whole_ = false;
  // last_ takes this frame's sprites alone; the joined list lands in sprites_, which the next
  // Begin clears before recording.
  std::swap(last_, sprites_);
  return put;
}

void SpriteFrame::Reset() {
  whole_ = true;
  scene_ = Bitmap();
  overImage_ = nullptr;
}

}  // namespace platform
