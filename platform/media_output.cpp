#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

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

std::once_flag silentNotice;

void NoteSilentOutput() {
  std::call_once(silentNotice, [] { std::fputs("sound: no audio output device; sounds play silently\n", stderr); });
}

void Finish(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

bool IsReady(const Voice& voice) { return voice.server && pa_stream_get_state(voice.server) == PA_STREAM_READY; }

}  // namespace

MediaOutput::Impl::~Impl() {
  if (!loop) return;
  // Our own disconnect is no server going away.
  pa_threaded_mainloop_lock(loop);
  pa_context_set_state_callback(context, nullptr, nullptr);
  pa_threaded_mainloop_unlock(loop);
  pa_threaded_mainloop_stop(loop);
  if (context) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_threaded_mainloop_free(loop);
}

bool MediaOutput::Impl::Connect() {
  loop = pa_threaded_mainloop_new();
  if (!loop) return false;
  pa_threaded_mainloop_set_name(loop, "tk-sound");
  context = pa_context_new(pa_threaded_mainloop_get_api(loop), program_invocation_short_name);
  bool started = false;
  if (context) {
    pa_context_set_state_callback(context, &Impl::OnContextState, this);
    // A machine without a server stays silent; none is started for the game.
    started = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  }
  pa_threaded_mainloop_lock(loop);
  if (started && pa_threaded_mainloop_start(loop) >= 0) {
    for (;;) {
      pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) silent = false;
      if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
      pa_threaded_mainloop_wait(loop);
    }
  }
  pa_threaded_mainloop_unlock(loop);
  if (!silent) return true;
  // Nothing mixes or waits for a server that is not there: no thread is left either.
  pa_threaded_mainloop_stop(loop);
  if (context) {
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }
  pa_threaded_mainloop_free(loop);
  loop = nullptr;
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

// On the server thread.
void MediaOutput::Impl::OnContextState(pa_context* context, void* data) {
  auto* self = static_cast<Impl*>(data);
  pa_context_state_t state = pa_context_get_state(context);
  if (!PA_CONTEXT_IS_GOOD(state) && !self->silent) {
    // The server went away: the sounds go on silently.
    self->silent = true;
    NoteSilentOutput();
  }
  pa_threaded_mainloop_signal(self->loop, 0);
}

void MediaOutput::Impl::OnStreamState(pa_stream* stream, void* data) {
  auto* voice = static_cast<Voice*>(data);
  if (pa_stream_get_state(stream) != PA_STREAM_READY || !voice->running) return;
  // A play asked for while the stream was being set up.
  Fill(*voice);
  Finish(pa_stream_cork(stream, 0, nullptr, nullptr));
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
    pa_stream_write(voice.server, voice.samples.data() + voice.position * voice.channels,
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
  if (silent) return;
  pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(voice.rate), static_cast<std::uint8_t>(voice.channels)};
  pa_channel_map map;
  pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
  voice.server = pa_stream_new(context, "sound", &format, &map);
  if (!voice.server) return;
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
    pa_stream_unref(voice.server);
    voice.server = nullptr;
  }
}

void MediaOutput::Impl::RemoveVoice(Voice& voice) {
  MediaLock hold(*this);
  if (!voice.server) return;
  pa_stream_set_state_callback(voice.server, nullptr, nullptr);
  pa_stream_set_write_callback(voice.server, nullptr, nullptr);
  pa_stream_disconnect(voice.server);
  pa_stream_unref(voice.server);
  voice.server = nullptr;
}

void MediaOutput::Impl::Run(Voice& voice) {
  MediaLock hold(*this);
  if (voice.running) return;
  voice.running = true;
  if (!IsReady(voice)) return;
  Fill(voice);
  Finish(pa_stream_cork(voice.server, 0, nullptr, nullptr));
}

void MediaOutput::Impl::Stop(Voice& voice) {
  MediaLock hold(*this);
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
  if (!IsReady(voice)) return;
  // What the server still holds is from the old position.
  Finish(pa_stream_flush(voice.server, nullptr, nullptr));
  Fill(voice);
}

MediaOutput::MediaOutput() : impl_(std::make_unique<Impl>()) {}

MediaOutput::~MediaOutput() = default;

std::shared_ptr<MediaOutput> MediaOutput::Open() {
  std::shared_ptr<MediaOutput> output(new MediaOutput());
  if (!output->impl_->Connect()) NoteSilentOutput();
  return output;
}

bool MediaOutput::IsSilent() const {
  MediaLock hold(*impl_);
  return impl_->silent;
}

}  // namespace platform
