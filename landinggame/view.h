#pragma once
// What draws the landing game: the shell's three pictures, the sprite table, and the drawing of the
// pad, the ship and its jets, which the undersea game reuses. Nothing here changes the game.

#include <optional>
#include <vector>

#include "landinggame/rules.h"
#include "platform/graphics.h"
#include "platform/sprite_frame.h"

namespace landinggame {

constexpr float PadOffset = 64.0f;  // the pad image lies this far left of padX
constexpr float PadTop = 430.0f;    // landingLineY + 10

// Frames of media\landership.png, a vertical strip of 32 x 32 pictures.
enum LanderSprite { ShipFrame = 0, DownJetFrame = 1, RightMoveJetFrame = 2, LeftMoveJetFrame = 3 };
constexpr platform::Rect LanderSprites[] = {
    {0, 0, 32, 32},   // the ship
    {0, 32, 32, 32},  // downward jet, while thrusting
    {0, 64, 32, 32},  // jet on the ship's left side, while moving right
    {0, 96, 32, 32},  // jet on the ship's right side, while moving left
};

// The shell's images, in load order.
enum LanderImage { BackImage = 0, BaseImage = 1, ShipImage = 2 };  // landerback, landerbase, landership

struct LanderView {
  const platform::Bitmap& back;  // drawn at its natural size at (0, 0)
  const platform::Bitmap& base;  // the pad
  const platform::Bitmap& ship;  // the LanderSprites strip
};

// The view over the shell's loaded images.
LanderView ViewOf(const std::vector<platform::Bitmap>& images);

void DrawLanderPad(platform::Graphics& graphics, const platform::Bitmap& padImage, float padX);
// The ship frame where the body is.
void DrawLanderShip(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderBody& body);
// The jets of one flight step, in the order of their steps.
void DrawLanderJets(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderJets& jets);

// The picture of one tick: background, pad, the ship where the tick found it, this tick's jets.
void Draw(const LanderGame& game, const LanderView& view, platform::Graphics& graphics);

// What decides a tick's picture: two ticks that agree here draw the same pixels.
struct LanderPicture {
  float padX = 0.0f;
  int shipX = 0, shipY = 0;  // the ship frame's top-left
  LanderJets jets;            // those drawn, at the whole pixels they are drawn at
  bool operator==(const LanderPicture&) const = default;
};
LanderPicture PictureOf(const LanderGame& game);

// What the draw keeps from one frame to the next, so that a frame draws and puts only what changed:
// the backdrop under the sprites and the picture the back buffer holds.
struct LanderCanvas {
  platform::SpriteFrame sprites;
  std::optional<LanderPicture> shown;
};
// Whether the canvas's last frame is the picture of the game as it is: nothing to draw.
bool Shows(const LanderCanvas& canvas, const LanderGame& game);
// The picture of Draw, drawn only where it differs from the canvas's last frame: the rectangles to
// put (empty: all of it).
std::vector<platform::Rect> DrawChanged(const LanderGame& game, const LanderView& view, platform::Graphics& graphics,
                                        LanderCanvas& canvas);

}  // namespace landinggame
