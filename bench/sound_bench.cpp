// Figures for the sound bank: load time of the games' six sounds, delay from play to the first
// samples reaching the audio sink, and CPU time spent while every sound sits paused.

#include <gst/gst.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_bank.h"
#include "tests/sound/tone_wav.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const GameSounds[] = {"music01.mp3", "bom.wav", "laser.wav", "fire.wav", "clash.wav", "power.wav"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
         usage.ru_stime.tv_usec / 1000.0;
}

// The element that finally takes the samples: autoaudiosink's child, or the sink itself.
GstElement* FinalSink(GstElement* pipeline) {
  GstElement* sink = nullptr;
  g_object_get(pipeline, "audio-sink", &sink, nullptr);
  if (!sink) return nullptr;
  while (GST_IS_BIN(sink)) {
    GstIterator* it = gst_bin_iterate_sinks(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    GstElement* child = nullptr;
    if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      child = GST_ELEMENT(g_value_dup_object(&item));
      g_value_unset(&item);
    }
    gst_iterator_free(it);
    gst_object_unref(sink);
    if (!child) return nullptr;
    sink = child;
  }
  return sink;
}

struct FirstBuffer {
  std::atomic<bool> armed{false};
  std::atomic<std::int64_t> arrivedNs{0};
};

GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
  auto* first = static_cast<FirstBuffer*>(data);
  if (first->armed.exchange(false)) {
    first->arrivedNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
  }
  return GST_PAD_PROBE_OK;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  if (!SoundBankStart()) {
    std::puts("the media layer did not start");
    return 1;
  }

  // The committed sounds if they are there, else stand-ins of the same kind.
  std::filesystem::path mediaDir = TK_MEDIA_DIR;
  std::filesystem::path scratch;
  bool real = true;
  for (const char* name : GameSounds) real = real && std::filesystem::exists(mediaDir / name);
  if (!real) {
    char pattern[] = "/tmp/sound_bench_XXXXXX";
    scratch = mkdtemp(pattern);
    for (const char* name : GameSounds) soundtest::WriteToneWav(scratch / name, std::string(name) == "music01.mp3" ? 5.0 : 0.5, 44100);
    mediaDir = scratch;
    std::puts("media/ has not all six sounds yet: using generated WAV stand-ins");
  }

  // Load time: the first run also pays for the plugin registry and the audio sink probe.
  SoundBank bank;
  for (int round = 0; round < 4; round++) {
    auto start = Clock::now();
    std::int32_t sum = 0;
    for (const char* name : GameSounds) sum = sum + SoundBankLoad(bank, (mediaDir / name).string());
    double ms = Ms(Clock::now() - start);
    std::printf("load six sounds, round %d: %.1f ms (index sum %d, want 15; target 150 ms)\n", round + 1, ms, sum);
    if (round < 3) SoundBankRelease(bank);
  }

  // Delay from play to the first buffer on the final sink's pad after the preroll buffer.
  std::vector<double> latencies;
  for (std::int32_t index = 0; index < bank.soundCount; index++) {
    for (int rep = 0; rep < 5; rep++) {
      GstElement* sink = FinalSink(bank.slots[index].player->NativePipeline());
      if (!sink) break;
      GstPad* pad = gst_element_get_static_pad(sink, "sink");
      FirstBuffer first;
      gulong probe = gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, &first, nullptr);
      first.armed.store(true);
      auto start = Clock::now();
      SoundBankPlay(bank, index);
      while (first.arrivedNs.load() == 0 && Clock::now() - start < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      if (first.arrivedNs.load() != 0) {
        auto startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
        latencies.push_back((first.arrivedNs.load() - startNs) / 1e6);
      }
      gst_pad_remove_probe(pad, probe);
      gst_object_unref(pad);
      gst_object_unref(sink);
      SoundBankStopRewind(bank, index);
    }
  }
  if (!latencies.empty()) {
    std::printf("play to first buffer at the sink: median %.2f ms, worst %.2f ms over %zu plays (target 30 ms)\n",
                Median(latencies), *std::max_element(latencies.begin(), latencies.end()), latencies.size());
  }

  // CPU while everything is paused.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cpuBefore = ProcessCpuMs();
  auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  double cpu = ProcessCpuMs() - cpuBefore;
  std::printf("CPU with six paused sounds: %.2f ms over %.0f ms of wall time (target ~0)\n", cpu,
              Ms(Clock::now() - start));

  SoundBankRelease(bank);
  if (!scratch.empty()) std::filesystem::remove_all(scratch);
  return 0;
}
