/*
 * Joins the rules to the view through the shell's hooks. The early steps load the sounds, choose
 * the pad and make the fonts; the late steps make the title layer and prepare the title's track
 * and the wave table. Each frame then carries a fresh Requests from Update, past Draw, to
 * PlayRequests, so the rules never touch the sound bank themselves.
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
    // Text without leading digits parses as 0, which fixes the pad at 0; a negative number leaves
    // the choice random.
    program.game.fixedPadX = static_cast<std::int32_t>(std::strtol(pad, nullptr, 10));
  }
  const char* trace = std::getenv("TK_SOUND_TRACE");
  program.view.traceSounds = trace != nullptr && std::string(trace) == "1";
}

long long SoundPositionMs(SeabedView& view, std::int32_t slot) {
  // Covers the -1 of a sound that was not loaded as well as slots past the bank's end, before the
  // array is indexed.
  if (slot < 0 || slot >= view.sounds.soundCount) return -1;
  // The player counts 10000 units to the millisecond: a position of 25000000 gives 2500.
  return static_cast<long long>(view.sounds.slots[slot].player->GetPosition() / 10000);
}

void PlaySound(SeabedView& view, std::int32_t slot) {
  if (view.traceSounds) std::fprintf(stderr, "sound: play %d from %lld ms\n", slot, SoundPositionMs(view, slot));
  SoundBankPlay(view.sounds, slot);
}

void StopRewindSound(SeabedView& view, std::int32_t slot) {
  // Read before the rewind, which would otherwise lose the place where the sound stopped.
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

bool CreateTitleLayer(SeabedView& view) {
  view.TitleLayer = platform::Bitmap::Create(ClientWidth, ClientHeight);
  return view.TitleLayer.GetStatus() == platform::Status::Ok;
}

bool StartSoundLibrary(SeabedProgram&) { return sound::SoundBankStart(); }

void PrefetchSounds(SeabedProgram& program) { SoundBankPrefetch(program.view.sounds, SoundFiles); }

bool SeabedEarlySteps(SeabedProgram& program, shell::GameShell& shell) {
  SeabedGame& game = program.game;
  // Must come before PickPad below, which looks at the fixedPadX set here.
  ReadTestSettings(program);
  game.musicSlot = SoundBankLoad(program.view.sounds, SoundFiles[0]);
  game.bomSlot = SoundBankLoad(program.view.sounds, SoundFiles[1]);
  game.laserSlot = SoundBankLoad(program.view.sounds, SoundFiles[2]);
  // An empty bank gives slots 0, 1 and 2; any failed load (-1) brings the sum below 3.
  if (game.musicSlot + game.bomSlot + game.laserSlot < 3) return false;
  game.padX = PickPad(game);
  shell.keyTable.Clear();
  CreateFonts(program.view);
  return true;
}

bool SeabedLateSteps(SeabedProgram& program, shell::GameShell&) {
  if (!CreateTitleLayer(program.view)) return false;
  // The title is the first screen, and its track is all zero until this call, so it has to be set
  // before the first frame.
  ResetTitleZoom(program.game.effects);
  BuildWaveTable(program.game.effects);
  return true;
}

void ReleaseAfterImages(SeabedProgram& program) {
  // Assigning an empty bitmap lets go of the old one. The three go in the reverse of the order
  // they were made.
  program.view.TitleLayer = platform::Bitmap();
  program.view.SmallFont.reset();
  program.view.LargeFont.reset();
}

void ReleaseLast(SeabedProgram& program) { SoundBankRelease(program.view.sounds); }

shell::FrameRequests SeabedFrame(SeabedProgram& program, const shell::FrameInput& input,
                                 platform::Graphics& graphics) {
  Requests requests;
  // Update also records in game.shown how things stood before it moved them, so Draw can show that
  // state although it runs afterwards.
  Update(program.game, input.keys, requests);
  Draw(program.game, program.view, input, graphics);
  PlayRequests(program.view, requests);
  shell::FrameRequests asked;
  asked.returnWanted = requests.returnWanted;
  return asked;
}

void ReturnToTitle(SeabedProgram& program) {
  Requests requests;
  // This is the overload in the rules, which takes the game and a Requests, so the call is not
  // recursive. No frame is drawn here, and the three stops are carried out at once.
  ReturnToTitle(program.game, requests);
  PlayRequests(program.view, requests);
}

}  // namespace seabed
