// The undersea landing game as a player sees and hears it: the real program under Xvfb, real keys,
// screenshots, what reaches a private sound server's sink and the program's sound trace
// (TK_SOUND_TRACE=1), all against the wall clock.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/marked_sounds.h"
#include "tests/sound/sink_tap.h"
#include "tests/sound/tone_wav.h"

namespace {

const std::string Program = std::string(TK_BIN_DIR) + "/seabedlanding/seabedlanding";
const std::string SourceDir = TK_SOURCE_DIR;
const e2e::WindowQuery SeabedWindow{.name = "着陸ゲーム", .className = "__TK_LANDER_WINDOW"};
const std::string NoAudioLine = "sound: cannot connect to the sound server; sounds play silently until it answers";

constexpr long long ReturnMs = 10000;
constexpr long long ReturnToleranceMs = 300;
constexpr int ShipLeft = 144;  // 160 - 16: no test steers sideways

int R(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int B(std::uint32_t c) { return static_cast<int>(c & 0xFF); }

std::string ShotDir() {
  const std::string dir = std::string(TK_BIN_DIR) + "/e2e_screenshots";
  mkdir(dir.c_str(), 0755);
  return dir;
}

int CountPixels(const e2e::Image& shot, const e2e::Rect& rect, bool (*test)(std::uint32_t)) {
  int count = 0;
  for (int y = rect.y; y < rect.y + rect.height; y++) {
    for (int x = rect.x; x < rect.x + rect.width; x++) count += test(shot.Pixel(x, y)) ? 1 : 0;
  }
  return count;
}

// The title's face colour 0xFF00FFBB, drawn last and opaque.
bool TitleFace(std::uint32_t c) { return e2e::ColorDistance(c, 0xFF00FFBB) <= 24; }
// "GAMEOVER" red: under the faint red veil it stays strongly red.
bool StrongRed(std::uint32_t c) { return R(c) > 200 && G(c) < 80 && B(c) < 80; }
// The readout's blue, also when the title veil lies over it.
bool ReadoutBlue(std::uint32_t c) { return B(c) > 110 && B(c) - G(c) > 60 && B(c) - R(c) > 80; }
// Smoke: grey, where the sea is green-blue and the sand beige.
bool Smoke(std::uint32_t c) {
  const int hi = std::max({R(c), G(c), B(c)});
  const int lo = std::min({R(c), G(c), B(c)});
  return hi - lo < 14 && hi > 45;
}
// "GAMECLEAR" 0xFF00AAAA under the iris's dark veil: no red, green equal to blue.
bool VeiledClearText(std::uint32_t c) { return R(c) < 20 && G(c) > 45 && std::abs(G(c) - B(c)) < 10; }
bool Light(std::uint32_t c) { return R(c) > 150 && G(c) > 150 && B(c) > 150; }
bool Dark(std::uint32_t c) { return R(c) < 60 && G(c) < 60 && B(c) < 60; }

bool IsTitle(const e2e::Image& shot) { return CountPixels(shot, {0, 100, 320, 160}, TitleFace) > 400; }
bool IsGameOver(const e2e::Image& shot) { return CountPixels(shot, {0, 195, 320, 70}, StrongRed) > 300; }
// The first frames of the landing screen: the iris is still wider than the window.
bool IsGameClearOpen(const e2e::Image& shot) {
  return CountPixels(shot, {0, 195, 320, 70}, [](std::uint32_t c) { return e2e::ColorDistance(c, 0xFF00AAAA) <= 24; }) >
         300;
}
// Closed: the text under the dark veil and the light and dark squares of the checkerboard.
bool IsGameClearClosed(const e2e::Image& shot) {
  return CountPixels(shot, {0, 195, 320, 70}, VeiledClearText) > 300 &&
         CountPixels(shot, {0, 0, 320, 190}, Light) > 5000 && CountPixels(shot, {0, 0, 320, 190}, Dark) > 5000;
}

std::vector<bool> Mask(const e2e::Image& shot, bool (*test)(std::uint32_t)) {
  std::vector<bool> mask(static_cast<std::size_t>(320 * 480));
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 320; x++) mask[static_cast<std::size_t>(y * 320 + x)] = test(shot.Pixel(x, y));
  }
  return mask;
}

// The ship frame of the real sprite strip, by its opaque pixels.
struct ShipTemplate {
  struct Sample {
    int x, y;
    std::uint32_t color;
  };
  std::vector<Sample> opaque;

  ShipTemplate() {
    const e2e::Image strip = e2e::Image::LoadPng(SourceDir + "/media/landership.png");
    for (int y = 0; y < 32 && strip.IsValid(); y++) {
      for (int x = 0; x < 32; x++) {
        if (strip.Pixel(x, y) >> 24 == 0xFF) opaque.push_back({x, y, strip.Pixel(x, y)});
      }
    }
  }
  // Top of the ship frame in the ship's column, fully inside the window; -1 if it is not there.
  int FindTop(const e2e::Image& shot) const {
    const std::size_t allowed = opaque.size() / 20;
    for (int top = 0; top + 32 <= shot.Height(); top++) {
      std::size_t misses = 0;
      for (const Sample& s : opaque) {
        if (e2e::ColorDistance(shot.Pixel(ShipLeft + s.x, top + s.y), s.color) > 12 && ++misses > allowed) break;
      }
      if (misses <= allowed) return top;
    }
    return -1;
  }
};

using e2e::CrashMark;
using e2e::LandingMark;
using e2e::MusicMsAt;
using e2e::WriteMarkedMedia;

struct Seabed : e2e::ProgramUnderTest {
  ~Seabed() {
    if (!workDir.empty()) std::filesystem::remove_all(workDir);
  }
  bool Start(const std::vector<std::string>& extraEnv) {
    return ProgramUnderTest::Start(Program, SeabedWindow, SourceDir, extraEnv) && e2e::Focus(display.Name(), window);
  }
  // Starts the game with the marked sounds on a private sound server, listened to from the start.
  bool StartListening(const std::vector<std::string>& extraEnv) {
    server = std::make_unique<soundtest::SoundServer>();
    if (!server->WaitReady()) return false;
    tap = std::make_unique<soundtest::SinkTap>(server->Address());
    if (!tap->IsTapping()) return false;
    workDir = std::filesystem::temp_directory_path() / ("tk_seabed_sound_" + std::to_string(getpid()));
    std::filesystem::remove_all(workDir);
    WriteMarkedMedia(workDir / "media");
    std::vector<std::string> env = extraEnv;
    env.push_back("PULSE_SERVER=" + server->Address());
    return ProgramUnderTest::Start(Program, SeabedWindow, workDir.string(), env) && e2e::Focus(display.Name(), window);
  }
  // When, on the harness's clock, the frame reached the sink's monitor.
  long long HeardAtMs(std::size_t frame) const {
    return e2e::NowMs() - std::chrono::duration_cast<std::chrono::milliseconds>(soundtest::SteadyClock::now() -
                                                                                 tap->ArrivalOf(frame))
                              .count();
  }
  // The first frame from `from` on that passes, or -1 after the timeout.
  long long WaitToHear(const std::function<bool(const soundtest::Frame&)>& what, std::size_t from, int timeoutMs) {
    long long found = -1;
    tap->WaitUntil(
        [&](const std::vector<soundtest::Frame>& frames) {
          for (std::size_t i = from; i < frames.size(); i++) {
            if (what(frames[i])) {
              found = static_cast<long long>(i);
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return found;
  }
  void Save(const e2e::Image& shot, const std::string& name) const {
    shot.SavePng(ShotDir() + "/seabed_" + name + ".png");
  }
  std::vector<std::string> StderrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(process.Stderr());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  int CountLines(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : StderrLines()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Waits until the trace holds count lines starting with prefix; when that was seen, or -1.
  long long WaitForLines(const std::string& prefix, int count, int timeoutMs) {
    long long at = -1;
    e2e::WaitUntil(
        [&] {
          if (CountLines(prefix) < count) return false;
          at = e2e::NowMs();
          return true;
        },
        timeoutMs, 3);
    return at;
  }
  // Holds the key until the game has traced the line that many times: the game reads its keys on
  // a frame, and a loaded machine can let a short press come and go between two frames. The time
  // of the line, or -1 if it did not come in time.
  long long HoldUntilLines(const std::string& key, const std::string& prefix, int count, int timeoutMs) {
    if (!e2e::KeyDown(display.Name(), key)) return -1;
    const long long at = WaitForLines(prefix, count, timeoutMs);
    return e2e::KeyUp(display.Name(), key) ? at : -1;
  }

  std::unique_ptr<soundtest::SoundServer> server;
  std::unique_ptr<soundtest::SinkTap> tap;
  std::filesystem::path workDir;
};

// Every stop at the return leaves its sound at 0; the music had been playing for a while.
void ExpectReturnRewound(const Seabed& game, int returnNumber, long long musicPlayedAtLeastMs) {
  int seen = 0;
  for (const std::string& line : game.StderrLines()) {
    long long at = -1, now = -1;
    int slot = -1;
    if (std::sscanf(line.c_str(), "sound: stop %d at %lld ms, rewound to %lld ms", &slot, &at, &now) != 3) continue;
    if (slot == 0) seen++;
    if (seen != returnNumber) continue;
    EXPECT_EQ(now, 0) << line;
    if (slot == 0) {
      EXPECT_GE(at, musicPlayedAtLeastMs) << "the music kept playing through the end screen: " << line;
    }
  }
  EXPECT_EQ(game.CountLines("sound: stop 0 "), returnNumber);
  EXPECT_EQ(game.CountLines("sound: stop 1 "), returnNumber);
  EXPECT_EQ(game.CountLines("sound: stop 2 "), returnNumber);
}

// Also the game on a machine without a sound server: silent, told once, and ending with 0.
TEST(SeabedLanding, TitleZoomsInOverAboutASecondAndAHalfWhileTheShipHangsAtTheTop) {
  Seabed game;
  ASSERT_TRUE(game.Start({"PULSE_SERVER=unix:/nonexistent/tk-no-sound-server"})) << game.process.Stderr();
  EXPECT_EQ(e2e::GetWindowName(game.display.Name(), game.window), "着陸ゲーム");

  struct Sample {
    long long at;
    std::vector<bool> face;
  };
  std::vector<Sample> samples;
  long long firstFrame = -1;
  e2e::Image first, last;
  const long long until = e2e::NowMs() + 6000;
  while (e2e::NowMs() < until) {
    const long long at = e2e::NowMs();
    const e2e::Image shot = game.Shot();
    if (!shot.IsValid()) continue;
    // Before the first frame the window is unmapped (black) or shows the white class background.
    const std::uint32_t probe = shot.Pixel(5, 300);
    if (firstFrame < 0 && (probe == 0xFFFFFFFF || probe == 0xFF000000)) continue;
    if (firstFrame < 0) {
      firstFrame = at;
      first = shot;
    }
    samples.push_back({at, Mask(shot, TitleFace)});
    last = shot;
    if (at - firstFrame > 2600) break;
    e2e::SleepMs(8);
  }
  ASSERT_GE(firstFrame, 0) << "no frame was ever shown";
  ASSERT_GT(samples.size(), 20u);
  game.Save(first, "title_first_frame");
  game.Save(last, "title_settled");

  // Settled: from some moment on every screenshot shows the face where the last one does.
  std::size_t settled = samples.size() - 1;
  while (settled > 0 && samples[settled - 1].face == samples.back().face) settled--;
  const long long zoomMs = samples[settled].at - firstFrame;
  std::printf("%s the title settled %lld ms after its first frame\n", e2e::Timestamp().c_str(), zoomMs);
  EXPECT_GE(zoomMs, 1300) << "40 frames of 40 ms from the first title frame";
  EXPECT_LE(zoomMs, 2100);
  EXPECT_NE(samples.front().face, samples.back().face) << "the first frame should show the title enlarged";

  EXPECT_TRUE(IsTitle(last)) << "the settled title reads 海底着陸ゲーム in its face colour";
  EXPECT_GT(CountPixels(last, {60, 260, 180, 120}, [](std::uint32_t c) { return e2e::ColorDistance(c, 0xFFFFFFFF) <= 30; }),
            300)
      << "the white help text";
  // The readout +0.0 beside the ship's visible lower half, blue under the veil.
  EXPECT_GT(CountPixels(last, {176, 0, 50, 10}, ReadoutBlue), 6);
  EXPECT_EQ(CountPixels(last, {176, 0, 50, 10}, StrongRed), 0);
  // The ship's lower half under the 0x88222222 veil.
  const ShipTemplate ship;
  ASSERT_FALSE(ship.opaque.empty());
  int matched = 0, checked = 0;
  for (const ShipTemplate::Sample& s : ship.opaque) {
    if (s.y < 16) continue;
    auto veiled = [](int c) { return (c * 0x77 + 0x22 * 0x88) / 255; };
    const std::uint32_t expected = 0xFF000000u | (veiled(R(s.color)) << 16) | (veiled(G(s.color)) << 8) |
                                   static_cast<std::uint32_t>(veiled(B(s.color)));
    checked++;
    matched += e2e::ColorDistance(last.Pixel(ShipLeft + s.x, s.y - 16), expected) <= 8 ? 1 : 0;
  }
  EXPECT_GT(matched, checked * 9 / 10) << "the ship's lower half at the top edge";

  EXPECT_EQ(game.Close(), 0);
  EXPECT_EQ(game.StderrLines(), std::vector<std::string>{NoAudioLine})
      << "without a server the game says so once, and nothing else";
}

bool Music(const soundtest::Frame& frame) { return frame.left > 0; }
bool MusicFromItsStart(const soundtest::Frame& frame) { return frame.left == 1; }
bool Crash(const soundtest::Frame& frame) { return frame.right == CrashMark; }
bool Landing(const soundtest::Frame& frame) { return frame.right == LandingMark; }

TEST(SeabedLanding, CrashShowsGameOverWithSmokeAndSpaceHeldAtTheReturnStartsTheNextGame) {
  if (!soundtest::HaveSoundServer()) GTEST_SKIP() << "no pulseaudio here (scripts/setup.sh installs it)";
  Seabed game;
  ASSERT_TRUE(game.StartListening({"TK_SOUND_TRACE=1"})) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsTitle, 5000), 0) << "no title";
  EXPECT_EQ(game.WaitToHear(Music, 0, 300), -1) << "no music on the title";
  ASSERT_GE(game.HoldUntilLines("space", "sound: play 0 from 0 ms", 1, 2000), 0) << "the music did not start:\n"
                                                                                 << game.process.Stderr();
  const long long started = e2e::NowMs();
  const long long firstMusic = game.WaitToHear(Music, 0, 2000);
  ASSERT_GE(firstMusic, 0) << "no music heard once the game started";
  EXPECT_TRUE(MusicFromItsStart(game.tap->Frames()[static_cast<std::size_t>(firstMusic)])) << "the music from its start";
  std::printf("%s music heard %lld ms after the play was traced\n", e2e::Timestamp().c_str(),
              game.HeardAtMs(static_cast<std::size_t>(firstMusic)) - started);

  // No keys: the ship falls for 43 frames and crashes.
  e2e::Image over;
  const long long overAt = game.WaitForScreen(IsGameOver, 4000, &over);
  ASSERT_GE(overAt, 0) << "no GAMEOVER";
  EXPECT_EQ(game.CountLines("sound: play 1 from 0 ms"), 1) << "bom.wav plays at the crash:\n" << game.process.Stderr();
  EXPECT_EQ(game.CountLines("sound: play 2 "), 0);
  EXPECT_NEAR(static_cast<double>(overAt - started), 43 * 40.0, 400.0);
  // The crash is heard 43 frames into the music, as the crash came 43 frames into the game.
  const long long crash = game.WaitToHear(Crash, 0, 2000);
  ASSERT_GE(crash, 0) << "no crash heard";
  const std::vector<soundtest::Frame> atCrash = game.tap->Frames();
  EXPECT_NEAR(MusicMsAt(atCrash[static_cast<std::size_t>(crash)]), 43 * 40.0, 300.0) << "where the music was at the crash";

  // Smoke rises above the wreck at (160, about 425) and keeps changing.
  e2e::SleepMs(600);
  const e2e::Image smoke1 = game.Shot();
  e2e::SleepMs(120);
  const e2e::Image smoke2 = game.Shot();
  game.Save(smoke2, "gameover");
  const e2e::Rect above{100, 330, 120, 100};
  EXPECT_GT(CountPixels(smoke1, above, Smoke), 150);
  EXPECT_GT(CountPixels(smoke2, above, Smoke), 150);
  EXPECT_NE(Mask(smoke1, Smoke), Mask(smoke2, Smoke)) << "the puffs move";
  EXPECT_TRUE(IsGameOver(smoke2));
  // The faint red veil: the sea's top-left corner has more red than in the title's last frame... by
  // its own colour, since the sea there is green-blue.
  EXPECT_GT(R(smoke2.Pixel(4, 4)), 25) << e2e::ColorText(smoke2.Pixel(4, 4));

  // Space held when the return comes: the first title frame starts the next game.
  e2e::SleepMs(static_cast<int>(std::max(0LL, overAt + ReturnMs - 600 - e2e::NowMs())));
  ASSERT_TRUE(e2e::KeyDown(game.display.Name(), "space"));
  const long long returnedAt = game.WaitForLines("sound: stop 0 ", 1, 2000);
  const long long restartedAt = game.WaitForLines("sound: play 0 from 0 ms", 2, 2000);
  ASSERT_TRUE(e2e::KeyUp(game.display.Name(), "space"));
  ASSERT_GE(returnedAt, 0) << "no return to the title:\n" << game.process.Stderr();
  std::printf("%s returned %lld ms after the first GAMEOVER frame, next game %lld ms later\n", e2e::Timestamp().c_str(),
              returnedAt - overAt, restartedAt - returnedAt);
  EXPECT_NEAR(static_cast<double>(returnedAt - overAt), ReturnMs, ReturnToleranceMs);
  ASSERT_GE(restartedAt, 0) << "the held Space did not start a game:\n" << game.process.Stderr();
  EXPECT_LE(restartedAt - returnedAt, 150) << "on the first title frame, 40 ms after the return at most";
  ExpectReturnRewound(game, 1, 11000);
  // Heard: the music stopped at the return, then from its first sample again, without the crash.
  const std::vector<soundtest::Frame> heard = game.tap->Frames();
  std::size_t lastOfFirstGame = 0;
  for (std::size_t i = static_cast<std::size_t>(firstMusic); i < heard.size(); i++) {
    if (Music(heard[i]) && heard[i].left > 100) lastOfFirstGame = i;
  }
  ASSERT_GT(lastOfFirstGame, 0u);
  EXPECT_GE(MusicMsAt(heard[lastOfFirstGame]), 11000.0) << "the music played on through the end screen";
  const long long again = game.WaitToHear(Music, lastOfFirstGame + 1, 2000);
  ASSERT_GE(again, 0) << "no music heard in the next game";
  EXPECT_TRUE(MusicFromItsStart(game.tap->Frames()[static_cast<std::size_t>(again)]))
      << "the next game's music from its first sample, heard " << game.tap->Frames()[static_cast<std::size_t>(again)].left;

  // The second game flies from the top again, without the title's veil.
  e2e::SleepMs(500);  // about 12 frames: the ship is fully inside the window
  const e2e::Image second = game.Shot();
  game.Save(second, "second_game");
  EXPECT_FALSE(IsTitle(second));
  EXPECT_FALSE(IsGameOver(second));
  const ShipTemplate ship;
  const int top = ship.FindTop(second);
  EXPECT_GE(top, 0) << "the ship of the new game";
  EXPECT_LT(top, 80);
  EXPECT_EQ(game.WaitToHear(Crash, static_cast<std::size_t>(again), 0), -1) << "the crash again in the next game";

  // Nothing is heard once the window has closed.
  EXPECT_EQ(game.Close(), 0);
  const std::size_t closedAt = game.tap->Frames().size();
  e2e::SleepMs(300);
  const std::vector<soundtest::Frame> after = game.tap->Frames();
  EXPECT_GT(after.size(), closedAt + 4410) << "the sink went on";
  const std::size_t settled = std::min(after.size(), closedAt + 4410);  // what was under way may play out
  EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(settled), after.end(),
                          [](const soundtest::Frame& f) { return f.left == 0 && f.right == 0; }))
      << "sound after the window closed";
}

TEST(SeabedLanding, SoftLandingShowsGameClearUnderTheIrisThenTheTitleTenSecondsLater) {
  if (!soundtest::HaveSoundServer()) GTEST_SKIP() << "no pulseaudio here (scripts/setup.sh installs it)";
  Seabed game;
  ASSERT_TRUE(game.StartListening({"TK_SOUND_TRACE=1", "TK_LANDER_PAD=160"})) << game.process.Stderr();
  ASSERT_GE(game.WaitForScreen(IsTitle, 5000), 0) << "no title";
  ASSERT_GE(game.HoldUntilLines("space", "sound: play 0 from 0 ms", 1, 2000), 0) << game.process.Stderr();

  // Fly down under thrust control, steered by where the screenshots show the ship.
  const ShipTemplate ship;
  ASSERT_FALSE(ship.opaque.empty());
  bool thrusting = false;
  long long lastAt = -1;
  int lastTop = -1;
  long long clearAt = -1;
  e2e::Image clear;
  const long long until = e2e::NowMs() + 20000;
  while (e2e::NowMs() < until) {
    const long long at = e2e::NowMs();
    const e2e::Image shot = game.Shot();
    if (!shot.IsValid()) continue;
    if (IsGameClearOpen(shot)) {
      clearAt = at;
      clear = shot;
      break;
    }
    ASSERT_FALSE(IsGameOver(shot)) << "crashed";
    const int top = ship.FindTop(shot);
    if (top >= 0 && lastTop >= 0 && at - lastAt >= 120) {
      const double perFrame = (top - lastTop) * 40.0 / static_cast<double>(at - lastAt);
      // Fast while high up, slow for the last 150 pixels.
      const double fastest = top < 250 ? 4.5 : 2.0;
      if (perFrame > fastest && !thrusting) thrusting = e2e::KeyDown(game.display.Name(), "Up");
      if (perFrame < fastest - 1.5 && thrusting) thrusting = !e2e::KeyUp(game.display.Name(), "Up");
      lastTop = top;
      lastAt = at;
    } else if (top >= 0 && lastTop < 0) {
      lastTop = top;
      lastAt = at;
    }
    e2e::SleepMs(10);
  }
  if (thrusting) e2e::KeyUp(game.display.Name(), "Up");
  ASSERT_GE(clearAt, 0) << "no GAMECLEAR:\n" << game.process.Stderr();
  game.Save(clear, "gameclear_first_frames");
  EXPECT_EQ(game.CountLines("sound: play 2 from 0 ms"), 1) << "laser.wav plays at the landing";
  EXPECT_EQ(game.CountLines("sound: play 1 "), 0);
  EXPECT_GE(game.WaitToHear(Landing, 0, 2000), 0) << "no landing heard";
  EXPECT_EQ(game.WaitToHear(Crash, 0, 0), -1) << "a crash heard at a landing";

  // Closed after 20 frames: the landed ship shows through a 32-pixel hole in the checkered veil.
  e2e::SleepMs(1000);
  const e2e::Image closed = game.Shot();
  game.Save(closed, "gameclear");
  EXPECT_TRUE(IsGameClearClosed(closed));
  EXPECT_GE(ship.FindTop(clear), 390) << "the ship stands on the pad";
  const int top = ship.FindTop(clear);
  int inside = 0, matched = 0;
  for (const ShipTemplate::Sample& s : ship.opaque) {
    if ((s.x - 16) * (s.x - 16) + (s.y - 16) * (s.y - 16) > 12 * 12) continue;
    inside++;
    matched += e2e::ColorDistance(closed.Pixel(ShipLeft + s.x, top + s.y), s.color) <= 12 ? 1 : 0;
  }
  EXPECT_GT(matched, inside * 9 / 10) << "the ship shows unveiled through the 32-pixel hole of the iris";

  const long long returnedAt = game.WaitForLines("sound: stop 0 ", 1, 12000);
  ASSERT_GE(returnedAt, 0) << "no return to the title:\n" << game.process.Stderr();
  std::printf("%s returned %lld ms after the first GAMECLEAR frame\n", e2e::Timestamp().c_str(), returnedAt - clearAt);
  EXPECT_NEAR(static_cast<double>(returnedAt - clearAt), ReturnMs, ReturnToleranceMs);
  ASSERT_GE(game.WaitForLines("sound: stop 2 ", 1, 1000), 0);
  ExpectReturnRewound(game, 1, 10000);
  // The title zooms in again; its text is in view after about 30 frames.
  EXPECT_GE(game.WaitForScreen(IsTitle, 3000), 0) << "no title after the return";
  game.Save(game.Shot(), "title_again");

  // The second game's music starts from its beginning.
  ASSERT_GE(game.HoldUntilLines("space", "sound: play 0 from 0 ms", 2, 2000), 0) << game.process.Stderr();
  EXPECT_EQ(game.Close(), 0);
}

TEST(SeabedLanding, AMissingSoundShowsTheSoundBanksBoxThenEndsWithoutAWindow) {
  namespace fs = std::filesystem;
  const std::string dir = fs::temp_directory_path().string() + "/tk_seabed_e2e_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir + "/media");
  for (const char* name : {"music01.mp3", "laser.wav", "landerback.png", "landerbase.png", "landership.png"}) {
    fs::copy_file(SourceDir + "/media/" + name, dir + "/media/" + name);  // bom.wav is missing
  }
  e2e::VirtualDisplay display;
  ASSERT_TRUE(display.IsRunning());
  e2e::Process process;
  ASSERT_TRUE(process.Start(Program, {}, dir, {display.Env()}));
  e2e::WindowQuery soundBox;
  soundBox.name = "Do ZudovoReri Rediro";
  const e2e::WindowId box = e2e::WaitForWindow(display.Name(), soundBox, 10000);
  ASSERT_NE(box, 0u) << "no sound-bank box; stderr: " << process.Stderr();
  ASSERT_TRUE(e2e::Focus(display.Name(), box));
  ASSERT_TRUE(e2e::Key(display.Name(), "Return"));
  EXPECT_EQ(process.WaitForExit(5000), 0) << "two of three sounds loaded: the game ends silently with 0";
  e2e::WindowQuery anyGameWindow;
  anyGameWindow.className = "__TK_LANDER_WINDOW";
  anyGameWindow.onlyVisible = false;
  EXPECT_TRUE(e2e::FindWindows(display.Name(), anyGameWindow).empty())
      << "the game window never appears";
  fs::remove_all(dir);
}

}  // namespace
