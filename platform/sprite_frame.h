#pragma once
// A picture that is a still scene with sprites drawn over it each frame. The scene is drawn once
// into a bitmap of its own; each frame restores it only where the last frame's sprites were, and
// names the rectangles that changed, so that only those are drawn and put.

#include <functional>
#include <vector>

#include "platform/damage.h"
#include "platform/graphics.h"

namespace platform {

class SpriteFrame {
 public:
  // Begins a frame on graphics, whose target is width x height: the whole scene on the first frame,
  // after Reset and where anything else has drawn on the target since the last frame, else the scene
  // where the last frame's sprites were. From here on the graphics records what the sprites change.
  void Begin(Graphics& graphics, int width, int height, const std::function<void(Graphics&)>& drawScene);
  // As Begin, for a scene that is a picture drawn at (0, 0) with what drawOver draws over it, all
  // of that within the rectangle over: where the picture is opaque and of the target's size, its
  // own pixels are copied back and only the rectangle is kept in a bitmap of its own.
  void Begin(Graphics& graphics, const Bitmap& base, const Rect& over, const std::function<void(Graphics&)>& drawOver);
  // As Begin, for a scene that is a picture drawn at (0, 0) with one image drawn over it at whole
  // pixels (x, y): where the picture is opaque and of the target's size, its own pixels are copied
  // back and the image blended over them again, so that nothing of the scene is kept.
  void Begin(Graphics& graphics, const Bitmap& base, const Bitmap& over, int x, int y);
  // After the frame's sprites: the rectangles to put, the last frame's sprites and this one's;
  // empty for the whole picture.
  std::vector<Rect> End(Graphics& graphics);
  // The next frame draws and puts everything: the target has shown something else meanwhile.
  void Reset();

 private:
  Bitmap scene_;  // all of it, or only the rectangle over_ on an opaque picture
  Rect over_{};
  const Bitmap* overImage_ = nullptr;  // blended again each frame in place of a kept scene
  DamageList sprites_;  // this frame's
  DamageList last_;     // the last frame's
  int width_ = 0;
  int height_ = 0;
  bool whole_ = true;  // this frame draws everything
  std::uint64_t drawings_ = 0;  // the target's Drawings in the last frame

  // What to copy back from the scene: the last frame's sprites, as few pixels as it takes.
  std::vector<Rect> Restored(int width, int height) const;
  // Whether this frame draws everything; notes its target's drawings.
  bool StartsWhole(const Graphics& graphics);
};

}  // namespace platform
