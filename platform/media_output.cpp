#include <errno.h>

#include <algorithm>
#include <cstdio>

#include "platform/media_internal.h"

namespace platform {

namespace {

using media::Voice;

// How much of a sound the server holds ahead of what it plays, which sets how often a playing
// sound is refilled and how often the server wakes for it (less ahead wakes it more in a battle).
// A play hands the server what it can take at once, so the delay to the
// speaker is the sink's, not this. Music, decoded as it plays, wakes the thread less often.
constexpr pa_usec_t BufferUs = 100000;
constexpr pa_usec_t StreamedBufferUs = 200000;
// A sound decoded as it plays is read this many frames at a time.
constexpr std::int64_t ChunkFrames = 4096;

// A lost server is tried again after this, twice as long after each try that fails, up to the
// longest: soon enough that a restarted server is heard again within a few seconds, and rare
// enough that a machine without one does not notice the tries.
constexpr pa_usec_t FirstBackoffUs = 250000;
constexpr pa_usec_t LongestBackoffUs = 2000000;

void Tell(const char* line) { std::fprintf(stderr, "sound: %s\n", line); }

void Finish(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

bool IsReady(const Voice& voice) { return voice.server && pa_stream_get_state(voice.server) == PA_STREAM_READY; }

// A running voice that no stream plays goes on by the clock from where it is.
void Pace(Voice& voice) {
  if (voice.paced) return;
  voice.paced = true;
  voice.pacedSince = pa_rtclock_now();
}

// Takes the voice off the clock at the frame the clock has brought it to.
void Unpace(Voice& voice) {
  if (!voice.paced) return;
  const std::int64_t at = MediaOutput::Impl::Position(voice);
  voice.paced = false;
  if (at == voice.position) return;
  voice.position = at;
  if (voice.stream) voice.streamAtEnd = !voice.stream->Seek(at);
}

}  // namespace

MediaOutput::Impl::~Impl() {
  if (!loop) return;
  // Our own disconnect is no server going away.
  pa_threaded_mainloop_lock(loop);
  if (context) pa_context_set_state_callback(context, nullptr, nullptr);
  pa_threaded_mainloop_unlock(loop);
  pa_threaded_mainloop_stop(loop);
  if (retry) pa_threaded_mainloop_get_api(loop)->time_free(retry);
  DropContext();
  pa_threaded_mainloop_free(loop);
}

bool MediaOutput::Impl::Start() {
  loop = pa_threaded_mainloop_new();
  if (loop) {
    pa_threaded_mainloop_set_name(loop, "tk-sound");
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    retry = api->time_new(api, nullptr, &Impl::OnRetry, this);
    // The first try starts the sound library here, before the thread; the thread makes the later
    // ones. Nothing waits for an answer: the server thread takes it when it comes.
    if (retry) Connect();
    if (retry && pa_threaded_mainloop_start(loop) >= 0) return true;
    if (retry) api->time_free(retry);
    retry = nullptr;
    DropContext();
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
  }
  connected = false;
  if (told == Told::Playing) Tell("cannot connect to the sound server; sounds play silently");
  told = Told::NoServer;
  return false;
}

void MediaOutput::Impl::Lock() {
  if (loop) {
    pa_threaded_mainloop_lock(loop);
  } else {
    silentLock.lock();
  }
}

void MediaOutput::Impl::Unlock() {
  if (loop) {
    pa_threaded_mainloop_unlock(loop);
  } else {
    silentLock.unlock();
  }
}

std::int64_t MediaOutput::Impl::Position(const Voice& voice) {
  if (!voice.paced) return voice.position;
  const auto elapsedUs = static_cast<std::int64_t>(pa_rtclock_now() - voice.pacedSince);
  const std::int64_t at = voice.position + elapsedUs * voice.rate / 1000000;
  const std::int64_t length = voice.stream ? voice.stream->Frames() : voice.frames;
  return length > 0 ? std::min(at, length) : at;
}

void MediaOutput::Impl::DropContext() {
  if (!context) return;
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_context_disconnect(context);
  pa_context_unref(context);
  context = nullptr;
}

void MediaOutput::Impl::Connect() {
  DropContext();
  context = pa_context_new(pa_threaded_mainloop_get_api(loop), program_invocation_short_name);
  if (!context) {
    OnDisconnected();
    return;
  }
  pa_context_set_state_callback(context, &Impl::OnContextState, this);
  // A machine without a server stays silent; none is started for the game. A refusal fails the
  // context at once, which tells OnDisconnected.
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 &&
      pa_context_get_state(context) != PA_CONTEXT_FAILED) {
    OnDisconnected();
  }
}

void MediaOutput::Impl::OnConnected() {
  connected = true;
  backoffUs = 0;
  if (told == Told::NoServer || told == Told::Lost) Tell("connected to the sound server; sounds play again");
  told = Told::Playing;
  for (Voice* voice : voices) {
    if (!voice->server) ConnectVoice(*voice);
  }
}

void MediaOutput::Impl::OnDisconnected() {
  const bool was = connected;
  connected = false;
  for (Voice* voice : voices) DropStream(*voice);
  if (context) pa_context_set_state_callback(context, nullptr, nullptr);
  if (was) {
    Tell("lost the connection to the sound server; sounds play silently until it is back");
    told = Told::Lost;
  } else if (told == Told::Playing) {
    Tell("cannot connect to the sound server; sounds play silently until it answers");
    told = Told::NoServer;
  }
  RetryLater();
}

void MediaOutput::Impl::RetryLater() {
  if (retryArmed) return;
  backoffUs = backoffUs == 0 ? FirstBackoffUs : std::min(2 * backoffUs, LongestBackoffUs);
  timeval when{};
  pa_timeval_add(pa_gettimeofday(&when), backoffUs);
  pa_threaded_mainloop_get_api(loop)->time_restart(retry, &when);
  retryArmed = true;
}

void MediaOutput::Impl::OnRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
  auto* self = static_cast<Impl*>(data);
  self->retryArmed = false;
  if (!self->connected) {
    self->Connect();
    return;
  }
  for (Voice* voice : self->voices) {
    if (!voice->server) self->ConnectVoice(*voice);
  }
}

void MediaOutput::Impl::OnContextState(pa_context* context, void* data) {
  auto* self = static_cast<Impl*>(data);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    self->OnConnected();
  } else if (!PA_CONTEXT_IS_GOOD(state)) {
    self->OnDisconnected();
  }
}

void MediaOutput::Impl::OnStreamState(pa_stream* stream, void* data) {
  auto& voice = *static_cast<Voice*>(data);
  Impl& self = *voice.output;
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    voice.serverPlayed = true;
    self.backoffUs = 0;
    if (self.told == Told::NoOutput) Tell("the sound server has an output again; sounds play again");
    self.told = Told::Playing;
    if (!voice.running) return;
    // A play asked for while the stream was being set up, or before there was one.
    Fill(voice);
    Finish(pa_stream_cork(stream, 0, nullptr, nullptr));
    return;
  }
  if (PA_STREAM_IS_GOOD(state)) return;
  // Taken away by the server (its sink went) with the connection still there.
  const bool played = voice.serverPlayed;
  self.DropStream(voice);
  if (!played && self.told == Told::Playing) {
    Tell("the sound server has no output; sounds play silently until it has one");
    self.told = Told::NoOutput;
  }
  self.RetryLater();
}

// The server asks for more of a sound.
void MediaOutput::Impl::OnWrite(pa_stream*, std::size_t, void* data) { Fill(*static_cast<Voice*>(data)); }

void MediaOutput::Impl::Fill(Voice& voice) {
  if (!voice.running || !IsReady(voice)) return;
  const auto frameBytes = static_cast<std::size_t>(voice.channels) * sizeof(std::int16_t);
  auto wanted = static_cast<std::int64_t>(pa_stream_writable_size(voice.server) / frameBytes);
  if (!voice.stream) {
    std::int64_t n = std::min(wanted, voice.frames - voice.position);
    if (n <= 0) return;
    pa_stream_write(voice.server, voice.pcm + voice.position * voice.channels,
                    static_cast<std::size_t>(n) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    voice.position = voice.position + n;
    return;
  }
  while (wanted > 0 && !voice.streamAtEnd) {
    std::int64_t n = std::min(wanted, ChunkFrames);
    voice.chunk.resize(static_cast<std::size_t>(n * voice.channels));
    std::int64_t got = voice.stream->Read(voice.chunk.data(), n);
    if (got <= 0) {
      voice.streamAtEnd = true;
      break;
    }
    pa_stream_write(voice.server, voice.chunk.data(), static_cast<std::size_t>(got) * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    voice.position = voice.position + got;
    wanted = wanted - got;
  }
}

void MediaOutput::Impl::AddVoice(Voice& voice) {
  MediaLock hold(*this);
  voice.output = this;
  voices.push_back(&voice);
  if (connected) ConnectVoice(voice);
}

void MediaOutput::Impl::ConnectVoice(Voice& voice) {
  pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(voice.rate), static_cast<std::uint8_t>(voice.channels)};
  pa_channel_map map;
  pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
  // The stream plays on from where the clock has brought the voice by now.
  Unpace(voice);
  voice.server = pa_stream_new(context, "sound", &format, &map);
  voice.serverPlayed = false;
  if (!voice.server) {
    if (voice.running) Pace(voice);
    RetryLater();
    return;
  }
  pa_stream_set_state_callback(voice.server, &Impl::OnStreamState, &voice);
  pa_stream_set_write_callback(voice.server, &Impl::OnWrite, &voice);
  const auto frameBytes = static_cast<std::uint32_t>(pa_frame_size(&format));
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(voice.stream ? StreamedBufferUs : BufferUs, &format));
  // A sound starts as soon as its first frame is there, also one shorter than the buffer.
  attr.prebuf = frameBytes;
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_playback(voice.server, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    DropStream(voice);
    RetryLater();
  }
}

void MediaOutput::Impl::DropStream(Voice& voice) {
  if (!voice.server) return;
  pa_stream_set_state_callback(voice.server, nullptr, nullptr);
  pa_stream_set_write_callback(voice.server, nullptr, nullptr);
  pa_stream_disconnect(voice.server);
  pa_stream_unref(voice.server);
  voice.server = nullptr;
  if (voice.running) Pace(voice);
}

void MediaOutput::Impl::RemoveVoice(Voice& voice) {
  MediaLock hold(*this);
  DropStream(voice);
  voices.erase(std::remove(voices.begin(), voices.end(), &voice), voices.end());
}

void MediaOutput::Impl::Run(Voice& voice) {
  MediaLock hold(*this);
  if (voice.running) return;
  voice.running = true;
  if (!IsReady(voice)) {
    // A stream being set up plays it from here once it is ready; without one the clock takes it on.
    if (!voice.server) Pace(voice);
    return;
  }
  Fill(voice);
  Finish(pa_stream_cork(voice.server, 0, nullptr, nullptr));
}

void MediaOutput::Impl::Stop(Voice& voice) {
  MediaLock hold(*this);
  Unpace(voice);
  voice.running = false;
  if (IsReady(voice)) Finish(pa_stream_cork(voice.server, 1, nullptr, nullptr));
}

void MediaOutput::Impl::SetPosition(Voice& voice, std::int64_t frame) {
  MediaLock hold(*this);
  frame = std::max<std::int64_t>(frame, 0);
  if (voice.stream) {
    voice.streamAtEnd = !voice.stream->Seek(frame);
  } else {
    frame = std::min(frame, voice.frames);
  }
  voice.position = frame;
  if (voice.paced) voice.pacedSince = pa_rtclock_now();
  if (!IsReady(voice)) return;
  // What the server still holds is from the old position.
  Finish(pa_stream_flush(voice.server, nullptr, nullptr));
  Fill(voice);
}

MediaOutput::MediaOutput() : impl_(std::make_unique<Impl>()) {}

MediaOutput::~MediaOutput() = default;

std::shared_ptr<MediaOutput> MediaOutput::Open() {
  std::shared_ptr<MediaOutput> output(new MediaOutput());
  output->impl_->Start();
  return output;
}

bool MediaOutput::IsSilent() const {
  MediaLock hold(*impl_);
  return !impl_->connected;
}

}  // namespace platform
