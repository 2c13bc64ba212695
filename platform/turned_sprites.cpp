/*
 * Draws turned pieces of an image by rendering the turn into a bitmap and blending its inked
 * pixels at whole-pixel positions. Draw looks up image, source and angle in turns_; on a miss
 * Render fills scratch_, and a key already in the seen_ ring earns a kept copy of the pixels.
 * Place works out the position from the pivot afterwards, so one kept turn serves other positions
 * and pivots too. Keys hold the image by address, so pixels changed in the same object go
 * unnoticed until Forget.
 */
#include "platform/turned_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/matrix.h"

namespace platform {

namespace {

// The last call acts first on a point: the pivot moves to the origin, the turn happens there, and
// the pivot moves back, so it stays fixed.
Matrix TurnAbout(PointF pivot, float degrees) {
  Matrix turn;
  turn.Translate(pivot.x, pivot.y);
  turn.Rotate(degrees);
  turn.Translate(-pivot.x, -pivot.y);
  return turn;
}

// Compares exactly, so an angle counts as unturned just when the matrix has no turn left in it;
// the shifts are written either way.
bool Unturned(PointF pivot, float degrees, float* shiftX, float* shiftY) {
  float e[6];
  TurnAbout(pivot, degrees).GetElements(e);
  *shiftX = e[4];
  *shiftY = e[5];
  return e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1;
}

bool Drawable(const Bitmap& image, const Rect& source, PointF pivot, float degrees) {
  return image.GetStatus() == Status::Ok && source.width > 0 && source.height > 0 && std::isfinite(pivot.x) &&
         std::isfinite(pivot.y) && std::isfinite(degrees);
}

// The bounds of the pixels that are not clear within the rectangle; empty where all are.
Rect Inked(Bitmap& picture, const Rect& within) {
  BitmapData data;
  if (picture.LockBits(within, ImageLockMode::Read, PixelFormat::Argb32Premultiplied, &data) != Status::Ok) {
    return Rect{};
  }
  // The bounds start inside out, so a rectangle without ink ends with left >= right. Right and
  // bottom are exclusive: a single inked pixel at x = 3 gives left 3, right 4, width 1.
  int left = within.width, top = within.height, right = 0, bottom = 0;
  for (int y = 0; y < within.height; y++) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(data.scan0) +
                                                             static_cast<std::ptrdiff_t>(y) * data.stride);
    for (int x = 0; x < within.width; x++) {
      // In premultiplied pixels a clear one has zero colour as well as zero alpha, so one compare
      // of the whole word is enough.
      if (row[x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  picture.UnlockBits(&data);
  return left < right ? Rect{within.x + left, within.y + top, right - left, bottom - top} : Rect{};
}

}  // namespace

// Angles are compared as given: 10 and 370 degrees are two keys, though they look the same.
bool TurnedSprites::Key::operator==(const Key& other) const {
  return image == other.image && degrees == other.degrees && source.x == other.source.x &&
         source.y == other.source.y && source.width == other.source.width && source.height == other.source.height;
}

TurnedSprites::Turned TurnedSprites::Render(Bitmap& picture, const Key& key) {
  // The source's corners turned about its own top-left, and a filter's fringe around them.
  Matrix spin;
  spin.Rotate(key.degrees);
  float left = 0, top = 0, right = 0, bottom = 0;
  const float width = static_cast<float>(key.source.width), height = static_cast<float>(key.source.height);
  for (PointF corner : {PointF{0, 0}, PointF{width, 0}, PointF{0, height}, PointF{width, height}}) {
    const PointF p = spin.TransformPoint(corner);
    left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  constexpr int Fringe = 2;
  // Rounded outwards, then widened: a 10x10 source at 45 degrees spans x from -7.07 to 7.07, so x0
  // = -8 - 2 = -10, x1 = 8 + 2 = 10 and 20 columns are needed.
  const int x0 = static_cast<int>(std::floor(left)) - Fringe, y0 = static_cast<int>(std::floor(top)) - Fringe;
  const int x1 = static_cast<int>(std::ceil(right)) + Fringe, y1 = static_cast<int>(std::ceil(bottom)) + Fringe;
  Turned turned;
  // The picture grows and does not shrink, so one bitmap can serve turns of many sizes: 40x10
  // asked for 20x30 becomes 40x30.
  if (picture.GetStatus() != Status::Ok || picture.GetWidth() < x1 - x0 || picture.GetHeight() < y1 - y0) {
    picture = Bitmap::Create(std::max(x1 - x0, picture.GetStatus() == Status::Ok ? picture.GetWidth() : 0),
                             std::max(y1 - y0, picture.GetStatus() == Status::Ok ? picture.GetHeight() : 0));
    if (picture.GetStatus() != Status::Ok) return turned;
  }
  {
    Graphics graphics = Graphics::FromImage(picture);
    // A reused picture still holds the turn before, which would otherwise show through and widen
    // the inked bounds.
    graphics.Clear(0);
    Matrix place;
    place.Translate(static_cast<float>(-x0), static_cast<float>(-y0));
    place.Rotate(key.degrees);
    graphics.SetWorldTransform(place);
    graphics.DrawImagePointRect(*key.image, 0, 0, key.source.x, key.source.y, key.source.width, key.source.height);
  }
  turned.inked = Inked(picture, Rect{0, 0, x1 - x0, y1 - y0});
  // The offset leads from where the source's corner lands to the first inked pixel: with x0 = -10
  // and ink from column 3, it is -7.
  turned.offsetX = x0 + turned.inked.x;
  turned.offsetY = y0 + turned.inked.y;
  return turned;
}

bool TurnedSprites::Place(const Turned& turned, int x, int y, PointF pivot, float degrees, int* left, int* top) {
  if (turned.inked.width <= 0) return false;  // nothing but clear pixels
  const PointF lands = TurnAbout(pivot, degrees).TransformPoint(PointF{static_cast<float>(x), static_cast<float>(y)});
  // So far off that no pixel of it could be on any target.
  constexpr float Far = 1e6f;
  // Written as a negated "less than" so that NaN is refused too; what passes fits an int once
  // rounded.
  if (!(std::fabs(lands.x) < Far && std::fabs(lands.y) < Far)) return false;
  *left = static_cast<int>(std::lround(lands.x)) + turned.offsetX;
  *top = static_cast<int>(std::lround(lands.y)) + turned.offsetY;
  return true;
}

Status TurnedSprites::Blend(Graphics& graphics, const Bitmap& picture, const Turned& turned, int x, int y,
                            PointF pivot, float degrees) {
  int left = 0, top = 0;
  if (!Place(turned, x, y, pivot, degrees, &left, &top)) return Status::Ok;
  return graphics.BlendImage(picture, turned.inked, left, top);
}

Status TurnedSprites::DrawOnce(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                               float degrees) {
  if (!Drawable(image, source, pivot, degrees)) return Status::InvalidParameter;
  float shiftX = 0, shiftY = 0;
  if (Unturned(pivot, degrees, &shiftX, &shiftY)) {
    return graphics.BlendImage(image, source, x + static_cast<int>(std::lround(shiftX)),
                               y + static_cast<int>(std::lround(shiftY)));
  }
  Bitmap picture;
  const Turned turned = Render(picture, Key{&image, source, degrees});
  return Blend(graphics, picture, turned, x, y, pivot, degrees);
}

Status TurnedSprites::Draw(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                           float degrees) {
  float shiftX = 0, shiftY = 0;
  // DrawOnce also reports the bad parameters, and an unturned piece needs no kept copy, as it is
  // blended straight from the image.
  if (capacity_ == 0 || !Drawable(image, source, pivot, degrees) || Unturned(pivot, degrees, &shiftX, &shiftY)) {
    return DrawOnce(graphics, image, source, x, y, pivot, degrees);
  }
  uses_++;
  const Key key{&image, source, degrees};
  auto found = std::find_if(turns_.begin(), turns_.end(), [&](const Turn& turn) { return turn.key == key; });
  if (found == turns_.end()) {
    const Turned turned = Render(scratch_, key);
    // A first sighting is noted over the ring's oldest entry and drawn from scratch_, so an angle
    // that passes once pushes no kept turn out. A key overwritten before it comes back counts as
    // new again.
    if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) {
      seen_[nextSeen_] = key;
      nextSeen_ = (nextSeen_ + 1) % seen_.size();
      return Blend(graphics, scratch_, turned, x, y, pivot, degrees);
    }
    // Drawn before: kept from now on, its inked pixels alone.
    Turn* kept = nullptr;
    if (turns_.size() < capacity_) {
      kept = &turns_.emplace_back();
    } else {
      kept = &*std::min_element(turns_.begin(), turns_.end(),
                                [](const Turn& a, const Turn& b) { return a.lastUse < b.lastUse; });
    }
    kept->key = key;
    kept->turned = turned;
    // The kept pixels start at the ink's corner, so the rectangle moves to (0, 0); the offsets
    // already include that corner and stay.
    kept->turned.inked = Rect{0, 0, turned.inked.width, turned.inked.height};
    kept->pixels.clear();
    BitmapData data;
    if (turned.inked.width > 0 &&
        scratch_.LockBits(turned.inked, ImageLockMode::Read, PixelFormat::Argb32Premultiplied, &data) == Status::Ok) {
      // Row by row, since the locked rows may lie further apart than the ink is wide.
      for (int row = 0; row < turned.inked.height; row++) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(data.scan0) +
                                                                  static_cast<std::ptrdiff_t>(row) * data.stride);
        kept->pixels.insert(kept->pixels.end(), from, from + turned.inked.width);
      }
      scratch_.UnlockBits(&data);
    } else {
      // An empty rectangle makes Place return false, so a turn without ink is remembered and not
      // rendered again.
      kept->turned.inked = Rect{};
    }
    // emplace_back may have moved the vector and left found invalid, so it is made anew from the
    // index of kept.
    found = turns_.begin() + (kept - turns_.data());
  }
  found->lastUse = uses_;
  int left = 0, top = 0;
  if (!Place(found->turned, x, y, pivot, degrees, &left, &top)) return Status::Ok;
  const Rect& inked = found->turned.inked;
  return graphics.BlendPixels(Graphics::PixelsView{found->pixels.data(), inked.width, inked.height, inked.width},
                              {Graphics::ImagePart{inked, left, top}});
}

// The seen keys go as well: they hold addresses, which a later image may be given.
void TurnedSprites::Forget() {
  turns_.clear();
  seen_.fill(Key{});
  scratch_ = Bitmap();
}

std::size_t TurnedSprites::Bytes() const {
  auto bytes = [](const Bitmap& picture) {
    return picture.GetStatus() == Status::Ok
               ? static_cast<std::size_t>(picture.GetWidth()) * static_cast<std::size_t>(picture.GetHeight()) * 4
               : 0;
  };
  std::size_t total = bytes(scratch_);
  for (const Turn& turn : turns_) total += turn.pixels.size() * sizeof(std::uint32_t);
  return total;
}

}  // namespace platform
