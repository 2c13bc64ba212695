#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>

#include "platform/media_internal.h"

namespace platform {

namespace {

using media::Channels;
using media::SampleRate;
using media::Voice;

// The mixer hands the output 10 ms at a time: a play is heard at most one chunk later.
constexpr int ChunkFrames = SampleRate / 100;
// After this many chunks with nothing to play (the device has played out what it holds) the
// output stops, so that an idle game pushes no silence and keeps no streaming thread.
constexpr int QuietChunksBeforeIdle = 25;
// How far ahead of the speaker the device may buffer, in microseconds.
constexpr gint64 DeviceBufferUs = 50000;
constexpr gint64 DevicePeriodUs = 10000;

// Once an output fell back to silence, later outputs go straight to the silent sink.
std::atomic<bool> silentOutput{false};
std::once_flag silentNotice;

void NoteSilentOutput() {
  silentOutput.store(true);
  std::call_once(silentNotice, [] {
    std::fputs("sound: no audio output device; sounds play silently\n", stderr);
  });
}

bool IsFakeSink(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0;
}

// autoaudiosink holds the sink it picked as its child: a fakesink when no device would open.
bool IsSilentSink(GstElement* sink) {
  if (IsFakeSink(sink)) return true;
  if (!GST_IS_BIN(sink)) return false;
  bool silent = false;
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    if (IsFakeSink(GST_ELEMENT(g_value_get_object(&item)))) silent = true;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return silent;
}

bool HasProperty(GstElement* element, const char* name) {
  return g_object_class_find_property(G_OBJECT_GET_CLASS(element), name) != nullptr;
}

std::int16_t Clamp16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// Adds frames of a voice to the stereo mix; a mono frame goes to both sides.
void AddSamples(std::int32_t* to, const std::int16_t* from, std::int64_t frames, int channels) {
  if (channels == 1) {
    for (std::int64_t i = 0; i < frames; i++) {
      to[2 * i] += from[i];
      to[2 * i + 1] += from[i];
    }
    return;
  }
  for (std::int64_t i = 0; i < frames * Channels; i++) to[i] += from[i];
}

}  // namespace

MediaOutput::Impl::~Impl() {
  {
    std::lock_guard<std::mutex> hold(stateLock);
    stopping = true;
  }
  workSignal.notify_all();
  if (worker.joinable()) worker.join();
  DestroyPipeline();
}

bool MediaOutput::Impl::Start(std::string* error) {
  bool quietDevice = silentOutput.load();
  if (!BuildPipeline(quietDevice, error)) {
    // The audio device itself refused; sounds still play, on the silent sink.
    if (quietDevice || !BuildPipeline(true, error)) return false;
  }
  {
    std::lock_guard<std::mutex> hold(stateLock);
    if (silent) NoteSilentOutput();
  }
  mix.resize(static_cast<std::size_t>(ChunkFrames) * Channels);
  worker = std::thread([this] { WorkerLoop(); });
  return true;
}

bool MediaOutput::Impl::BuildPipeline(bool silentSink, std::string* error) {
  pipeline = gst_pipeline_new(nullptr);
  if (pipeline) gst_object_ref_sink(pipeline);
  GstElement* source = gst_element_factory_make("appsrc", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* sink = gst_element_factory_make(silentSink ? "fakesink" : "autoaudiosink", nullptr);
  if (!pipeline || !source || !convert || !resample || !sink) {
    for (GstElement* element : {source, convert, resample, sink}) {
      if (element) gst_object_unref(gst_object_ref_sink(element));
    }
    DestroyPipeline();
    *error = "a GStreamer element for the audio output is missing";
    return false;
  }
  gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
  if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
    DestroyPipeline();
    *error = "the audio output elements do not link";
    return false;
  }

  // A live source, so that the output never waits for a first buffer to go to PLAYING.
  GstCaps* caps = gst_caps_from_string(media::SampleCaps);
  g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "stream-type",
               GST_APP_STREAM_TYPE_STREAM, "emit-signals", FALSE, "block", FALSE, nullptr);
  gst_caps_unref(caps);
  GstAppSrcCallbacks callbacks{};
  callbacks.need_data = &Impl::OnNeedData;
  gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, this, nullptr);
  g_object_set(sink, "sync", TRUE, nullptr);
  g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&Impl::OnElementAdded), this);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, &Impl::OnMessage, this, nullptr);
  gst_object_unref(bus);

  // READY opens the device; the output stays there until something plays.
  if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    DestroyPipeline();
    *error = "the audio output does not start";
    return false;
  }
  bool quietSink = silentSink || IsSilentSink(sink);
  std::lock_guard<std::mutex> hold(stateLock);
  silent = quietSink;
  return true;
}

void MediaOutput::Impl::DestroyPipeline() {
  if (!pipeline) return;
  gst_element_set_state(pipeline, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  pipeline = nullptr;
}

// A device sink buffers 200 ms by default; a game's sounds want to be heard sooner.
void MediaOutput::Impl::OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (HasProperty(element, "buffer-time") && HasProperty(element, "latency-time")) {
    g_object_set(element, "buffer-time", DeviceBufferUs, "latency-time", DevicePeriodUs, nullptr);
  }
}

GstBusSyncReply MediaOutput::Impl::OnMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* self = static_cast<Impl*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> hold(self->stateLock);
      if (!self->silent && !self->sinkFailed) self->sinkFailed = wake = true;
    }
    if (wake) self->workSignal.notify_one();
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void MediaOutput::Impl::OnNeedData(GstAppSrc* source, guint, gpointer data) {
  static_cast<Impl*>(data)->RenderChunk(source);
}

// On the output's streaming thread: mixes the next chunk from what the voices were at its start.
void MediaOutput::Impl::RenderChunk(GstAppSrc* into) {
  std::lock_guard<std::mutex> render(renderLock);
  snapshots.resize(voices.size());
  {
    std::lock_guard<std::mutex> hold(stateLock);
    for (std::size_t i = 0; i < voices.size(); i++) {
      const Voice& voice = *voices[i];
      snapshots[i] = {voice.running, voice.position, voice.moves, voice.moves == voice.streamMoves,
                      voice.atEnd,   voice.position, false,       false};
    }
  }
  std::fill(mix.begin(), mix.end(), 0);
  bool anyActive = false;
  for (std::size_t i = 0; i < voices.size(); i++) {
    MixVoice(*voices[i], snapshots[i]);
    anyActive = anyActive || snapshots[i].active;
  }
  bool wake = false;
  {
    std::lock_guard<std::mutex> hold(stateLock);
    for (std::size_t i = 0; i < voices.size(); i++) {
      Voice& voice = *voices[i];
      // A move asked for meanwhile wins over what this chunk played.
      if (voice.moves != snapshots[i].moves) continue;
      voice.position = snapshots[i].newPosition;
      if (snapshots[i].ended) voice.atEnd = true;
    }
    if (anyActive) {
      quietChunks = 0;
      quiet = false;
    } else if (++quietChunks >= QuietChunksBeforeIdle && !quiet) {
      quiet = wake = true;
    }
  }
  if (wake) workSignal.notify_one();

  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, mix.size() * sizeof(std::int16_t), nullptr);
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
    auto* out = reinterpret_cast<std::int16_t*>(map.data);
    for (std::size_t i = 0; i < mix.size(); i++) out[i] = Clamp16(mix[i]);
    gst_buffer_unmap(buffer, &map);
  }
  GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(static_cast<guint64>(framesOut), GST_SECOND, SampleRate);
  GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(ChunkFrames, GST_SECOND, SampleRate);
  framesOut = framesOut + ChunkFrames;
  gst_app_src_push_buffer(into, buffer);
}

void MediaOutput::Impl::MixVoice(Voice& voice, Snapshot& s) {
  if (!voice.stream) {
    if (!s.running) return;
    std::int64_t n = std::clamp<std::int64_t>(voice.frames - s.position, 0, ChunkFrames);
    AddSamples(mix.data(), voice.samples.data() + s.position * voice.channels, n, voice.channels);
    s.newPosition = s.position + n;
    s.active = n > 0;
    return;
  }
  // A sample pulled before the latest move is from the old position.
  if (voice.held && voice.heldMoves != s.moves) voice.DropHeld();
  if (!s.running || s.atEnd) return;
  // Until the decoder has carried out the move, the sound waits.
  s.active = true;
  if (!s.caughtUp) return;
  std::int64_t filled = 0;
  while (filled < ChunkFrames) {
    if (!voice.held) {
      GstBuffer* buffer = voice.stream->TryPull();
      if (!buffer) {
        s.ended = voice.stream->AtEnd();
        break;
      }
      if (!gst_buffer_map(buffer, &voice.heldMap, GST_MAP_READ)) {
        gst_buffer_unref(buffer);
        continue;
      }
      voice.held = buffer;
      voice.heldFrame = 0;
      voice.heldMoves = s.moves;
    }
    auto heldFrames = static_cast<std::int64_t>(voice.heldMap.size / (sizeof(std::int16_t) * voice.channels));
    std::int64_t take = std::min(heldFrames - voice.heldFrame, ChunkFrames - filled);
    const auto* from = reinterpret_cast<const std::int16_t*>(voice.heldMap.data) + voice.heldFrame * voice.channels;
    AddSamples(mix.data() + filled * Channels, from, take, voice.channels);
    voice.heldFrame = voice.heldFrame + take;
    filled = filled + take;
    if (voice.heldFrame >= heldFrames) voice.DropHeld();
  }
  s.newPosition = s.position + filled;
  s.active = !s.ended;
}

bool MediaOutput::Impl::AnyActiveLocked() const {
  for (const auto& voice : voices) {
    if (!voice->running) continue;
    if (voice->stream ? (voice->moves != voice->streamMoves || !voice->atEnd) : voice->position < voice->frames) {
      return true;
    }
  }
  return false;
}

// The output's own thread: moves the streamed decoders, starts and stops the pipeline, and
// swaps in the silent sink when the device fails. Nothing a player calls waits for it.
void MediaOutput::Impl::WorkerLoop() {
  enum class Job { None, SwapSink, Seek, Play, Idle };
  for (;;) {
    std::unique_lock<std::mutex> control(controlLock);
    std::unique_lock<std::mutex> state(stateLock);
    Job job = Job::None;
    std::shared_ptr<Voice> seekVoice;
    auto findJob = [&] {
      job = Job::None;
      if (stopping) return true;
      if (sinkFailed) {
        job = Job::SwapSink;
        return true;
      }
      for (const auto& voice : voices) {
        if (voice->stream && voice->moves != voice->streamMoves) {
          job = Job::Seek;
          seekVoice = voice;
          return true;
        }
      }
      bool active = AnyActiveLocked();
      if (active && !playing) job = Job::Play;
      if (!active && playing && quiet) job = Job::Idle;
      return job != Job::None;
    };
    if (!findJob()) {
      // Waiting without the control lock, so that a voice can be taken off meanwhile.
      control.unlock();
      workSignal.wait(state);
      continue;
    }
    if (stopping) return;
    switch (job) {
      case Job::SwapSink: {
        state.unlock();
        DestroyPipeline();
        std::string error;
        bool built = BuildPipeline(true, &error);
        state.lock();
        sinkFailed = false;
        playing = false;
        if (built) NoteSilentOutput();
        break;
      }
      case Job::Seek: {
        std::uint32_t moves = seekVoice->moves;
        std::int64_t target = seekVoice->moveTarget;
        state.unlock();
        seekVoice->stream->Seek(target);
        state.lock();
        seekVoice->streamMoves = moves;
        seekVoice->atEnd = false;
        break;
      }
      case Job::Play:
        state.unlock();
        {
          // Out of READY the pipeline's time starts again at 0.
          std::lock_guard<std::mutex> render(renderLock);
          framesOut = 0;
        }
        if (pipeline) gst_element_set_state(pipeline, GST_STATE_PLAYING);
        state.lock();
        playing = true;
        quiet = false;
        quietChunks = 0;
        break;
      case Job::Idle:
        state.unlock();
        if (pipeline) gst_element_set_state(pipeline, GST_STATE_READY);
        state.lock();
        playing = false;
        break;
      case Job::None:
        break;
    }
  }
}

void MediaOutput::Impl::AddVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> render(renderLock);
  std::lock_guard<std::mutex> state(stateLock);
  voices.push_back(voice);
}

void MediaOutput::Impl::RemoveVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> control(controlLock);
  std::lock_guard<std::mutex> render(renderLock);
  std::lock_guard<std::mutex> state(stateLock);
  voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void MediaOutput::Impl::Run(Voice& voice) {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(stateLock);
    voice.running = true;
    wake = !playing && AnyActiveLocked();
  }
  if (wake) workSignal.notify_one();
}

void MediaOutput::Impl::Stop(Voice& voice) {
  std::lock_guard<std::mutex> hold(stateLock);
  voice.running = false;
}

void MediaOutput::Impl::SetPosition(Voice& voice, std::int64_t frame) {
  bool wake;
  {
    std::lock_guard<std::mutex> hold(stateLock);
    frame = std::max<std::int64_t>(frame, 0);
    if (!voice.stream) frame = std::min(frame, voice.frames);
    voice.moves = voice.moves + 1;
    voice.moveTarget = frame;
    voice.position = frame;
    voice.atEnd = false;
    wake = voice.stream != nullptr;
  }
  if (wake) workSignal.notify_one();
}

std::int64_t MediaOutput::Impl::Position(Voice& voice) {
  std::lock_guard<std::mutex> hold(stateLock);
  return voice.position;
}

bool MediaOutput::Impl::IsRunning(Voice& voice) {
  std::lock_guard<std::mutex> hold(stateLock);
  return voice.running;
}

MediaOutput::MediaOutput() : impl_(std::make_unique<Impl>()) {}

MediaOutput::~MediaOutput() = default;

std::shared_ptr<MediaOutput> MediaOutput::Open(std::string* error) {
  std::string text;
  std::shared_ptr<MediaOutput> output(new MediaOutput());
  if (!gst_is_initialized()) {
    text = "the media layer is not started";
  } else if (output->impl_->Start(&text)) {
    return output;
  }
  if (error) *error = text;
  return nullptr;
}

GstElement* MediaOutput::NativePipeline() const { return impl_->pipeline; }

}  // namespace platform
