// With no sound server at all, or one that goes away while sounds play, sounds still load and
// play silently, by the clock, and the player is told once.

#include <cstdlib>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// A server address where nothing listens: what a machine without a sound server gives.
void LoadAndPlayWithoutAServer() {
  char pattern[] = "/tmp/sound_no_server_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  setenv("PULSE_SERVER", (dir + "/nothing-listens-here").c_str(), 1);
  if (!sound::SoundBankStart()) std::exit(2);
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
  // Nobody listens, but the sounds keep time, to be heard from there once a server answers.
  if (bank.slots[0].player->GetPosition() < 150 * UnitsPerMs || !bank.slots[0].player->IsRunning()) std::exit(7);
  SoundBankStopRewind(bank, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (bank.slots[0].player->GetPosition() != 0 || bank.slots[0].player->IsRunning()) std::exit(5);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

TEST(SoundBankNoServer, LoadsAndPlaysSilentlyWithOneNotice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The notice exactly once for three loads and the tries again, and besides it only the missing
  // file's line.
  EXPECT_EXIT(LoadAndPlayWithoutAServer(), ::testing::ExitedWithCode(0),
              "^sound: cannot connect to the sound server; sounds play silently until it answers\n"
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

// A server that takes the connection and never answers holds nothing back either: loads and
// plays return, and the sounds keep time.
void LoadAndPlayAtAServerThatNeverAnswers() {
  char pattern[] = "/tmp/sound_mute_server_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  MuteServer server;
  setenv("PULSE_SERVER", server.Address().c_str(), 1);
  if (!sound::SoundBankStart()) std::exit(2);
  sound::SoundBank bank;
  WriteToneWav(dir + "/a.wav", 2.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0) std::exit(3);
  SoundBankPlay(bank, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!bank.output->IsSilent() || bank.slots[0].player->GetPosition() < 150 * UnitsPerMs) std::exit(4);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

TEST(SoundBankServerNeverAnswers, LoadsAndPlaysWithoutWaitingForIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Nothing said yet: the sound library gives such a server half a minute.
  EXPECT_EXIT(LoadAndPlayAtAServerThatNeverAnswers(), ::testing::ExitedWithCode(0), "^$");
}

TEST(SoundBankServerGoesAway, SoundsGoOnSilentlyWithOneNotice) {
  if (!HaveSoundServer()) GTEST_SKIP() << "no pulseaudio here (scripts/setup.sh installs it)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PlayWhileTheServerGoesAway(), ::testing::ExitedWithCode(0),
              "^sound: lost the connection to the sound server; sounds play silently until it is back\n$");
}

}  // namespace
}  // namespace soundtest
