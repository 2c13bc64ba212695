// The undersea game at a sound server that misbehaves, as a player's does: stopped when the game
// starts, killed and started again mid-game, or robbed of its sink mid-game; at PulseAudio and at
// PipeWire's PulseAudio server. The window never waits for the server, and the music is heard
// again from where it has got to once the server (or a sink) is back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/marked_sounds.h"

namespace {

using soundtest::ServerKind;

const std::string Program = std::string(TK_BIN_DIR) + "/seabedlanding/seabedlanding";
const e2e::WindowQuery SeabedWindow = e2e::ByNameAndClass("着陸ゲーム", "__TK_LANDER_WINDOW");

const std::string LostLine = "sound: lost the connection to the sound server; sounds play silently until it is back";
const std::string BackLine = "sound: connected to the sound server; sounds play again";
const std::string NoOutputLine = "sound: the sound server has no output; sounds play silently until it has one";
const std::string OutputBackLine = "sound: the sound server has an output again; sounds play again";

// The first frame: the window no longer shows one colour.
bool Drawn(const e2e::Image& shot) {
  return e2e::CountPixelsNotNear(shot, {0, 0, shot.Width(), shot.Height()}, shot.Pixel(0, 0), 0) > 0;
}

// The game with its marked sounds on a private server of the kind, listened to at the sink.
struct SeabedAtServer : e2e::ProgramUnderTest {
  explicit SeabedAtServer(ServerKind kind) : server(std::make_unique<soundtest::SoundServer>(kind)) {}
  ~SeabedAtServer() {
    server->Resume();  // a tap waits for a stopped server
    tap.reset();
    if (!workDir.empty()) std::filesystem::remove_all(workDir);
  }
  bool Listen() {
    tap = std::make_unique<soundtest::SinkTap>(server->ControlAddress());
    return tap->IsTapping();
  }
  // Starts the game; true once its window is there.
  bool Launch() {
    workDir = std::filesystem::temp_directory_path() / ("tk_sound_server_" + std::to_string(getpid()));
    std::filesystem::remove_all(workDir);
    e2e::WriteMarkedMedia(workDir / "media");
    return Start(Program, SeabedWindow, workDir.string(), {"PULSE_SERVER=" + server->Address(), "TK_SOUND_TRACE=1"}) &&
           e2e::Focus(display.Name(), window);
  }
  // Space on the title starts the flight and its music. It is held until the game has seen it: the
  // game reads its keys on a frame, and a loaded machine can let a short press come and go between
  // two frames.
  bool StartFlight() {
    if (!e2e::KeyDown(display.Name(), "space")) return false;
    const bool started = WaitForLine("sound: play 0 from 0 ms");
    return e2e::KeyUp(display.Name(), "space") && started;
  }
  bool WaitForLine(const std::string& prefix, int timeoutMs = 10000) const {
    return e2e::WaitUntil([&] { return process.Stderr().find(prefix) != std::string::npos; }, timeoutMs, 5);
  }
  // The first frame of the music heard at or past that point; left 0 if none came in time.
  soundtest::Frame WaitForMusic(double fromMs = 0, int timeoutMs = 10000) {
    soundtest::Frame heard{0, 0};
    tap->WaitUntil(
        [&](const std::vector<soundtest::Frame>& frames) {
          for (std::size_t i = 0; i < frames.size(); i++) {
            if (soundtest::CountsUpAt(frames, i, e2e::MusicFramesPerStep) && e2e::MusicMsAt(frames[i]) >= fromMs) {
              heard = frames[i];
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return heard;
  }
  // What the game told the player about its sound: its lines but the trace's.
  std::vector<std::string> Notices() const {
    std::vector<std::string> notices;
    std::istringstream in(process.Stderr());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("sound: play ", 0) != 0 && line.rfind("sound: stop ", 0) != 0) notices.push_back(line);
    }
    return notices;
  }

  std::unique_ptr<soundtest::SoundServer> server;
  std::unique_ptr<soundtest::SinkTap> tap;  // goes before the server
  std::filesystem::path workDir;
};

class SoundServerTest : public ::testing::TestWithParam<ServerKind> {
 protected:
  void SetUp() override {
    if (!soundtest::HaveSoundServer(GetParam())) {
      GTEST_SKIP() << "no " << soundtest::KindName(GetParam()) << " here (scripts/setup.sh installs it)";
    }
  }
};

TEST_P(SoundServerTest, AServerStoppedAtStartHoldsBackNeitherTheFirstFrameNorTheMusicOnceItGoesOn) {
  SeabedAtServer game(GetParam());
  ASSERT_TRUE(game.server->WaitReady());
  ASSERT_TRUE(game.Listen());
  game.server->Pause();
  const long long started = e2e::NowMs();
  // The window and its first frame come while the server is still stopped: the usual wait for a
  // window would run out long before the sound library gave up on a stopped server.
  ASSERT_TRUE(game.Launch()) << game.process.Stderr();
  const long long shown = game.WaitForScreen(Drawn, 5000);
  ASSERT_GE(shown, 0) << "no first frame with the server stopped";
  std::printf("%s first frame %lld ms after the start, the sound server stopped\n", e2e::Timestamp().c_str(),
              shown - started);
  ASSERT_TRUE(game.StartFlight()) << game.process.Stderr();
  e2e::SleepMs(300);
  game.server->Resume();
  const soundtest::Frame heard = game.WaitForMusic();
  ASSERT_GT(heard.left, 0) << "no music once the server went on";
  EXPECT_GE(e2e::MusicMsAt(heard), 250.0) << "the music kept time while the server was stopped";
  EXPECT_EQ(game.Notices(), std::vector<std::string>{}) << "a server that answers late is no lost one";
  EXPECT_EQ(game.Close(), 0);
}

// What breaks mid-game, how it is mended, and what the player is told in between.
struct Fault {
  const char* name;
  std::function<bool(soundtest::SoundServer&)> breakIt;
  std::function<bool(soundtest::SoundServer&)> mend;
  // The notices, and the first of them, which tells that the game has seen the fault; PipeWire
  // keeps the streams of a removed sink waiting for the next one, so there is nothing to tell.
  std::function<std::vector<std::string>(ServerKind)> notices;
};

const Fault Faults[] = {
    {"ServerKilledAndStartedAgain",
     [](soundtest::SoundServer& server) {
       server.Kill();
       return true;
     },
     [](soundtest::SoundServer& server) {
       server.Restart();
       return true;
     },
     [](ServerKind) { return std::vector<std::string>{LostLine, BackLine}; }},
    {"SinkRemovedAndAddedAgain", [](soundtest::SoundServer& server) { return server.RemoveSink(); },
     [](soundtest::SoundServer& server) { return server.AddSink(); },
     [](ServerKind kind) {
       return kind == ServerKind::PulseAudio ? std::vector<std::string>{NoOutputLine, OutputBackLine}
                                             : std::vector<std::string>{};
     }},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class SoundFaultTest : public ::testing::TestWithParam<std::tuple<ServerKind, Fault>> {
 protected:
  void SetUp() override {
    if (!soundtest::HaveSoundServer(std::get<0>(GetParam()))) {
      GTEST_SKIP() << "no " << soundtest::KindName(std::get<0>(GetParam())) << " here (scripts/setup.sh installs it)";
    }
  }
};

TEST_P(SoundFaultTest, TheGameGoesOnAndItsMusicIsHeardAgainFromWhereItHasGotTo) {
  const auto& [kind, fault] = GetParam();
  SeabedAtServer game(kind);
  ASSERT_TRUE(game.server->WaitReady());
  ASSERT_TRUE(game.Listen());
  ASSERT_TRUE(game.Launch()) << game.process.Stderr();
  ASSERT_TRUE(game.StartFlight()) << game.process.Stderr();
  const double heardBefore = e2e::MusicMsAt(game.WaitForMusic(300));
  ASSERT_GE(heardBefore, 300.0) << "no music before the fault";

  game.tap.reset();
  ASSERT_TRUE(fault.breakIt(*game.server));
  const std::vector<std::string> notices = fault.notices(kind);
  if (!notices.empty()) {
    ASSERT_TRUE(game.WaitForLine(notices.front())) << game.process.Stderr();
  }
  ASSERT_TRUE(fault.mend(*game.server));
  ASSERT_TRUE(game.server->WaitReady());
  const long long mended = e2e::NowMs();
  ASSERT_TRUE(game.Listen());
  const soundtest::Frame heard = game.WaitForMusic(heardBefore);
  ASSERT_GT(heard.left, 0) << "the music was not heard again: " << game.process.Stderr();
  std::printf("%s music heard again %lld ms after the server took connections again, at %.0f ms of it\n",
              e2e::Timestamp().c_str(), e2e::NowMs() - mended, e2e::MusicMsAt(heard));
  if (notices.size() > 1) {
    EXPECT_TRUE(game.WaitForLine(notices.back()));
  }
  EXPECT_EQ(game.Notices(), notices);
  // The game went on through it all: the flight ended in a crash and its end screen.
  EXPECT_TRUE(game.WaitForLine("sound: play 1 from 0 ms")) << game.process.Stderr();
  EXPECT_EQ(game.Close(), 0);
}

std::string KindOf(ServerKind kind) { return soundtest::KindName(kind); }

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerTest, ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return KindOf(info.param); });
INSTANTIATE_TEST_SUITE_P(
    Servers, SoundFaultTest,
    ::testing::Combine(::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire), ::testing::ValuesIn(Faults)),
    [](const ::testing::TestParamInfo<std::tuple<ServerKind, Fault>>& info) {
      return KindOf(std::get<0>(info.param)) + std::string(std::get<1>(info.param).name);
    });

}  // namespace
