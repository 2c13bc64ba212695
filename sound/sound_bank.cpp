#include "sound/sound_bank.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/media_path.h"
#include "platform/message_box.h"

namespace {

const char* const LoadErrorText = "ファイル読み込みエラー";
const char* const LoadErrorCaption = "Do ZudovoReri Rediro";

void ShowLoadError(const SoundBank& bank) {
  if (bank.showError) {
    bank.showError(LoadErrorText, LoadErrorCaption);
  } else {
    platform::ShowMessageBox(nullptr, LoadErrorText, LoadErrorCaption);
  }
}

}  // namespace

bool SoundBankStart() { return platform::MediaStartup(); }

void SoundBankPrefetch(SoundBank& bank, std::span<const char* const> paths) {
  auto prefetch = std::make_unique<SoundPrefetch>();
  // The server's connection starts here, on the caller's thread (at start-up, the only one), and
  // keeps its own thread; the helper below only reads and decodes.
  {
    std::lock_guard<std::mutex> hold(bank.outputGuard);
    if (!bank.output) bank.output = platform::MediaOutput::Open();
  }
  std::vector<std::pair<std::string, std::promise<std::unique_ptr<platform::MediaSound>>>> files;
  for (const char* path : paths) {
    files.emplace_back(platform::ResolveMediaPath(path), std::promise<std::unique_ptr<platform::MediaSound>>());
    prefetch->pending.push_back({path, files.back().second.get_future()});
  }
  // One helper for all the files, in load order.
  prefetch->decoding = std::async(std::launch::async, [files = std::move(files)]() mutable {
    for (auto& [file, sound] : files) sound.set_value(platform::MediaSound::Open(file));
  });
  std::lock_guard<std::mutex> hold(bank.outputGuard);
  bank.prefetch = std::move(prefetch);
}

std::int32_t SoundBankLoad(SoundBank& bank, std::string_view path) {
  std::future<std::unique_ptr<platform::MediaSound>> prefetched;
  std::shared_ptr<platform::MediaOutput> output;
  {
    std::lock_guard<std::mutex> hold(bank.outputGuard);
    SoundPrefetch* prefetch = bank.prefetch.get();
    if (prefetch && !prefetch->pending.empty() && prefetch->pending.front().path == path) {
      prefetched = std::move(prefetch->pending.front().sound);
      prefetch->pending.pop_front();
    }
  }
  {
    std::shared_lock<std::shared_mutex> hold(bank.guard);
    if (bank.soundCount >= SoundBankCapacity) return -1;
  }
  {
    std::lock_guard<std::mutex> hold(bank.outputGuard);
    if (!bank.output) bank.output = platform::MediaOutput::Open();
    output = bank.output;
  }
  // Opening decodes a short sound whole, or a long one up to its first samples; sounds already
  // loaded stay playable meanwhile.
  std::unique_ptr<platform::MediaPlayer> player =
      prefetched.valid() ? platform::MediaPlayer::Open(output, prefetched.get())
                         : platform::MediaPlayer::Open(output, platform::ResolveMediaPath(path));
  if (!player) {
    ShowLoadError(bank);
    return -1;
  }
  std::unique_lock<std::shared_mutex> hold(bank.guard);
  if (bank.soundCount >= SoundBankCapacity) return -1;
  std::int32_t index = bank.soundCount;
  bank.slots[index].player = std::move(player);
  bank.soundCount = bank.soundCount + 1;
  return index;
}

void SoundBankPlay(SoundBank& bank, std::int32_t index) {
  std::shared_lock<std::shared_mutex> hold(bank.guard);
  if (index < 0 || index >= bank.soundCount) return;
  bank.slots[index].player->Run();
}

void SoundBankStopRewind(SoundBank& bank, std::int32_t index) {
  std::shared_lock<std::shared_mutex> hold(bank.guard);
  if (index < 0 || index >= bank.soundCount) return;
  platform::MediaPlayer& player = *bank.slots[index].player;
  player.Stop();
  player.SetPosition(0);
}

void SoundBankRelease(SoundBank& bank) {
  {
    std::unique_lock<std::shared_mutex> hold(bank.guard);
    for (std::int32_t i = 0; i < bank.soundCount; i++) {
      bank.slots[i].player->Stop();
      bank.slots[i].player.reset();
    }
    bank.soundCount = 0;
  }
  {
    // The output's thread ends here, once no sound holds it any more.
    std::lock_guard<std::mutex> hold(bank.outputGuard);
    bank.prefetch.reset();
    bank.output.reset();
  }
  platform::MediaShutdown();
}
