#include "platform/media.h"

#include <gst/gst.h>

#include "platform/media_internal.h"

namespace platform {

bool MediaStartup() {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    if (error) g_error_free(error);
    return false;
  }
  // GStreamer's streaming threads come from GLib's pool and would otherwise idle there for 15 s
  // after each load, and each time the output goes idle.
  g_thread_pool_set_max_unused_threads(0);
  return true;
}

// GStreamer cannot be started again after gst_deinit, and a process may start the media layer
// more than once, so its global state lives until the process ends.
void MediaShutdown() {}

namespace media {

Voice::~Voice() { DropHeld(); }

void Voice::DropHeld() {
  if (!held) return;
  gst_buffer_unmap(held, &heldMap);
  gst_buffer_unref(held);
  held = nullptr;
}

}  // namespace media

namespace {

// Short sounds are decoded whole; longer ones, or those of unknown length that turn out longer, stream.
std::shared_ptr<media::Voice> PrepareVoice(std::unique_ptr<media::Decoder> decoder, media::Clock::time_point deadline,
                                           std::string* error) {
  auto voice = std::make_shared<media::Voice>();
  voice->channels = decoder->ChannelCount();
  if (decoder->DurationFrames() <= media::WholeSoundFrames) {
    switch (decoder->DecodeWhole(media::WholeSoundFrames, deadline, &voice->samples, error)) {
      case media::Decoder::Outcome::Whole:
        voice->samples.shrink_to_fit();
        voice->frames = static_cast<std::int64_t>(voice->samples.size()) / voice->channels;
        return voice;
      case media::Decoder::Outcome::Failed:
        return nullptr;
      case media::Decoder::Outcome::TooLong:
        std::vector<std::int16_t>().swap(voice->samples);
        decoder->Seek(0);
        break;
    }
  }
  if (!decoder->Stream()) {
    *error = "the file cannot be streamed";
    return nullptr;
  }
  voice->stream = std::move(decoder);
  return voice;
}

}  // namespace

struct MediaPlayer::Impl {
  std::shared_ptr<MediaOutput> output;
  std::shared_ptr<media::Voice> voice;
  MediaOutput::Impl& Output() const { return *output->impl_; }
};

MediaPlayer::MediaPlayer() : impl_(std::make_unique<Impl>()) {}

MediaPlayer::~MediaPlayer() {
  if (impl_->voice) impl_->Output().RemoveVoice(impl_->voice);
}

struct MediaSound::Impl {
  std::shared_ptr<media::Voice> voice;
};

MediaSound::MediaSound() : impl_(std::make_unique<Impl>()) {}

MediaSound::~MediaSound() = default;

std::unique_ptr<MediaSound> MediaSound::Open(const std::string& path, std::string* error) {
  std::string text;
  const media::Clock::time_point deadline = media::Clock::now() + media::LoadTimeout;
  std::shared_ptr<media::Voice> voice;
  if (!gst_is_initialized()) {
    text = "the media layer is not started";
  } else if (int fd = media::OpenSoundFile(path, &text); fd >= 0) {
    std::unique_ptr<media::Decoder> decoder = media::Decoder::Open(fd, deadline, &text);
    if (decoder) voice = PrepareVoice(std::move(decoder), deadline, &text);
  }
  if (!voice) {
    if (error) *error = text;
    return nullptr;
  }
  std::unique_ptr<MediaSound> sound(new MediaSound());
  sound->impl_->voice = std::move(voice);
  return sound;
}

std::unique_ptr<MediaPlayer> MediaPlayer::Open(const std::shared_ptr<MediaOutput>& output, const std::string& path,
                                               std::string* error) {
  if (!output) {
    if (error) *error = "no audio output";
    return nullptr;
  }
  std::unique_ptr<MediaSound> sound = MediaSound::Open(path, error);
  if (!sound) return nullptr;
  return Open(output, std::move(sound), error);
}

std::unique_ptr<MediaPlayer> MediaPlayer::Open(const std::shared_ptr<MediaOutput>& output,
                                               std::unique_ptr<MediaSound> sound, std::string* error) {
  if (!output || !sound) {
    if (error) *error = output ? "no sound" : "no audio output";
    return nullptr;
  }
  std::unique_ptr<MediaPlayer> player(new MediaPlayer());
  player->impl_->output = output;
  player->impl_->voice = std::move(sound->impl_->voice);
  output->impl_->AddVoice(player->impl_->voice);
  return player;
}

void MediaPlayer::Run() { impl_->Output().Run(*impl_->voice); }

void MediaPlayer::Stop() { impl_->Output().Stop(*impl_->voice); }

void MediaPlayer::SetPosition(std::int64_t position100ns) {
  impl_->Output().SetPosition(*impl_->voice, media::UnitsToFrames(position100ns));
}

std::int64_t MediaPlayer::GetPosition() const {
  return media::FramesToUnits(impl_->Output().Position(*impl_->voice));
}

bool MediaPlayer::IsRunning() const { return impl_->Output().IsRunning(*impl_->voice); }

bool MediaPlayer::IsDecodedWhole() const { return !impl_->voice->stream; }

std::size_t MediaPlayer::DecodedBytes() const { return impl_->voice->samples.capacity() * sizeof(std::int16_t); }

int MediaPlayer::ChannelCount() const { return impl_->voice->channels; }

}  // namespace platform
