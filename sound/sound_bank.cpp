#include "sound/sound_bank.h"

#include <utility>
#include <vector>

#include "platform/media_fault.h"
#include "platform/media_path.h"
#include "platform/message_box.h"
#include "platform/program_name.h"

namespace sound {

namespace {

const char* const LoadErrorText = "ファイル読み込みエラー";
const char* const LoadErrorCaption = "Do ZudovoReri Rediro";

void ShowLoadError(const SoundBank& bank, std::string_view path) {
  const std::string file = platform::ResolveMediaPath(path);
  platform::PrintError(file, platform::SoundFault(file));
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
  if (!bank.output) bank.output = platform::MediaOutput::Open();
  std::vector<std::pair<std::string, std::promise<std::unique_ptr<platform::MediaSound>>>> files;
  for (const char* path : paths) {
    files.emplace_back(platform::ResolveMediaPath(path), std::promise<std::unique_ptr<platform::MediaSound>>());
    prefetch->pending.push_back({path, files.back().second.get_future()});
  }
  // One helper for all the files, in load order.
  prefetch->decoding = std::async(std::launch::async, [files = std::move(files)]() mutable {
    for (auto& [file, sound] : files) sound.set_value(platform::MediaSound::Open(file));
  });
  bank.prefetch = std::move(prefetch);
}

std::int32_t SoundBankLoad(SoundBank& bank, std::string_view path) {
  std::future<std::unique_ptr<platform::MediaSound>> prefetched;
  SoundPrefetch* prefetch = bank.prefetch.get();
  if (prefetch && !prefetch->pending.empty() && prefetch->pending.front().path == path) {
    prefetched = std::move(prefetch->pending.front().sound);
    prefetch->pending.pop_front();
  }
  if (bank.soundCount >= SoundBankCapacity) return -1;
  if (!bank.output) bank.output = platform::MediaOutput::Open();
  // Opening decodes a short sound whole, or a long one up to its first samples.
  std::unique_ptr<platform::MediaPlayer> player =
      prefetched.valid() ? platform::MediaPlayer::Open(bank.output, prefetched.get())
                         : platform::MediaPlayer::Open(bank.output, platform::ResolveMediaPath(path));
  if (!player) {
    ShowLoadError(bank, path);
    return -1;
  }
  std::int32_t index = bank.soundCount;
  bank.slots[index].player = std::move(player);
  bank.soundCount = bank.soundCount + 1;
  return index;
}

void SoundBankPlay(SoundBank& bank, std::int32_t index) {
  if (index < 0 || index >= bank.soundCount) return;
  bank.slots[index].player->Run();
}

void SoundBankStopRewind(SoundBank& bank, std::int32_t index) {
  if (index < 0 || index >= bank.soundCount) return;
  platform::MediaPlayer& player = *bank.slots[index].player;
  player.Stop();
  player.SetPosition(0);
}

void SoundBankRelease(SoundBank& bank) {
  for (std::int32_t i = 0; i < bank.soundCount; i++) {
    bank.slots[i].player->Stop();
    bank.slots[i].player.reset();
  }
  bank.soundCount = 0;
  bank.prefetch.reset();
  bank.output.reset();  // the output's thread ends here, once no sound holds it any more
  platform::MediaShutdown();
}

}  // namespace sound
