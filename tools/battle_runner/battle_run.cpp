/*
 * Plays one battle from a setup to its end and turns the result into text. RunBattle loads the
 * pictures, the ship areas and the settings, places the parts, launches, and then repeats update,
 * sound count, optional drawing and callback until an end screen or the frame limit. Each step
 * needs the ones before it, and a failure returns at once with only the error filled in. ParsePart
 * makes the placed parts from text, and FormatReport reads the finished result.
 */
#include "tools/battle_runner/battle_run.h"

#include <optional>
#include <sstream>

#include "platform/bitmap.h"
#include "platform/graphics.h"

namespace battle_runner {

namespace {

// Indexed by the same number as the sound counts in FormatReport, so the order here has to follow
// that of the battle's sounds.
const char* const SoundNames[spaceship::BattleSoundCount] = {"bom.wav", "fire.wav", "clash.wav", "power.wav"};

// Accepts exact names or digits only; kind is left alone when the text matches none.
bool ParseKind(std::string_view text, std::int32_t& kind) {
  if (text == "gun" || text == "0") kind = spaceship::Gun;
  else if (text == "shield" || text == "1") kind = spaceship::Shield;
  else if (text == "missile" || text == "2") kind = spaceship::Missile;
  else return false;
  return true;
}

// Returns an empty string on success, else the message for the first part that does not fit; parts
// before it are already placed by then. The area number is used as an index without a check, so
// callers must keep it within 0 to AreaCount - 1, as ParsePart does.
std::string PlaceParts(spaceship::ShipData& ship, const std::vector<PlacedPart>& parts) {
  for (const PlacedPart& part : parts) {
    spaceship::ShipArea& area = ship.ShipAreas[part.area];
    float x = part.x, y = part.y;
    if (part.atCentre) {
      const spaceship::Box& bounds = area.areaBounds;
      // The centre is cut to a whole pixel: bounds starting at 10 with width 25 give 22.5, which
      // becomes 22. The centre of the bounds can still lie outside an irregular outline, so the
      // check below covers it too.
      x = static_cast<float>(static_cast<int>(bounds.x + bounds.width * 0.5f));
      y = static_cast<float>(static_cast<int>(bounds.y + bounds.height * 0.5f));
    }
    // As in the shipyard, a part is dropped at a whole pixel inside its area's outline.
    if (!spaceship::Contains(area.areaRegion, static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)))) {
      std::ostringstream error;
      error << "the anchor (" << static_cast<int>(x) << ", " << static_cast<int>(y) << ") is outside area "
            << part.area;
      return error.str();
    }
    spaceship::PlacePart(area, part.kind, x, y);
  }
  return {};
}

}  // namespace

// Loads all four before testing any; error is written only when one of them fails, and the message
// names the folder, not the picture.
std::optional<Pictures> LoadPictures(const std::string& folder, std::string& error) {
  Pictures pictures{platform::Bitmap::FromFile(folder + "/sshipback.png"),
                    platform::Bitmap::FromFile(folder + "/sshipbody.png"),
                    platform::Bitmap::FromFile(folder + "/weapons.png"),
                    platform::Bitmap::FromFile(folder + "/enemies.png")};
  for (const platform::Bitmap* picture : {&pictures.background, &pictures.shipBody, &pictures.weapons, &pictures.enemies}) {
    if (picture->GetStatus() != platform::Status::Ok) {
      error = "a picture in " + folder + " cannot be read";
      return std::nullopt;
    }
  }
  return pictures;
}

// "3=missile@120,80" gives area 3, a missile and the point (120, 80); "3=missile" keeps atCentre
// true. Everything is gathered in a local record, so the caller's part is unchanged when false is
// returned.
bool ParsePart(std::string_view text, PlacedPart& part) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  PlacedPart parsed;
  // ParseWhole takes "-1" as a valid number, so the range has to be tested separately before the
  // area is used as an index.
  if (!ParseWhole(text.substr(0, equals), parsed.area) || parsed.area < 0 || parsed.area >= spaceship::AreaCount) {
    return false;
  }
  std::string_view rest = text.substr(equals + 1);
  const std::size_t at = rest.find('@');
  // Without an '@', at is npos and substr takes the whole rest as the kind.
  if (!ParseKind(rest.substr(0, at), parsed.kind)) return false;
  if (at != std::string_view::npos) {
    const std::string_view point = rest.substr(at + 1);
    const std::size_t comma = point.find(',');
    int x = 0, y = 0;
    // The split is at the first comma. For "1,2,3" the second piece is "2,3", which ParseWhole
    // refuses because text is left over.
    if (comma == std::string_view::npos || !ParseWhole(point.substr(0, comma), x) ||
        !ParseWhole(point.substr(comma + 1), y)) {
      return false;
    }
    // Client points, as the shipyard takes them from a mouse message.
    if (x < 0 || x > 0xFFFF || y < 0 || y > 0xFFFF) return false;
    parsed.atCentre = false;
    parsed.x = static_cast<float>(x);
    parsed.y = static_cast<float>(y);
  }
  part = parsed;
  return true;
}

RunResult RunBattle(const RunSetup& setup) {
  RunResult result;
  // The loader writes straight into result.error, so a failed load can return the result as it is.
  std::optional<Pictures> pictures = LoadPictures(setup.mediaFolder, result.error);
  if (!pictures) return result;
  return RunBattle(setup, *pictures);
}

RunResult RunBattle(const RunSetup& setup, const Pictures& pictures) {
  RunResult result;

  // The game's own rules record, loaded and launched as the game does it.
  spaceship::SpaceshipGame rules;
  rules.files = spaceship::DataFilesIn(setup.dataFolder.empty() ? setup.mediaFolder : setup.dataFolder);
  const spaceship::DataFilePaths& files = rules.files;
  // The areas come first because the settings loader is handed the ship as well.
  if (spaceship::LoadShipAreas(rules.ship, files) != 0) {
    result.error = "the ship areas cannot be read from " + files.shipParts;
    return result;
  }
  if (spaceship::LoadGameSettings(rules.settings, rules.ship, rules.battle, files) != 0) {
    result.error = "the enemy patterns or map cannot be read from " + files.enemyPatterns + " and " + files.enemyMap;
    return result;
  }
  result.error = PlaceParts(rules.ship, setup.parts);
  if (!result.error.empty()) return result;
  // Seed and frame count are set before StartBattle, so the launch already sees them.
  rules.shieldRandom.engine.seed(setup.seed);
  rules.FrameCount = setup.frameCountAtLaunch;
  if (!spaceship::StartBattle(rules)) {
    result.error = "the battle cannot start";
    return result;
  }

  // The battle's rules need no pictures; the frames are drawn only when they are to be seen.
  const bool drawn = setup.fullFrames || !setup.snapshots.empty();
  // An empty bitmap is enough when nothing is drawn: snapshots make drawn true, so SaveAsPng below
  // meets only a real buffer.
  platform::Bitmap backBuffer = drawn ? platform::Bitmap::Create(spaceship::ClientWidth, spaceship::ClientHeight)
                                      : platform::Bitmap();
  const platform::Font labelFont(platform::FontFamily::GenericSansSerif(), 16.0f, platform::FontStyle::Bold);
  const spaceship::ShipPaths paths = spaceship::BuildShipPaths(rules.ship);
  const spaceship::BattleView view{pictures.background, pictures.shipBody, pictures.weapons, pictures.enemies,
                                   labelFont,           paths.areas};
  // A maxFrames of 0 or less plays no frame at all.
  while (!spaceship::IsEndScreen(rules.ScreenState) && result.frames < setup.maxFrames) {
    spaceship::SpaceshipUpdate(rules);
    result.sounds.Add(rules.battle.marks);
    if (drawn) {
      platform::Graphics graphics = platform::Graphics::FromImage(backBuffer);
      spaceship::BattleDraw(rules.ship, rules.battle, view, graphics);
    }
    // Counted before the snapshots are compared, so battle frames are numbered from 1. A snapshot
    // asked for frame 0, or for one after the battle's end, is not written.
    result.frames = result.frames + 1;
    if (setup.onFrame) setup.onFrame(rules);
    for (const auto& [frame, path] : setup.snapshots) {
      if (frame == result.frames) backBuffer.SaveAsPng(path);
    }
  }
  result.screen = rules.ScreenState;
  for (int a = 0; a < spaceship::AreaCount; ++a) result.hitPoints[a] = rules.ship.ShipAreas[a].hitPoints;
  result.tally = rules.battle.tally;
  return result;
}

std::string FormatReport(const RunResult& result) {
  // A stream rather than chains of string +, which GCC 12 at -O3 warns about falsely.
  std::ostringstream report;
  // After an error the other fields are mostly defaults, so the message is the whole report.
  if (!result.error.empty()) {
    report << "error: " << result.error << "\n";
    return report.str();
  }
  // A run stopped by maxFrames is on neither end screen and so reads as unfinished.
  const char* outcome = result.screen == spaceship::MissionClear ? "mission clear"
                        : result.screen == spaceship::GameOver   ? "game over"
                                                                 : "unfinished";
  report << "outcome: " << outcome << "\n";
  report << "frames: " << result.frames << "\n";
  report << "hit points:";
  for (std::int32_t hitPoints : result.hitPoints) report << " " << hitPoints;
  report << "\n";
  const spaceship::BattleTally& tally = result.tally;
  report << "enemies: " << tally.enemiesAppeared << " appeared, " << tally.enemiesDestroyed << " destroyed, "
         << tally.enemiesBurst << " burst\n";
  report << "shots fired: " << tally.shipShots << " by the ship, " << tally.enemyShots << " by enemies, "
         << tally.missilesLaunched << " missiles\n";
  report << "sounds:";
  for (int s = 0; s < spaceship::BattleSoundCount; ++s) {
    report << (s == 0 ? " " : ", ") << SoundNames[s] << " " << result.sounds.requests[s];
  }
  report << "\n";
  return report.str();
}

}  // namespace battle_runner
