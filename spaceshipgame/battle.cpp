/*
 * Gathers the game's tables, pictures, sounds and random source into a BattleWorld, runs the
 * BattleFrame overload that works on such a world, then ends battleSprites and returns the
 * rectangles it gives.
 */
#include "spaceshipgame/battle.h"

namespace spaceship {

std::vector<platform::Rect> BattleFrame(SpaceshipGame& game, platform::Graphics& graphics) {
  const std::array<std::int32_t, SoundKinds>& index = game.res.soundIndex;
  BankSounds sounds{&game.res.sounds, {index[BomSound], index[FireSound], index[ClashSound], index[PowerSound]}};
  // Built afresh each frame; the last member is null while the game has no distance text.
  BattleWorld world{game.ship,
                    game.settings,
                    game.battle,
                    game.FrameCount,
                    Image(game, BackImage),
                    Image(game, BodyImage),
                    Image(game, WeaponsImage),
                    Image(game, EnemiesImage),
                    PlayOn(sounds),
                    DrawFrom(game.shieldRandom),
                    &game.res.battleSprites,
                    game.res.distanceText ? &*game.res.distanceText : nullptr};
  BattleFrame(world, graphics, *game.res.LabelFont, game.ScreenState);
  return game.res.battleSprites.End(graphics);
}

}  // namespace spaceship
