#pragma once
// Sound files made at test time in a scratch folder of their own.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_bank.h"
#include "tests/sound/sink_tap.h"
#include "tests/sound/tone_wav.h"

namespace soundtest {

constexpr std::int64_t UnitsPerMs = 10000;  // 100-ns units per millisecond

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ShownBox {
  std::string text;
  std::string caption;
};

// A private sound server, a scratch folder, a bank whose boxes are recorded instead of shown, and
// the media layer started.
class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveSoundServer(WhichServer())) GTEST_SKIP() << "no " << KindName(WhichServer()) << " here (scripts/setup.sh installs it)";
    server = std::make_unique<SoundServer>(WhichServer());
    ASSERT_TRUE(server->WaitReady()) << "the private sound server did not start";
    setenv("PULSE_SERVER", server->Address().c_str(), 1);
    ASSERT_TRUE(sound::SoundBankStart());
    if (connectFirst) {
      // The server answers a few ms after the output opens; a sound played before that keeps time
      // silently. These tests hear their sounds whole, so they play once it has answered.
      bank.output = platform::MediaOutput::Open();
      const auto deadline = SteadyClock::now() + std::chrono::seconds(10);
      while (bank.output->IsSilent() && SteadyClock::now() < deadline) SleepMs(2);
      ASSERT_FALSE(bank.output->IsSilent()) << "the private sound server did not answer";
    }
    char pattern[] = "/tmp/sound_bank_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    bank.showError = [this](const std::string& text, const std::string& caption) {
      boxes.push_back({text, caption});
    };
  }
  void TearDown() override {
    SoundBankRelease(bank);
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  virtual ServerKind WhichServer() const { return ServerKind::PulseAudio; }

  std::string Tone(const std::string& name, double seconds) {
    std::filesystem::path path = dir / name;
    WriteToneWav(path, seconds);
    return path.string();
  }

  std::int64_t Position(std::int32_t index) { return bank.slots[index].player->GetPosition(); }

  static void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  bool connectFirst = true;  // the bank's output opened, and answered, before the test
  std::unique_ptr<SoundServer> server;  // goes last, after the bank has let go of it
  std::filesystem::path dir;
  sound::SoundBank bank;
  std::vector<ShownBox> boxes;
};

}  // namespace soundtest
