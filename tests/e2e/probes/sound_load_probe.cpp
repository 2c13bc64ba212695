// Test-only program: loads the file named on the command line (a missing one by default) through
// the sound bank with the system's own error box, prints the index it got, and exits 0.

#include <cstdio>
#include <string>

#include "platform/event_loop.h"
#include "sound/sound_bank.h"

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "media\\no_such_sound.wav";
  if (!platform::InitWindowing()) {
    std::puts("no display");
    return 1;
  }
  if (!sound::SoundBankStart()) {
    std::puts("no media layer");
    return 1;
  }
  sound::SoundBank bank;
  std::int32_t index = SoundBankLoad(bank, path);
  std::printf("%d\n", index);
  std::fflush(stdout);
  SoundBankRelease(bank);
  return 0;
}
