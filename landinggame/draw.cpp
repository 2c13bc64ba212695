/*
 * Turns a LanderGame into pixels, either as a whole frame through Draw or as changed areas through
 * DrawChanged. Both use the same pad and sprite helpers, so the two paths place things alike.
 * PictureOf reduces the game to the values those helpers depend on, and DrawChanged stores that in
 * the canvas for Shows to compare against on a later tick. A change to how the ship or jets are
 * placed must therefore be made in PictureOf too.
 */
#include "landinggame/view.h"

#include <cmath>

namespace landinggame {

namespace {

// The enum value indexes LanderSprites directly, so both must keep the same order.
void DrawSprite(platform::Graphics& graphics, const platform::Bitmap& shipImage, LanderSprite sprite, int x,
                int y) {
  const platform::Rect& source = LanderSprites[sprite];
  graphics.DrawImagePointRect(shipImage, x, y, source.x, source.y, source.width, source.height);
}

// The ship where the tick found it and this tick's jets.
void DrawLanderSprites(const LanderGame& game, const LanderView& view, platform::Graphics& graphics) {
  DrawLanderShip(graphics, view.ship, game.shipShown);
  DrawLanderJets(graphics, view.ship, game.jets);
}

}  // namespace

// Needs at least three images in LanderImage order. The view holds references into the vector,
// which must outlive it.
LanderView ViewOf(const std::vector<platform::Bitmap>& images) {
  return LanderView{images[BackImage], images[BaseImage], images[ShipImage]};
}

void DrawLanderPad(platform::Graphics& graphics, const platform::Bitmap& padImage, float padX) {
  const double left = static_cast<double>(padX) - static_cast<double>(PadOffset);
  graphics.DrawImage(padImage, static_cast<float>(left), PadTop);
}

void DrawLanderShip(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderBody& body) {
  // The cast drops the fraction before half the 32-pixel frame is taken off: a ship at x 160.0, y
  // 0.45 is drawn at (144, -16).
  DrawSprite(graphics, shipImage, ShipFrame, static_cast<int>(body.shipX) - 16, static_cast<int>(body.shipY) - 16);
}

void DrawLanderJets(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderJets& jets) {
  const int y = static_cast<int>(jets.stepY);
  // The frame touches the ship's right edge: at leftStepX 156 the ship would span 140 to 172 and
  // the jet starts at 172. The right jet needs -48, half a ship plus its own 32 pixels.
  if (jets.left) DrawSprite(graphics, shipImage, LeftMoveJetFrame, static_cast<int>(jets.leftStepX) + 16, y - 16);
  if (jets.right) DrawSprite(graphics, shipImage, RightMoveJetFrame, static_cast<int>(jets.rightStepX) - 48, y - 16);
  if (jets.down) DrawSprite(graphics, shipImage, DownJetFrame, static_cast<int>(jets.thrustX) - 16, y + 16);
}

void Draw(const LanderGame& game, const LanderView& view, platform::Graphics& graphics) {
  graphics.DrawImage(view.back, 0, 0);
  DrawLanderPad(graphics, view.base, game.padX);
  DrawLanderSprites(game, view, graphics);
}

LanderPicture PictureOf(const LanderGame& game) {
  LanderPicture picture;
  picture.padX = game.padX;
  picture.shipX = static_cast<int>(game.shipShown.shipX) - 16;
  picture.shipY = static_cast<int>(game.shipShown.shipY) - 16;
  const LanderJets& jets = game.jets;
  picture.jets.left = jets.left;
  picture.jets.right = jets.right;
  picture.jets.down = jets.down;
  // Only the whole pixels that a burning jet is drawn at.
  picture.jets.leftStepX = jets.left ? static_cast<float>(static_cast<int>(jets.leftStepX)) : 0.0f;
  // A jet that is out counts as 0, so a leftover coordinate cannot make two identical pictures
  // compare unequal.
  picture.jets.rightStepX = jets.right ? static_cast<float>(static_cast<int>(jets.rightStepX)) : 0.0f;
  picture.jets.thrustX = jets.down ? static_cast<float>(static_cast<int>(jets.thrustX)) : 0.0f;
  const bool any = jets.left || jets.right || jets.down;
  picture.jets.stepY = any ? static_cast<float>(static_cast<int>(jets.stepY)) : 0.0f;
  return picture;
}

// Before the first DrawChanged the optional is empty and equals no picture, so the first frame
// counts as changed.
bool Shows(const LanderCanvas& canvas, const LanderGame& game) { return canvas.shown == PictureOf(game); }

std::vector<platform::Rect> DrawChanged(const LanderGame& game, const LanderView& view, platform::Graphics& graphics,
                                        LanderCanvas& canvas) {
  const LanderPicture picture = PictureOf(game);
  const double padLeft = static_cast<double>(game.padX) - static_cast<double>(PadOffset);
  // Rounded outward to whole pixels with a margin: padX 160 puts the pad at 96 and the rectangle
  // at 95, ending two pixels past the pad's right edge.
  const platform::Rect pad{static_cast<int>(std::floor(padLeft)) - 1, static_cast<int>(PadTop) - 1,
                           view.base.GetWidth() + 3, view.base.GetHeight() + 3};
  canvas.sprites.Begin(graphics, view.back, pad,
                       [&](platform::Graphics& over) { DrawLanderPad(over, view.base, game.padX); });
  DrawLanderSprites(game, view, graphics);
  canvas.shown = picture;
  return canvas.sprites.End(graphics);
}

}  // namespace landinggame
