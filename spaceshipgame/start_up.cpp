// The game's own start-up steps, between the shell's, and what teardown releases.

#include <cstddef>
#include <random>
#include <string>

#include "platform/media_fault.h"
#include "platform/media_path.h"
#include "platform/message_box.h"
#include "platform/program_name.h"
#include "spaceshipgame/data_lines.h"
#include "spaceshipgame/game_data.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

namespace {

// In the order of SpaceshipSound, because LoadSounds stores the index of file i in soundIndex[i].
constexpr const char* SoundFiles[SoundKinds] = {"media\\music01.mp3", "media\\bom.wav",   "media\\laser.wav",
                                                "media\\fire.wav",    "media\\clash.wav", "media\\power.wav"};

// Before the window exists: the box waits until it is closed.
void ShowStartUpBox(const SpaceshipProgram& program, const char* text) {
  if (program.view.showBox) {
    program.view.showBox(text, GameTitle);
  } else {
    platform::ShowMessageBox(nullptr, text, GameTitle);
  }
}

// The line on stderr that goes with a data file's box.
void ReportDataFault(const DataFault& fault) {
  // The loader's own reason comes first, then what the platform finds wrong with the file itself,
  // then a general phrase, so the printed line is never without a reason. A line number of 0 means
  // that no line is to blame and adds no prefix.
  std::string reason = fault.reason.empty() ? platform::FileFault(fault.file, MaxDataFileBytes) : fault.reason;
  if (reason.empty()) reason = "cannot be read";
  if (fault.line > 0) reason = "line " + std::to_string(fault.line) + ": " + reason;
  platform::PrintError(fault.file, reason);
}

// The three data files, in the folder this program reads its media from.
DataFilePaths MediaDataFiles() {
  return DataFilePaths{platform::ResolveMediaPath(ShipPartFile), platform::ResolveMediaPath(EnemyPatternFile),
                       platform::ResolveMediaPath(EnemyMapFile)};
}

// The sounds come before the fonts, so a failed sound load ends the start-up with no font made.
bool EarlySteps(SpaceshipProgram& program) {
  program.game.shieldRandom.engine.seed(std::random_device{}());
  if (!LoadSounds(program)) return false;
  CreateFonts(program);
  return true;
}

}  // namespace

void CreateFonts(SpaceshipProgram& program) {
  const platform::FontFamily family = platform::FontFamily::GenericSansSerif();
  program.view.MessageFont.emplace(family, 36.0f, platform::FontStyle::Regular);
  program.view.LabelFont.emplace(family, 16.0f, platform::FontStyle::Bold);
  // Made from LabelFont, which therefore has to be set first.
  program.canvas.distanceText.emplace(*program.view.LabelFont, DistanceCharacters);
}

void BindImages(SpaceshipProgram& program, const std::vector<platform::Bitmap>& images) {
  for (std::size_t i = 0; i < program.view.images.size() && i < images.size(); ++i) {
    // The view keeps pointers into the caller's vector, so that vector must stay alive and unmoved
    // until SpaceshipStop clears them. If it holds fewer pictures than the view has places, the
    // remaining pointers are left as they were.
    program.view.images[i] = &images[i];
  }
}

bool LoadSounds(SpaceshipProgram& program) {
  std::int32_t sum = 0;
  for (int i = 0; i < SoundKinds; ++i) {
    program.view.soundIndex[i] = SoundBankLoad(program.view.sounds, SoundFiles[i]);
    // Six good loads give 0 + 1 + 2 + 3 + 4 + 5 = 15. If only the third fails, the sum is 0 + 1 -
    // 1 + 2 + 3 + 4 = 9.
    sum += program.view.soundIndex[i];
  }
  // A failed load gives -1 and moves the later slots down, so the sum falls below 0 + 1 + ... + 5.
  return sum >= SoundKinds * (SoundKinds - 1) / 2;
}

// The steps build on each other: the paths need the loaded ship areas, the launch button's outline
// needs the paths, and the settings load works on the same ship. rules.files must be set before
// the call. The first failure prints its reason, shows its box and skips the rest.
bool LoadGameData(SpaceshipProgram& program) {
  SpaceshipGame& rules = program.game;
  DataFault fault;
  if (LoadShipAreas(rules.ship, rules.files, &fault) != 0) {
    ReportDataFault(fault);
    ShowStartUpBox(program, ShipAreasFailureText);
    return false;
  }
  program.view.paths = BuildShipPaths(rules.ship);
  // The presses hit the drawn button, its curves cut into straight pieces once, here.
  rules.ship.LaunchButton = Flattened(program.view.paths.launchButton);
  if (LoadGameSettings(rules.settings, rules.ship, rules.battle, rules.files, &fault) != 0) {
    ReportDataFault(fault);
    ShowStartUpBox(program, SettingsFailureText);
    return false;
  }
  return true;
}

bool SpaceshipStart(SpaceshipProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>& images) {
  switch (step) {
    case shell::StartStep::Libraries:
      return sound::SoundBankStart();
    case shell::StartStep::Prefetch:
      // Reading ahead cannot fail the start-up here; a sound that does not load is found in the
      // Early step.
      SoundBankPrefetch(program.view.sounds, SoundFiles);
      return true;
    case shell::StartStep::Early:
      return EarlySteps(program);
    case shell::StartStep::Late:
      BindImages(program, images);
      // The paths have to be in place before LoadGameData, which reads through them.
      program.game.files = MediaDataFiles();
      return LoadGameData(program);
  }
  return true;
}

void SpaceshipStop(SpaceshipProgram& program, shell::StopStep step) {
  switch (step) {
    case shell::StopStep::AfterImages:
      program.view.images.fill(nullptr);
      // Released before LabelFont, the font it was made from; the image pointers above are cleared
      // because the shell's pictures are gone by this step.
      program.canvas.distanceText.reset();
      program.canvas.sprites = platform::SpriteFrame();
      program.canvas.turns.Forget();
      program.view.LabelFont.reset();
      program.view.MessageFont.reset();
      break;
    case shell::StopStep::Last:
      SoundBankRelease(program.view.sounds);
      break;
  }
}

}  // namespace spaceship
