// With no sound server at all, or one that goes away while sounds play, sounds still load and
// play silently, the player is told once, and nothing mixes or waits for a listener.

#include <dirent.h>

#include <cstdlib>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

int ThreadCount() {
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.' ? 1 : 0;
  closedir(tasks);
  return count;
}

// A server address where nothing listens: what a machine without a sound server gives.
void LoadAndPlayWithoutAServer() {
  char pattern[] = "/tmp/sound_no_server_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  setenv("PULSE_SERVER", (dir + "/nothing-listens-here").c_str(), 1);
  if (!sound::SoundBankStart()) std::exit(2);
  const int threadsBefore = ThreadCount();
  sound::SoundBank bank;
  int boxes = 0;
  bank.showError = [&boxes](const std::string&, const std::string&) { boxes++; };
  WriteToneWav(dir + "/a.wav", 2.0);
  WriteToneWav(dir + "/b.wav", 2.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0 || SoundBankLoad(bank, dir + "/b.wav") != 1) std::exit(3);
  if (SoundBankLoad(bank, dir + "/missing.wav") != -1 || boxes != 1) std::exit(4);
  SoundBankPlay(bank, 0);
  SoundBankStopRewind(bank, 1);
  SoundBankPlay(bank, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Nobody listens, so nothing is mixed or paced: no thread for it, and no sound moves on.
  if (ThreadCount() != threadsBefore) std::exit(5);
  if (bank.slots[0].player->GetPosition() != 0 || !bank.slots[0].player->IsRunning()) std::exit(7);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

TEST(SoundBankNoServer, LoadsAndPlaysSilentlyWithOneNotice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The notice exactly once for three loads, and besides it only the missing file's line.
  EXPECT_EXIT(LoadAndPlayWithoutAServer(), ::testing::ExitedWithCode(0),
              "^sound: no audio output device; sounds play silently\n"
              "sound_tests: /tmp/sound_no_server_[^/]*/missing.wav: No such file or directory\n$");
}

// The server ends while a sound plays; the game goes on playing and rewinding its sounds.
void PlayWhileTheServerGoesAway() {
  char pattern[] = "/tmp/sound_server_goes_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  auto server = std::make_unique<SoundServer>();
  if (!server->WaitReady()) std::exit(8);
  setenv("PULSE_SERVER", server->Address().c_str(), 1);
  if (!sound::SoundBankStart()) std::exit(2);
  sound::SoundBank bank;
  WriteToneWav(dir + "/a.wav", 3.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0) std::exit(3);
  SoundBankPlay(bank, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.reset();
  const auto start = std::chrono::steady_clock::now();
  while (!bank.output->IsSilent()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) std::exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  SoundBankStopRewind(bank, 0);
  SoundBankPlay(bank, 0);
  if (!bank.slots[0].player->IsRunning()) std::exit(5);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

TEST(SoundBankServerGoesAway, SoundsGoOnSilentlyWithOneNotice) {
  if (!HaveSoundServer()) GTEST_SKIP() << "no pulseaudio here (scripts/setup.sh installs it)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PlayWhileTheServerGoesAway(), ::testing::ExitedWithCode(0),
              "^sound: no audio output device; sounds play silently\n$");
}

}  // namespace
}  // namespace soundtest
