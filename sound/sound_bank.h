#pragma once
// The sound bank: up to 20 sounds loaded at start-up, then played and rewound by index. The window
// thread alone calls it; only its prefetch helper reads and decodes files beside it.

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/media.h"

namespace sound {

constexpr int SoundBankCapacity = 20;

struct SoundSlot {
  std::unique_ptr<platform::MediaPlayer> player;  // the sound of one file, stopped at its start when loaded
};

// Files whose reading and decoding already runs on a helper thread, in the order they will be
// loaded; a load of the next of them only waits for what is not done yet.
struct SoundPrefetch {
  struct Pending {
    std::string path;  // as the load will name it
    std::future<std::unique_ptr<platform::MediaSound>> sound;
  };
  std::deque<Pending> pending;  // not loaded yet, in load order
  std::future<void> decoding;   // the helper that fulfils pending; last, so that it is waited for first
};

struct SoundBank {
  SoundSlot slots[SoundBankCapacity];
  std::int32_t soundCount = 0;  // slots 0 .. soundCount - 1 are loaded, in load order
  // How a failed load tells the player; the system's message box unless a test puts another here.
  std::function<void(const std::string& text, const std::string& caption)> showError;
  std::shared_ptr<platform::MediaOutput> output;  // every sound plays through it; opened by the prefetch or the first load
  // Declared last, so that its helpers are waited for before anything else of the bank goes.
  std::unique_ptr<SoundPrefetch> prefetch;
};

// Starts reading and decoding the files on a helper thread, so that it overlaps the rest of
// start-up; nothing is shown, and the loads of the same files that follow, in this order, show
// their boxes and take their indices as if they had done all the work. The helper only reads
// files: the media layer has been started (SoundBankStart) and the output is opened by the loads.
void SoundBankPrefetch(SoundBank& bank, std::span<const char* const> paths);

// Starts the media layer on the main thread before any helper and the first load; false when
// sound cannot work at all.
bool SoundBankStart();
// Loads a file ("media\\bom.wav"); its index, or -1 when the bank is full or the file cannot be played.
std::int32_t SoundBankLoad(SoundBank& bank, std::string_view path);
// Play and stop-rewind return at once; the output carries them out in order, each sound's own.
void SoundBankPlay(SoundBank& bank, std::int32_t index);
void SoundBankStopRewind(SoundBank& bank, std::int32_t index);
// Stops and frees every sound in load order, then ends the media layer.
void SoundBankRelease(SoundBank& bank);

}  // namespace sound
