#pragma once
// The sound bank: up to 20 sounds loaded at start-up, then played and rewound by index.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "platform/media.h"

constexpr int SoundBankCapacity = 20;

struct SoundSlot {
  std::unique_ptr<platform::MediaPlayer> player;  // the sound of one file, stopped at its start when loaded
};

struct SoundBank {
  SoundSlot slots[SoundBankCapacity];
  std::int32_t soundCount = 0;  // slots 0 .. soundCount - 1 are loaded, in load order
  // How a failed load tells the player; the system's message box unless a test puts another here.
  std::function<void(const std::string& text, const std::string& caption)> showError;
  std::shared_mutex guard;  // exclusive to fill or empty the table, shared to play
  std::mutex outputGuard;   // the first load opens the output
  std::shared_ptr<platform::MediaOutput> output;  // every sound plays through it; opened by the first load
};

// Starts the media layer before the first load; false when sound cannot work at all.
bool SoundBankStart();
// Loads a file ("media\\bom.wav"); its index, or -1 when the bank is full or the file cannot be played.
std::int32_t SoundBankLoad(SoundBank& bank, std::string_view path);
// Play and stop-rewind return at once; the output carries them out in order, each sound's own.
void SoundBankPlay(SoundBank& bank, std::int32_t index);
void SoundBankStopRewind(SoundBank& bank, std::int32_t index);
// Stops and frees every sound in load order, then ends the media layer.
void SoundBankRelease(SoundBank& bank);
