// Figures for the sound bank, on a private sound server of its own: what the games' six sounds
// cost the process in memory and threads, their load time, the caller's time for a frame that
// restarts nine sounds, the delay from a play to its first samples at the sink's monitor, the
// CPU time of an idle and of a playing output, and what a hundred drops of the server leave behind.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_bank.h"
#include "tests/sound/sink_tap.h"
#include "tests/sound/tone_wav.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const GameSounds[] = {"music01.mp3", "bom.wav", "laser.wav", "fire.wav", "clash.wav", "power.wav"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the sound output's own thread, from the scheduler: the process also runs the
// listener that keeps the private server's sink in short blocks.
double SoundThreadCpuMs() {
  double ns = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name != "tk-sound") continue;
    std::ifstream schedstat(task.path() / "schedstat");
    double run = 0;
    schedstat >> run;
    ns += run;
  }
  return ns / 1e6;
}

// A field of /proc/self/status ("VmRSS" in kB, "Threads").
long StatusField(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

// The helpers of a load end in their own time; wait until the count has held still for a second.
long SettledThreads() {
  long threads = StatusField("Threads");
  int still = 0;
  for (int i = 0; i < 400 && still < 40; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    long now = StatusField("Threads");
    still = now == threads ? still + 1 : 0;
    threads = now;
  }
  return threads;
}

struct Stats {
  double median;
  double low;
  double high;
};

Stats Summary(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

bool Silent(const soundtest::Frame& frame) { return frame.left == 0 && frame.right == 0; }

// Time from the start call to the first samples of the sound at the sink's monitor, repeated.
std::vector<double> FirstSoundDelays(const std::string& server, const std::function<void()>& before,
                                     const std::function<void()>& start, const std::function<void()>& after, int reps) {
  std::vector<double> delays;
  for (int rep = 0; rep < reps; rep++) {
    before();
    soundtest::SinkTap tap(server);
    if (!tap.IsTapping()) break;
    // What the sink still plays out from before is not the sound measured.
    tap.WaitUntil([](const std::vector<soundtest::Frame>& frames) {
      return frames.size() >= 2205 && std::all_of(frames.end() - 2205, frames.end(), Silent);
    }, 2000);
    const std::size_t from = tap.Frames().size();
    auto begin = Clock::now();
    start();
    std::size_t first = 0;
    bool heard = tap.WaitUntil([&](const std::vector<soundtest::Frame>& frames) {
      for (std::size_t i = from; i < frames.size(); i++) {
        if (!Silent(frames[i])) {
          first = i;
          return true;
        }
      }
      return false;
    }, 1000);
    if (heard) delays.push_back(Ms(tap.ArrivalOf(first) - begin));
    after();
  }
  return delays;
}

void PrintDelays(const char* what, const std::vector<double>& delays) {
  if (delays.empty()) {
    std::printf("play to first sound at the sink's monitor, %s: no sound arrived\n", what);
    return;
  }
  Stats s = Summary(delays);
  std::printf("play to first sound at the sink's monitor, %s: median %.2f ms, range %.2f-%.2f ms over %zu plays (target 30 ms)\n",
              what, s.median, s.low, s.high, delays.size());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long OpenDescriptors() {
  long count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) count++;
  return count;
}

constexpr int Drops = 100;

// A long sound plays while the server is killed and started again, and then while the server
// drops the connection, a hundred times each: when the sound is heard again, and the process's
// threads and descriptors before and after.
void MeasureDrops(soundtest::SoundServer& server, const std::filesystem::path& scratch) {
  sound::SoundBank bank;
  soundtest::WriteToneWav(scratch / "drops.wav", 300.0);
  if (SoundBankLoad(bank, (scratch / "drops.wav").string()) != 0) return;
  SoundBankPlay(bank, 0);
  SleepMs(300);
  long threads = SettledThreads();
  long descriptors = OpenDescriptors();
  std::vector<double> heard;
  for (int drop = 0; drop < Drops; drop++) {
    server.Kill();
    const auto started = Clock::now();
    server.Restart();
    if (!server.WaitReady()) break;
    soundtest::SinkTap tap(server.ControlAddress());
    std::size_t first = 0;
    const bool sounded = tap.WaitUntil([&](const std::vector<soundtest::Frame>& frames) {
      for (std::size_t i = 0; i < frames.size(); i++) {
        if (!Silent(frames[i])) {
          first = i;
          return true;
        }
      }
      return false;
    });
    if (!sounded) break;
    heard.push_back(Ms(tap.ArrivalOf(first) - started));
  }
  if (heard.size() < Drops) std::printf("server killed and started again: no sound after drop %zu\n", heard.size() + 1);
  if (!heard.empty()) {
    const Stats s = Summary(heard);
    std::printf("server killed and started again %zu times while a sound plays: heard at the new server's monitor "
                "median %.0f ms, range %.0f-%.0f ms after its start (target 3000 ms); threads %ld -> %ld, "
                "descriptors %ld -> %ld\n",
                heard.size(), s.median, s.low, s.high, threads, SettledThreads(), descriptors, OpenDescriptors());
  }

  threads = SettledThreads();
  descriptors = OpenDescriptors();
  std::vector<double> back;
  for (int drop = 0; drop < Drops; drop++) {
    if (!server.DropClients()) break;
    const auto dropped = Clock::now();
    while (!bank.output->IsSilent() && Clock::now() - dropped < std::chrono::seconds(10)) SleepMs(1);
    while (bank.output->IsSilent() && Clock::now() - dropped < std::chrono::seconds(10)) SleepMs(1);
    if (bank.output->IsSilent()) break;
    back.push_back(Ms(Clock::now() - dropped));
  }
  if (!back.empty()) {
    const Stats s = Summary(back);
    std::printf("connection dropped by the server %zu times: connected again median %.0f ms, range %.0f-%.0f ms "
                "after the drop; threads %ld -> %ld, descriptors %ld -> %ld\n",
                back.size(), s.median, s.low, s.high, threads, SettledThreads(), descriptors, OpenDescriptors());
  }
  SoundBankRelease(bank);
}

}  // namespace

int main() {
  soundtest::SoundServer server;
  if (!server.WaitReady()) {
    std::puts("the private sound server did not start (is pulseaudio installed?)");
    return 1;
  }
  setenv("PULSE_SERVER", server.Address().c_str(), 1);
  if (!sound::SoundBankStart()) {
    std::puts("the media layer did not start");
    return 1;
  }
  long rssBefore = StatusField("VmRSS");
  long threadsBefore = SettledThreads();

  // The committed sounds if they are there, else stand-ins of the same kind.
  std::filesystem::path mediaDir = TK_MEDIA_DIR;
  char pattern[] = "/tmp/sound_bench_XXXXXX";
  std::filesystem::path scratch = mkdtemp(pattern);
  bool real = true;
  for (const char* name : GameSounds) real = real && std::filesystem::exists(mediaDir / name);
  if (!real) {
    for (const char* name : GameSounds) {
      soundtest::WriteToneWav(scratch / name, std::string(name) == "music01.mp3" ? 20.0 : 0.5, 44100);
    }
    mediaDir = scratch;
    std::puts("media/ has not all six sounds yet: using generated WAV stand-ins");
  }

  // Load time: the first round also pays for the plugins and the audio sink probe.
  sound::SoundBank bank;
  for (int round = 0; round < 4; round++) {
    auto start = Clock::now();
    std::int32_t sum = 0;
    for (const char* name : GameSounds) sum = sum + SoundBankLoad(bank, (mediaDir / name).string());
    double ms = Ms(Clock::now() - start);
    std::printf("load six sounds, round %d: %.1f ms (index sum %d, want 15; target 150 ms)\n", round + 1, ms, sum);
    if (round < 3) SoundBankRelease(bank);
  }
  long rssLoaded = StatusField("VmRSS");
  long threadsLoaded = SettledThreads();
  std::printf("six sounds loaded: VmRSS %+.1f MB (%.1f -> %.1f MB), threads %+ld (%ld -> %ld) (target under 8 MB, 3 threads)\n",
              (rssLoaded - rssBefore) / 1024.0, rssBefore / 1024.0, rssLoaded / 1024.0, threadsLoaded - threadsBefore,
              threadsBefore, threadsLoaded);
  std::size_t decodedBytes = 0;
  for (std::int32_t i = 0; i < bank.soundCount; i++) {
    const platform::MediaPlayer& player = *bank.slots[i].player;
    decodedBytes += player.DecodedBytes();
    if (player.IsDecodedWhole()) {
      std::printf("  %s: decoded whole, %d channel(s), %.1f kB of samples\n", GameSounds[i], player.ChannelCount(),
                  player.DecodedBytes() / 1024.0);
    } else {
      std::printf("  %s: streamed\n", GameSounds[i]);
    }
  }
  std::printf("  samples held: %.1f kB in all\n", decodedBytes / 1024.0);

  // The spaceship's worst frame: nine sounds restarted, while others play.
  std::vector<double> frames;
  std::vector<double> calls;
  SoundBankPlay(bank, 0);
  for (int frame = 0; frame < 200; frame++) {
    auto start = Clock::now();
    for (int i = 0; i < 9; i++) {
      std::int32_t index = 1 + (frame + i) % 5;
      auto call = Clock::now();
      SoundBankStopRewind(bank, index);
      SoundBankPlay(bank, index);
      calls.push_back(Ms(Clock::now() - call));
    }
    frames.push_back(Ms(Clock::now() - start));
    SleepMs(frame % 10 == 0 ? 80 : 5);
  }
  long threadsPlaying = StatusField("Threads");
  long rssPlaying = StatusField("VmRSS");
  Stats frame = Summary(frames);
  Stats call = Summary(calls);
  std::printf("nine stop-rewind-and-play pairs in one frame: median %.4f ms, range %.4f-%.4f ms over %zu frames (target under 0.1 ms)\n",
              frame.median, frame.low, frame.high, frames.size());
  std::printf("  one pair: median %.4f ms, worst %.4f ms\n", call.median, call.high);
  std::printf("while playing: VmRSS %+.1f MB, threads %+ld against the process without sounds\n",
              (rssPlaying - rssBefore) / 1024.0, threadsPlaying - threadsBefore);

  // Delays to the first sound at the sink, with tones whose samples are non-zero from the second on.
  for (std::int32_t i = 0; i < bank.soundCount; i++) SoundBankStopRewind(bank, i);
  SoundBankRelease(bank);
  soundtest::WriteToneWav(scratch / "tone.wav", 1.0, 44100);
  soundtest::WriteToneWav(scratch / "long_tone.wav", 12.0, 44100);
  std::int32_t tone = SoundBankLoad(bank, (scratch / "tone.wav").string());
  std::int32_t longTone = SoundBankLoad(bank, (scratch / "long_tone.wav").string());
  std::printf("tone: %s, long tone: %s\n", bank.slots[tone].player->IsDecodedWhole() ? "decoded whole" : "streamed",
              bank.slots[longTone].player->IsDecodedWhole() ? "decoded whole" : "streamed");
  auto idle = [] { SleepMs(100); };
  auto rewind = [&](std::int32_t index) { return [&bank, index] { SoundBankStopRewind(bank, index); }; };
  auto play = [&](std::int32_t index) { return [&bank, index] { SoundBankPlay(bank, index); }; };
  auto restart = [&](std::int32_t index) {
    return [&bank, index] {
      SoundBankStopRewind(bank, index);
      SoundBankPlay(bank, index);
    };
  };
  PrintDelays("decoded, output idle", FirstSoundDelays(server.Address(), idle, play(tone), rewind(tone), 10));
  PrintDelays("streamed, output idle", FirstSoundDelays(server.Address(), idle, restart(longTone), rewind(longTone), 10));
  // With the output running: the long tone plays, then the measured sound restarts right after a
  // stretch of silence made by stopping the long tone.
  auto runningQuietly = [&] {
    SoundBankStopRewind(bank, tone);
    SoundBankPlay(bank, longTone);
    SleepMs(30);
    SoundBankStopRewind(bank, longTone);
    SleepMs(60);  // less than the idle delay: the output keeps running, silent
  };
  PrintDelays("decoded, output running", FirstSoundDelays(server.Address(), runningQuietly, play(tone), [] {}, 20));
  auto toneRunning = [&] {
    SoundBankStopRewind(bank, longTone);
    SoundBankPlay(bank, tone);
    SleepMs(30);
    SoundBankStopRewind(bank, tone);
    SleepMs(60);
  };
  PrintDelays("streamed restart, output running", FirstSoundDelays(server.Address(), toneRunning, restart(longTone), [] {}, 20));

  // CPU: everything stopped, then the long tone playing alone.
  for (std::int32_t i = 0; i < bank.soundCount; i++) SoundBankStopRewind(bank, i);
  SleepMs(400);
  double cpuBefore = SoundThreadCpuMs();
  auto start = Clock::now();
  SleepMs(2000);
  std::printf("CPU of the sound thread with every sound stopped: %.2f ms over %.0f ms of wall time (target ~0)\n",
              SoundThreadCpuMs() - cpuBefore, Ms(Clock::now() - start));
  SoundBankPlay(bank, longTone);
  SleepMs(100);
  cpuBefore = SoundThreadCpuMs();
  start = Clock::now();
  SleepMs(2000);
  std::printf("CPU of the sound thread with one streamed sound playing: %.2f ms over %.0f ms of wall time\n", SoundThreadCpuMs() - cpuBefore,
              Ms(Clock::now() - start));

  SoundBankRelease(bank);
  MeasureDrops(server, scratch);
  std::filesystem::remove_all(scratch);
  return 0;
}
