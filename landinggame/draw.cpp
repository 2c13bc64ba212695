/*
 * Paints one tick of the landing game without changing it. ViewOf gives the shell's pictures
 * names, and Draw lays down background, pad, ship and jets in that order, so later ones cover
 * earlier ones. Ship and jets are cut from one strip through DrawSprite.
 */
#include "landinggame/view.h"

namespace landinggame {

namespace {

void DrawSprite(platform::Graphics& graphics, const platform::Bitmap& shipImage, LanderSprite sprite, int x,
                int y) {
  const platform::Rect& source = LanderSprites[sprite];
  graphics.DrawImagePointRect(shipImage, x, y, source.x, source.y, source.width, source.height);
}

}  // namespace

LanderView ViewOf(const std::vector<platform::Bitmap>& images) {
  // The view holds references into images, so the vector must have three entries and stay
  // unchanged while the view is used.
  return LanderView{images[BackImage], images[BaseImage], images[ShipImage]};
}

void DrawLanderPad(platform::Graphics& graphics, const platform::Bitmap& padImage, float padX) {
  const double left = static_cast<double>(padX) - static_cast<double>(PadOffset);
  graphics.DrawImage(padImage, static_cast<float>(left), PadTop);
}

void DrawLanderShip(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderBody& body) {
  DrawSprite(graphics, shipImage, ShipFrame, static_cast<int>(body.shipX) - 16, static_cast<int>(body.shipY) - 16);
}

void DrawLanderJets(platform::Graphics& graphics, const platform::Bitmap& shipImage, const LanderJets& jets) {
  const int y = static_cast<int>(jets.stepY);
  // A jet sits beside the ship and overlaps it by one SideStep. From shipX 160 the ship covers 144
  // to 176; after a left step to 156 the jet starts at 172.
  if (jets.left) DrawSprite(graphics, shipImage, LeftMoveJetFrame, static_cast<int>(jets.leftStepX) + 16, y - 16);
  if (jets.right) DrawSprite(graphics, shipImage, RightMoveJetFrame, static_cast<int>(jets.rightStepX) - 48, y - 16);
  if (jets.down) DrawSprite(graphics, shipImage, DownJetFrame, static_cast<int>(jets.thrustX) - 16, y + 16);
}

void Draw(const LanderGame& game, const LanderView& view, platform::Graphics& graphics) {
  graphics.DrawImage(view.back, 0, 0);
  DrawLanderPad(graphics, view.base, game.padX);
  DrawLanderShip(graphics, view.ship, game.shipShown);
  DrawLanderJets(graphics, view.ship, game.jets);
}

}  // namespace landinggame
