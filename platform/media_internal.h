#pragma once
// Inside the media layer: reading a sound file, decoding it, and the voices the output mixes.

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media.h"

namespace platform::media {

using Clock = std::chrono::steady_clock;

// The output mixes 16-bit stereo samples at this rate.
constexpr int SampleRate = 44100;
constexpr int Channels = 2;
constexpr const char* SampleCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2";
// Sounds are decoded to 16-bit samples at the output's rate but keep a mono source mono: half the
// memory, and the mixer puts each sample on both sides.
constexpr const char* DecodedCaps = "audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=[1,2]";
// Longer sounds stream instead of being decoded whole: 8 s are 1.4 MB as stereo samples.
constexpr std::int64_t WholeSoundFrames = 8 * SampleRate;
// A load that GStreamer has not finished by then fails.
constexpr auto LoadTimeout = std::chrono::seconds(5);

inline std::int64_t FramesToUnits(std::int64_t frames) { return frames * 10000000 / SampleRate; }
inline std::int64_t UnitsToFrames(std::int64_t units) { return units * SampleRate / 10000000; }

// A descriptor open for reading on a regular file; -1 with the reason for anything else (FIFO,
// device, directory), without ever waiting on the file.
int OpenSoundFile(const std::string& path, std::string* error);

// One file decoded by GStreamer into samples at SampleRate.
class Decoder {
 public:
  // Builds the decoding of the open file, which it then owns, and waits, until the deadline, until
  // the first samples are ready; null with the reason if GStreamer finds no audio stream in the
  // file or cannot decode it.
  static std::unique_ptr<Decoder> Open(int fd, Clock::time_point deadline, std::string* error);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // The length that the file tells, in frames; -1 when it does not.
  std::int64_t DurationFrames() const;
  // Samples to a frame of what the decoder gives: 1 or 2.
  int ChannelCount() const { return channels_; }

  enum class Outcome { Whole, TooLong, Failed };
  // Decodes from the start to the end into interleaved samples; TooLong once past maxFrames.
  Outcome DecodeWhole(std::int64_t maxFrames, Clock::time_point deadline, std::vector<std::int16_t>* samples,
                      std::string* error);

  // Lets the decoding run ahead of the mixer, a few buffers at most.
  bool Stream();
  // A buffer of decoded samples if one is ready, else null at once; the caller owns it.
  GstBuffer* TryPull();
  bool AtEnd();
  // Flushes and goes on decoding from the frame (blocks until the decoder has taken it in).
  void Seek(std::int64_t frame);

 private:
  Decoder() = default;
  static GstPadProbeReturn OnSourceQuery(GstPad* pad, GstPadProbeInfo* info, gpointer data);
  static void OnPadAdded(GstElement* decodebin, GstPad* pad, gpointer data);
  static void OnNoMorePads(GstElement* decodebin, gpointer data);
  static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer data);
  void Fail(const std::string& text);
  bool WaitForPreroll(Clock::time_point deadline, std::string* error);

  int fd_ = -1;                     // owned; GStreamer reads it, never opens the file itself
  GstElement* pipeline_ = nullptr;  // owned
  GstElement* convert_ = nullptr;   // owned by the pipeline: where decodebin's audio pad goes
  GstElement* sink_ = nullptr;      // owned by the pipeline: the appsink
  int channels_ = Channels;         // as negotiated at the appsink once prerolled

  std::mutex lock_;  // guards what the streaming threads report
  std::condition_variable signal_;
  bool audioLinked_ = false;
  bool prerolled_ = false;
  bool failed_ = false;
  std::string errorText_;
};

// One sound on the output: its samples or its decoder, what the players asked for, and what the
// mixer has done.
struct Voice {
  ~Voice();

  // Fixed at load.
  std::vector<std::int16_t> samples;  // decoded whole, interleaved; empty when streamed
  std::int64_t frames = 0;            // length of samples in frames
  int channels = Channels;            // samples to a frame, 1 or 2, of samples or of the stream's buffers
  std::unique_ptr<Decoder> stream;    // streamed; null when decoded whole

  // Guarded by the output's stateLock.
  bool running = false;
  std::int64_t position = 0;     // frames handed to the output since the start
  std::uint32_t moves = 0;       // SetPosition calls so far
  std::int64_t moveTarget = 0;   // streamed: the frame the last move went to
  std::uint32_t streamMoves = 0; // streamed: the moves the decoder has carried out
  bool atEnd = false;            // streamed: the decoder has given its last sample

  // The mixer's own: the streamed buffer being read (appsink reuses its samples, so only buffers are kept).
  GstBuffer* held = nullptr;
  GstMapInfo heldMap{};
  std::int64_t heldFrame = 0;     // next frame to read in it
  std::uint32_t heldMoves = 0;    // the moves when it was pulled
  void DropHeld();
};

}  // namespace platform::media

namespace platform {

struct MediaOutput::Impl {
  ~Impl();
  bool Start(std::string* error);

  void AddVoice(const std::shared_ptr<media::Voice>& voice);
  void RemoveVoice(const std::shared_ptr<media::Voice>& voice);
  void Run(media::Voice& voice);
  void Stop(media::Voice& voice);
  void SetPosition(media::Voice& voice, std::int64_t frame);
  std::int64_t Position(media::Voice& voice);
  bool IsRunning(media::Voice& voice);

  // Builds the output pipeline on the device (or the silent sink) and leaves it in READY.
  bool BuildPipeline(bool silent, std::string* error);
  void DestroyPipeline();
  static void OnNeedData(GstAppSrc* source, guint length, gpointer data);
  static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer data);
  static void OnElementAdded(GstBin* bin, GstBin* subBin, GstElement* element, gpointer data);

  // What one voice was at the start of a chunk, and what the chunk made of it.
  struct Snapshot {
    bool running;
    std::int64_t position;
    std::uint32_t moves;
    bool caughtUp;  // streamed: the decoder has carried out every move
    bool atEnd;
    std::int64_t newPosition;
    bool ended;
    bool active;
  };
  void RenderChunk(GstAppSrc* into);
  void MixVoice(media::Voice& voice, Snapshot& snapshot);
  bool AnyActiveLocked() const;
  void WorkerLoop();

  GstElement* pipeline = nullptr;  // owned: appsrc, converters, the sink
  bool silent = false;             // the sink makes no sound; stateLock once the worker runs

  // Lock order: controlLock, renderLock, stateLock.
  std::mutex controlLock;  // held by the worker while it works on a decoder or the pipeline, and to take a voice off
  std::mutex renderLock;   // held by the mixer for a whole chunk, and to add or take off a voice
  std::mutex stateLock;    // held for a few loads and stores only: the players' requests and the output's state
  std::condition_variable workSignal;
  std::vector<std::shared_ptr<media::Voice>> voices;  // changed under renderLock and stateLock both
  bool playing = false;       // the pipeline is PLAYING, else READY
  bool quiet = false;         // the mixer has had nothing to play for a while
  bool sinkFailed = false;    // the device refused while running: switch to the silent sink
  bool stopping = false;
  int quietChunks = 0;        // chunks in a row with nothing to play
  std::thread worker;

  // The mixer's own.
  std::int64_t framesOut = 0;  // frames pushed since the pipeline last left READY, for the timestamps
  std::vector<std::int32_t> mix;
  std::vector<Snapshot> snapshots;
};

}  // namespace platform
