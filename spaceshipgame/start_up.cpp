// The game's own start-up steps, between the shell's, and what teardown releases.

#include <cstddef>
#include <random>
#include <string>

#include "platform/media_fault.h"
#include "platform/message_box.h"
#include "platform/program_name.h"
#include "spaceshipgame/data_lines.h"
#include "spaceshipgame/game_data.h"
#include "spaceshipgame/spaceship_game.h"

namespace spaceship {

namespace {

constexpr const char* SoundFiles[SoundKinds] = {"media\\music01.mp3", "media\\bom.wav",   "media\\laser.wav",
                                                "media\\fire.wav",    "media\\clash.wav", "media\\power.wav"};

// Before the window exists: the box waits until it is closed.
void ShowStartUpBox(const SpaceshipGame& game, const char* text) {
  if (game.view.showBox) {
    game.view.showBox(text, GameTitle);
  } else {
    platform::ShowMessageBox(nullptr, text, GameTitle);
  }
}

// The line on stderr that goes with a data file's box.
void ReportDataFault(const DataFault& fault) {
  std::string reason = fault.reason.empty() ? platform::FileFault(fault.file, MaxDataFileBytes) : fault.reason;
  if (reason.empty()) reason = "cannot be read";
  if (fault.line > 0) reason = "line " + std::to_string(fault.line) + ": " + reason;
  platform::PrintError(fault.file, reason);
}

}  // namespace

void CreateFonts(SpaceshipGame& game) {
  const platform::FontFamily family = platform::FontFamily::GenericSansSerif();
  game.view.MessageFont.emplace(family, 36.0f, platform::FontStyle::Regular);
  game.view.LabelFont.emplace(family, 16.0f, platform::FontStyle::Bold);
  game.canvas.distanceText.emplace(*game.view.LabelFont, DistanceCharacters);
}

void BindImages(SpaceshipGame& game, const shell::GameShell& shell) {
  for (std::size_t i = 0; i < game.view.images.size() && i < shell.images.size(); ++i) {
    game.view.images[i] = &shell.images[i];
  }
}

bool StartSoundLibrary(SpaceshipGame&) { return sound::SoundBankStart(); }

void PrefetchSounds(SpaceshipGame& game) { SoundBankPrefetch(game.view.sounds, SoundFiles); }

bool LoadSounds(SpaceshipGame& game) {
  std::int32_t sum = 0;
  for (int i = 0; i < SoundKinds; ++i) {
    game.view.soundIndex[i] = SoundBankLoad(game.view.sounds, SoundFiles[i]);
    sum += game.view.soundIndex[i];
  }
  // A failed load gives -1 and moves the later slots down, so the sum falls below 0 + 1 + ... + 5.
  return sum >= SoundKinds * (SoundKinds - 1) / 2;
}

bool SpaceshipEarlySteps(SpaceshipGame& game, shell::GameShell& shell) {
  shell.keyTable.Clear();
  game.rules.shieldRandom.engine.seed(std::random_device{}());
  if (!LoadSounds(game)) return false;
  CreateFonts(game);
  return true;
}

bool LoadGameData(SpaceshipGame& game) {
  SpaceshipRules& rules = game.rules;
  DataFault fault;
  if (LoadShipAreas(rules.ship, rules.files, &fault) != 0) {
    ReportDataFault(fault);
    ShowStartUpBox(game, ShipAreasFailureText);
    return false;
  }
  game.view.paths = BuildShipPaths(rules.ship);
  if (LoadGameSettings(rules.settings, rules.ship, rules.battle, rules.files, &fault) != 0) {
    ReportDataFault(fault);
    ShowStartUpBox(game, SettingsFailureText);
    return false;
  }
  return true;
}

bool SpaceshipLateSteps(SpaceshipGame& game, shell::GameShell& shell) {
  BindImages(game, shell);
  return LoadGameData(game);
}

void ReleaseAfterImages(SpaceshipGame& game) {
  game.view.images.fill(nullptr);
  game.canvas.distanceText.reset();
  game.canvas.sprites = platform::SpriteFrame();
  game.view.LabelFont.reset();
  game.view.MessageFont.reset();
}

void ReleaseLast(SpaceshipGame& game) { SoundBankRelease(game.view.sounds); }

}  // namespace spaceship
