/*
 * Connects the game's rules and view to the shell's callbacks. Start-up loads the sounds, fonts
 * and title layer in steps, and a false result from one ends the program. In each frame
 * SeabedUpdate collects the sound requests in program.asked, and SeabedDraw paints and then plays
 * them. The return to the title happens between frames and plays its own requests at once.
 */
#include "seabedlanding/program.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace seabed {

namespace {

// In load order: the music, the crash, the landing.
constexpr const char* SoundFiles[] = {"media\\music01.mp3", "media\\bom.wav", "media\\laser.wav"};

// Settings for tests only; a normal run has neither variable.
void ReadTestSettings(SeabedProgram& program) {
  const char* pad = std::getenv("TK_LANDER_PAD");
  if (pad != nullptr && *pad != '\0') {
    // Text that does not begin with a number gives 0, which still counts as a fixed place; -1
    // leaves the choice random.
    program.game.fixedPadX = static_cast<std::int32_t>(std::strtol(pad, nullptr, 10));
  }
  const char* trace = std::getenv("TK_SOUND_TRACE");
  program.view.traceSounds = trace != nullptr && std::string(trace) == "1";
}

long long SoundPositionMs(SeabedView& view, std::int32_t slot) {
  // Keeps the trace from indexing outside the loaded sounds, for instance with slot -1 after a
  // failed load.
  if (slot < 0 || slot >= view.sounds.soundCount) return -1;
  return static_cast<long long>(view.sounds.slots[slot].player->GetPosition() / 10000);
}

void PlaySound(SeabedView& view, std::int32_t slot) {
  if (view.traceSounds) std::fprintf(stderr, "sound: play %d from %lld ms\n", slot, SoundPositionMs(view, slot));
  SoundBankPlay(view.sounds, slot);
}

void StopRewindSound(SeabedView& view, std::int32_t slot) {
  // Read before the stop, because the rewind loses the position; without tracing nobody needs it.
  const long long stoppedAt = view.traceSounds ? SoundPositionMs(view, slot) : 0;
  SoundBankStopRewind(view.sounds, slot);
  if (view.traceSounds) {
    std::fprintf(stderr, "sound: stop %d at %lld ms, rewound to %lld ms\n", slot, stoppedAt,
                 SoundPositionMs(view, slot));
  }
}

void PlayRequests(SeabedView& view, const Requests& requests) {
  for (int i = 0; i < requests.soundCount; i++) {
    const SoundRequest& sound = requests.sounds[i];
    switch (sound.action) {
      case SoundAction::Play:
        PlaySound(view, sound.slot);
        break;
      case SoundAction::StopRewind:
        StopRewindSound(view, sound.slot);
        break;
    }
  }
}

}  // namespace

void CreateFonts(SeabedView& view) {
  const platform::FontFamily family = platform::FontFamily::GenericSansSerif();
  view.LargeFont.emplace(family, 48.0f, platform::FontStyle::Bold);
  view.SmallFont.emplace(family, 16.0f, platform::FontStyle::Bold);
}

// The layer has the client's size, which DrawTitleScreen's fixed coordinates rely on.
bool CreateTitleLayer(SeabedView& view) {
  view.TitleLayer = platform::Bitmap::Create(ClientWidth, ClientHeight);
  return view.TitleLayer.GetStatus() == platform::Status::Ok;
}

namespace {

bool EarlySteps(SeabedProgram& program) {
  SeabedGame& game = program.game;
  ReadTestSettings(program);
  game.musicSlot = SoundBankLoad(program.view.sounds, SoundFiles[0]);
  game.bomSlot = SoundBankLoad(program.view.sounds, SoundFiles[1]);
  game.laserSlot = SoundBankLoad(program.view.sounds, SoundFiles[2]);
  // An empty bank gives slots 0, 1 and 2; any failed load (-1) brings the sum below 3.
  if (game.musicSlot + game.bomSlot + game.laserSlot < 3) return false;
  // Has to follow ReadTestSettings, since PickPad looks at fixedPadX.
  game.padX = PickPad(game);
  CreateFonts(program.view);
  return true;
}

bool LateSteps(SeabedProgram& program) {
  if (!CreateTitleLayer(program.view)) return false;
  ResetTitleZoom(program.game.effects);
  // Until this runs the table is all zero, and ApplyWave would move no row.
  BuildWaveTable(program.game.effects);
  return true;
}

}  // namespace

bool SeabedStart(SeabedProgram& program, shell::StartStep step, const std::vector<platform::Bitmap>&) {
  switch (step) {
    case shell::StartStep::Libraries:
      return sound::SoundBankStart();
    case shell::StartStep::Prefetch:
      SoundBankPrefetch(program.view.sounds, SoundFiles);
      return true;
    case shell::StartStep::Early:
      return EarlySteps(program);
    case shell::StartStep::Late:
      return LateSteps(program);
  }
  return true;
}

void SeabedStop(SeabedProgram& program, shell::StopStep step) {
  switch (step) {
    case shell::StopStep::AfterImages:
      // After this step nothing may be drawn: the text functions dereference both fonts without a
      // check.
      program.view.TitleLayer = platform::Bitmap();
      program.view.SmallFont.reset();
      program.view.LargeFont.reset();
      break;
    case shell::StopStep::Last:
      SoundBankRelease(program.view.sounds);
      break;
  }
}

shell::FrameRequests SeabedUpdate(SeabedProgram& program, const shell::FrameInput& input) {
  // Each update starts with an empty list, so requests left from an earlier tick cannot pile up
  // past the array's three places.
  program.asked = Requests{};
  Update(program.game, input.keys, program.asked);
  shell::FrameRequests asked;
  asked.returnWanted = program.asked.returnWanted;
  return asked;
}

std::vector<platform::Rect> SeabedDraw(SeabedProgram& program, const shell::FrameView& frame,
                                       platform::Graphics& graphics) {
  Draw(program.game, program.view, frame, graphics);
  PlayRequests(program.view, program.asked);
  // Cleared once played, so that a second draw without an update between does not repeat the
  // sounds.
  program.asked = Requests{};
  return {};
}

void ReturnToTitle(SeabedProgram& program) {
  // A list of its own leaves program.asked alone. It is played here directly, as no draw belongs
  // to this call.
  Requests requests;
  ReturnToTitle(program.game, requests);
  PlayRequests(program.view, requests);
}

}  // namespace seabed
