// A real server that misbehaves under the bank: stopped when the game starts, killed and started
// again, or robbed of its sink while a sound plays. The game never waits for it, goes on
// silently, tells the player once when sound goes and once when it comes back, and is heard again
// at the server's sink from where the clock has brought its sounds.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// The marked sound counts up on the left, 1 for its first 32 frames, 2 for the next 32, and so
// on, so that a frame heard tells where in the sound it is.
constexpr int FramesPerStep = 32;
constexpr int MarkedSeconds = 20;

double MarkedMsAt(const Frame& frame) { return (frame.left - 1) * FramesPerStep * 1000.0 / 44100.0; }

int CountEntries(const char* folder) {
  int count = 0;
  DIR* entries = opendir(folder);
  if (!entries) return -1;
  while (dirent* entry = readdir(entries)) count += entry->d_name[0] != '.' ? 1 : 0;
  closedir(entries);
  return count;
}

// Standard error goes to a file while it lives, which can be read at any time.
class StderrFile {
 public:
  StderrFile() {
    char pattern[] = "/tmp/sound_stderr_XXXXXX";
    const int fd = mkstemp(pattern);
    path_ = pattern;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~StderrFile() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    std::filesystem::remove(path_);
  }
  StderrFile(const StderrFile&) = delete;
  StderrFile& operator=(const StderrFile&) = delete;

  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& seen : Lines()) n += seen == line ? 1 : 0;
    return n;
  }
  // Waits until the line has been written count times; false after the timeout.
  bool WaitFor(const std::string& line, int count = 1, int timeoutMs = 10000) const {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (Count(line) < count) {
      if (SteadyClock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

const std::string LostLine = "sound: lost the connection to the sound server; sounds play silently until it is back";
const std::string BackLine = "sound: connected to the sound server; sounds play again";
const std::string NoOutputLine = "sound: the sound server has no output; sounds play silently until it has one";
const std::string OutputBackLine = "sound: the sound server has an output again; sounds play again";

class ServerFaultsTest : public SoundBankTest, public ::testing::WithParamInterface<ServerKind> {
 protected:
  ServerFaultsTest() { connectFirst = false; }
  ServerKind WhichServer() const override { return GetParam(); }
  void SetUp() override {
    SoundBankTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Listen();
    WriteStereoWav(dir / "marked.wav", MarkedSeconds * 44100, [](std::int32_t i) {
      return std::pair<std::int16_t, std::int16_t>{static_cast<std::int16_t>(1 + i / FramesPerStep), 0};
    });
  }
  void TearDown() override {
    SoundBankRelease(bank);
    if (server) server->Resume();  // a tap waits for a stopped server
    tap.reset();
    SoundBankTest::TearDown();
  }

  void Listen() {
    tap = std::make_unique<SinkTap>(server->ControlAddress());
    ASSERT_TRUE(tap->IsTapping());
  }
  std::int32_t LoadMarked() { return SoundBankLoad(bank, (dir / "marked.wav").string()); }
  // Waits until the tap hears the marked sound at or past that point; the first frame of it heard
  // (left 0 when it was not heard in time).
  Frame WaitToHear(double fromMs = 0, int timeoutMs = 10000) {
    Frame heard{0, 0};
    tap->WaitUntil(
        [&](const std::vector<Frame>& frames) {
          for (std::size_t i = 0; i < frames.size(); i++) {
            if (CountsUpAt(frames, i, FramesPerStep) && MarkedMsAt(frames[i]) >= fromMs) {
              heard = frames[i];
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return heard;
  }

  StderrFile err;
  std::unique_ptr<SinkTap> tap;  // goes before the server
};

TEST_P(ServerFaultsTest, AServerStoppedAtStartHoldsNothingBackAndIsHeardOnceItGoesOn) {
  server->Pause();
  // With the server stopped, the load and the play return; a wait for the server would hold
  // them until the sound library gives up on it, and the sound would never come.
  ASSERT_EQ(LoadMarked(), 0);
  EXPECT_TRUE(bank.output->IsSilent());
  SoundBankPlay(bank, 0);
  SleepMs(300);
  server->Resume();
  const Frame heard = WaitToHear();
  ASSERT_GT(heard.left, 0) << "the sound never reached the sink after the server went on";
  // It kept time while the server was stopped: what was asked for before is not played late.
  EXPECT_GE(MarkedMsAt(heard), 250.0);
  EXPECT_TRUE(err.Lines().empty()) << "a server that answers late is no lost one: " << err.Lines().front();
}

TEST_P(ServerFaultsTest, AKilledServerStartedAgainHearsTheSoundOnFromWhereTheClockHasBroughtIt) {
  ASSERT_EQ(LoadMarked(), 0);
  SoundBankPlay(bank, 0);
  ASSERT_GT(WaitToHear(300).left, 0);
  tap.reset();
  server->Kill();
  ASSERT_TRUE(err.WaitFor(LostLine)) << "no word that the connection went";
  EXPECT_TRUE(bank.output->IsSilent());
  EXPECT_TRUE(bank.slots[0].player->IsRunning());
  const std::int64_t silentAt = Position(0);
  SleepMs(200);
  EXPECT_GT(Position(0), silentAt + 100 * UnitsPerMs) << "the sound stood still while the server was gone";

  server->Restart();
  ASSERT_TRUE(server->WaitReady());
  Listen();
  const Frame heard = WaitToHear();
  ASSERT_GT(heard.left, 0) << "the new server never heard the game";
  EXPECT_GT(MarkedMsAt(heard), 500.0) << "heard again from its start, not from where it had got to";
  EXPECT_TRUE(err.WaitFor(BackLine));
  EXPECT_EQ(err.Lines(), (std::vector<std::string>{LostLine, BackLine}));
}

// PulseAudio ends the streams of a sink it unloads; PipeWire keeps them, waiting, and links them
// to the sink that comes next, so that the game has nothing to mend and nothing to tell there.
TEST_P(ServerFaultsTest, ARemovedSinkSilencesTheSoundsUntilASinkIsBack) {
  const bool streamsEnd = WhichServer() == ServerKind::PulseAudio;
  ASSERT_EQ(LoadMarked(), 0);
  SoundBankPlay(bank, 0);
  const double heardBefore = MarkedMsAt(WaitToHear(300));
  ASSERT_GE(heardBefore, 300);
  tap.reset();
  ASSERT_TRUE(server->RemoveSink());
  if (streamsEnd) {
    ASSERT_TRUE(err.WaitFor(NoOutputLine)) << "no word that the sounds have nowhere to go";
    const std::int64_t silentAt = Position(0);
    SleepMs(200);
    EXPECT_GT(Position(0), silentAt + 100 * UnitsPerMs) << "the sound stood still without a sink";
  }
  // A sound asked for now is taken too once the sink is back.
  ASSERT_EQ(SoundBankLoad(bank, Tone("tone.wav", 10.0)), 1);

  ASSERT_TRUE(server->AddSink());
  ASSERT_TRUE(server->WaitReady());
  Listen();
  const Frame heard = WaitToHear();
  ASSERT_GT(heard.left, 0) << "the sink that came back never heard the game";
  EXPECT_GT(MarkedMsAt(heard), heardBefore) << "heard again from its start, not from where it had got to";
  SoundBankPlay(bank, 1);
  EXPECT_TRUE(tap->WaitUntil([](const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
      if (frame.right > 1000) return true;  // the tone is mono, so on both sides; the marked sound only on the left
    }
    return false;
  })) << "a sound loaded without a sink was not heard once there was one";
  if (streamsEnd) {
    EXPECT_TRUE(err.WaitFor(OutputBackLine));
    EXPECT_EQ(err.Lines(), (std::vector<std::string>{NoOutputLine, OutputBackLine}));
  } else {
    EXPECT_TRUE(err.Lines().empty()) << err.Lines().front();
  }
  EXPECT_FALSE(bank.output->IsSilent());
}

TEST_P(ServerFaultsTest, DropsLeaveNoThreadOrDescriptorBehind) {
  if (WhichServer() != ServerKind::PulseAudio) GTEST_SKIP() << "drops are made by PulseAudio's socket modules";
  ASSERT_EQ(LoadMarked(), 0);
  SoundBankPlay(bank, 0);
  ASSERT_GT(WaitToHear().left, 0);
  // Drops the connection and waits until the sound is heard again past where it was.
  int drops = 0;
  auto dropAndComeBack = [&] {
    double heardMs = 0;
    for (const Frame& frame : tap->Frames()) heardMs = std::max(heardMs, MarkedMsAt(frame));
    ASSERT_TRUE(server->DropClients());
    drops++;
    ASSERT_TRUE(err.WaitFor(LostLine, drops));
    ASSERT_TRUE(err.WaitFor(BackLine, drops));
    ASSERT_GT(WaitToHear(heardMs + 10).left, 0) << "not heard again after drop " << drops;
  };
  dropAndComeBack();
  const int threads = CountEntries("/proc/self/task");
  const int descriptors = CountEntries("/proc/self/fd");
  for (int i = 0; i < 10; i++) {
    dropAndComeBack();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(CountEntries("/proc/self/task"), threads);
  EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerFaultsTest, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return KindName(info.param); });

}  // namespace
}  // namespace soundtest
