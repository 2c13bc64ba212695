// With no audio output at all, sounds still load and play silently, and the player is told once.

#include <cstdlib>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Every real audio sink ranked out of autoaudiosink's reach: what a machine without a sound card sees.
void LoadAndPlayWithoutAudioOutput() {
  char pattern[] = "/tmp/sound_no_device_XXXXXX";
  if (!mkdtemp(pattern)) std::exit(6);
  std::string dir = pattern;
  setenv("GST_PLUGIN_FEATURE_RANK",
         "pulsesink:NONE,alsasink:NONE,osssink:NONE,oss4sink:NONE,jackaudiosink:NONE,pipewiresink:NONE", 1);
  if (!SoundBankStart()) std::exit(2);
  SoundBank bank;
  int boxes = 0;
  bank.showError = [&boxes](const std::string&, const std::string&) { boxes++; };
  WriteToneWav(dir + "/a.wav", 2.0);
  WriteToneWav(dir + "/b.wav", 2.0);
  if (SoundBankLoad(bank, dir + "/a.wav") != 0 || SoundBankLoad(bank, dir + "/b.wav") != 1) std::exit(3);
  if (SoundBankLoad(bank, dir + "/missing.wav") != -1 || boxes != 1) std::exit(4);
  auto start = std::chrono::steady_clock::now();
  SoundBankPlay(bank, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  double played = static_cast<double>(bank.slots[0].player->GetPosition() / UnitsPerMs);
  double wall = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  if (played < wall - 150 || played > wall + 50) std::exit(5);
  SoundBankRelease(bank);
  std::filesystem::remove_all(dir);
  std::exit(0);
}

// Runs in a fresh process (the media layer reads the ranks once, when it starts).
TEST(SoundBankNoAudioDevice, LoadsAndPlaysSilentlyWithOneNotice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The notice exactly once for three loads, and nothing else on stderr.
  EXPECT_EXIT(LoadAndPlayWithoutAudioOutput(), ::testing::ExitedWithCode(0),
              "^sound: no audio output device; sounds play silently\n$");
}

}  // namespace
}  // namespace soundtest
