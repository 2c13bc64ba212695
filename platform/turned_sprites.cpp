#include "platform/turned_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/matrix.h"

namespace platform {

namespace {

Matrix TurnAbout(PointF pivot, float degrees) {
  Matrix turn;
  turn.Translate(pivot.x, pivot.y);
  turn.Rotate(degrees);
  turn.Translate(-pivot.x, -pivot.y);
  return turn;
}

// The bounds of the pixels that are not clear; an empty rectangle where all are.
Rect Inked(Bitmap& picture) {
  BitmapData data;
  const int width = picture.GetWidth(), height = picture.GetHeight();
  if (picture.LockBits(Rect{0, 0, width, height}, ImageLockMode::Read, PixelFormat::Argb32Premultiplied, &data) !=
      Status::Ok) {
    return Rect{};
  }
  int left = width, top = height, right = 0, bottom = 0;
  for (int y = 0; y < height; y++) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(data.scan0) +
                                                             static_cast<std::ptrdiff_t>(y) * data.stride);
    for (int x = 0; x < width; x++) {
      if (row[x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
  }
  picture.UnlockBits(&data);
  return left < right ? Rect{left, top, right - left, bottom - top} : Rect{};
}

}  // namespace

TurnedSprites::Turn TurnedSprites::Make(const Bitmap& image, const Rect& source, float degrees) {
  Turn turn;
  turn.image = &image;
  turn.source = source;
  turn.degrees = degrees;
  // The source's corners turned about its own top-left, and a filter's fringe around them.
  Matrix spin;
  spin.Rotate(degrees);
  float left = 0, top = 0, right = 0, bottom = 0;
  for (PointF corner : {PointF{0, 0}, PointF{static_cast<float>(source.width), 0},
                        PointF{0, static_cast<float>(source.height)},
                        PointF{static_cast<float>(source.width), static_cast<float>(source.height)}}) {
    const PointF p = spin.TransformPoint(corner);
    left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  constexpr int Fringe = 2;
  const int x0 = static_cast<int>(std::floor(left)) - Fringe, y0 = static_cast<int>(std::floor(top)) - Fringe;
  const int x1 = static_cast<int>(std::ceil(right)) + Fringe, y1 = static_cast<int>(std::ceil(bottom)) + Fringe;
  Bitmap whole = Bitmap::Create(x1 - x0, y1 - y0);
  if (whole.GetStatus() != Status::Ok) return turn;
  {
    Graphics graphics = Graphics::FromImage(whole);
    Matrix place;
    place.Translate(static_cast<float>(-x0), static_cast<float>(-y0));
    place.Rotate(degrees);
    graphics.SetWorldTransform(place);
    graphics.DrawImagePointRect(image, 0, 0, source.x, source.y, source.width, source.height);
  }
  const Rect inked = Inked(whole);
  if (inked.width <= 0) return turn;
  turn.picture = Bitmap::Create(inked.width, inked.height);
  if (turn.picture.GetStatus() != Status::Ok) return turn;
  {
    Graphics graphics = Graphics::FromImage(turn.picture);
    graphics.CopyRects(whole, {Rect{0, 0, inked.width, inked.height}}, -inked.x, -inked.y);
  }
  turn.offsetX = x0 + inked.x;
  turn.offsetY = y0 + inked.y;
  return turn;
}

Status TurnedSprites::Blend(Graphics& graphics, const Turn& turn, int x, int y, PointF pivot, float degrees) {
  if (turn.picture.GetStatus() != Status::Ok) return Status::Ok;  // nothing but clear pixels
  const PointF lands = TurnAbout(pivot, degrees).TransformPoint(PointF{static_cast<float>(x), static_cast<float>(y)});
  // So far off that no pixel of it could be on any target.
  constexpr float Far = 1e6f;
  if (!(std::fabs(lands.x) < Far && std::fabs(lands.y) < Far)) return Status::Ok;
  const int left = static_cast<int>(std::lround(lands.x)) + turn.offsetX;
  const int top = static_cast<int>(std::lround(lands.y)) + turn.offsetY;
  return graphics.BlendImage(turn.picture, Rect{0, 0, turn.picture.GetWidth(), turn.picture.GetHeight()}, left, top);
}

Status TurnedSprites::DrawOnce(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                               float degrees) {
  if (image.GetStatus() != Status::Ok || source.width <= 0 || source.height <= 0) return Status::InvalidParameter;
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y) || !std::isfinite(degrees)) return Status::InvalidParameter;
  float e[6];
  TurnAbout(pivot, degrees).GetElements(e);
  if (e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1) {
    return graphics.BlendImage(image, source, x + static_cast<int>(std::lround(e[4])), y + static_cast<int>(std::lround(e[5])));
  }
  return Blend(graphics, Make(image, source, degrees), x, y, pivot, degrees);
}

Status TurnedSprites::Draw(Graphics& graphics, const Bitmap& image, const Rect& source, int x, int y, PointF pivot,
                           float degrees) {
  float e[6];
  TurnAbout(pivot, degrees).GetElements(e);
  if (capacity_ == 0 || (e[0] == 1 && e[1] == 0 && e[2] == 0 && e[3] == 1) || image.GetStatus() != Status::Ok ||
      !std::isfinite(pivot.x) || !std::isfinite(pivot.y) || !std::isfinite(degrees)) {
    return DrawOnce(graphics, image, source, x, y, pivot, degrees);
  }
  uses_++;
  Turn* found = nullptr;
  for (Turn& turn : turns_) {
    if (turn.image == &image && turn.degrees == degrees && turn.source.x == source.x && turn.source.y == source.y &&
        turn.source.width == source.width && turn.source.height == source.height) {
      found = &turn;
      break;
    }
  }
  if (!found) {
    if (source.width <= 0 || source.height <= 0) return Status::InvalidParameter;
    if (turns_.size() < capacity_) {
      found = &turns_.emplace_back();
    } else {
      found = &*std::min_element(turns_.begin(), turns_.end(),
                                 [](const Turn& a, const Turn& b) { return a.lastUse < b.lastUse; });
    }
    *found = Make(image, source, degrees);
  }
  found->lastUse = uses_;
  return Blend(graphics, *found, x, y, pivot, degrees);
}

std::size_t TurnedSprites::Bytes() const {
  std::size_t bytes = 0;
  for (const Turn& turn : turns_) {
    if (turn.picture.GetStatus() == Status::Ok) {
      bytes += static_cast<std::size_t>(turn.picture.GetWidth()) * static_cast<std::size_t>(turn.picture.GetHeight()) * 4;
    }
  }
  return bytes;
}

}  // namespace platform
