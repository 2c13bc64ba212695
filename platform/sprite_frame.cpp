#include "platform/sprite_frame.h"

#include <utility>

namespace platform {

void SpriteFrame::Begin(Graphics& graphics, int width, int height, const std::function<void(Graphics&)>& drawScene) {
  if (scene_.GetStatus() != Status::Ok || width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    whole_ = true;
    scene_ = Bitmap::Create(width, height);
    Graphics scene = Graphics::FromImage(scene_);
    drawScene(scene);
  }
  // A context of the last frame's, then this one: no other drawing came between.
  const std::uint64_t drawings = graphics.TargetDrawings();
  if (drawings == 0 || drawings != drawings_ + 1) whole_ = true;
  drawings_ = drawings;
  graphics.RecordDamage(nullptr);
  if (whole_) last_.Clear();
  // The tiles of the last sprites, each copied once however many sprites overlap there; the rest
  // of a tile holds the scene already.
  graphics.CopyRects(scene_, whole_ ? std::vector<Rect>{Rect{0, 0, width, height}} : last_.Coalesced(width, height));
  sprites_.Clear();
  graphics.RecordDamage(&sprites_);
}

std::vector<Rect> SpriteFrame::End(Graphics& graphics) {
  graphics.RecordDamage(nullptr);
  std::vector<Rect> put;
  if (!whole_) {
    last_.Add(sprites_.Rects());
    put = last_.Coalesced(width_, height_);
  }
  whole_ = false;
  std::swap(last_, sprites_);
  return put;
}

void SpriteFrame::Reset() {
  whole_ = true;
  scene_ = Bitmap();
}

}  // namespace platform
