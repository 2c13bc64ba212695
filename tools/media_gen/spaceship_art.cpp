// The spaceship game's set: deep space, the frigate and its areas, the weapon parts, the enemies, the waves.
#include <string>

#include "tools/media_gen/art_sets.h"
#include "tools/media_gen/spaceship_art.h"

namespace media_gen {

bool WriteSpaceshipArt(const std::string& mediaDir) {
  bool ok = WriteBackdrop(mediaDir + "/sshipback.png");
  ok = WriteShipBody(mediaDir + "/sshipbody.png") && ok;
  ok = WriteWeapons(mediaDir + "/weapons.png") && ok;
  ok = WriteEnemies(mediaDir + "/enemies.png") && ok;
  ok = WriteShipAreas(mediaDir + "/starshippart.txt") && ok;
  ok = WriteEnemyWaves(mediaDir + "/enemypattern.txt", mediaDir + "/enemymap.txt") && ok;
  return ok;
}

}  // namespace media_gen
