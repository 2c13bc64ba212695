/*
 * Loads sound files into voices and plays them through a shared MediaOutput. MediaSound::Open
 * opens the file and lets ReadVoice either decode it whole or keep it as a stream;
 * MediaPlayer::Open then takes the voice out of the sound and registers it with the output. From
 * there the player only forwards calls to the output, holding its lock where it reads the playing
 * state directly, and its destructor removes the voice again.
 */
#include "platform/media.h"

#include <utility>
#include <vector>

#include "platform/media_internal.h"

namespace platform {

// libmpg123's process-wide tables; libsndfile and libpulse have none to start.
bool MediaStartup() { return mpg123_init() == MPG123_OK; }

void MediaShutdown() {}

namespace {

// The server takes up to 32 channels, at up to 384 kHz here.
constexpr int MaxChannels = PA_CHANNELS_MAX;
constexpr int MaxRate = 384000;

// Short sounds are decoded whole; longer ones, or those of unknown length, are decoded as they play.
std::shared_ptr<media::Voice> ReadVoice(std::unique_ptr<media::SoundFile> file, std::string* error) {
  // Checked before anything else because the channel count sizes the buffers below and the rate is
  // later a divisor in GetPosition.
  if (file->Channels() < 1 || file->Channels() > MaxChannels || file->Rate() < 1 || file->Rate() > MaxRate) {
    *error = "the file's channels or rate cannot be played";
    return nullptr;
  }
  auto voice = std::make_shared<media::Voice>();
  voice->channels = file->Channels();
  voice->rate = file->Rate();
  const auto wholeFrames = static_cast<std::int64_t>(media::WholeSoundSeconds * file->Rate());
  if (file->Frames() > 0 && file->Frames() <= wholeFrames) {
    // The voice keeps the mapping itself, since pcm points into it. When there is none, the
    // samples are read into memory below.
    if ((voice->mapped = file->MapSamples())) {
      voice->pcm = voice->mapped->data();
      voice->frames = file->Frames();
      return voice;
    }
    // A frame is one sample per channel, so 1000 stereo frames need 2000 elements.
    voice->samples.resize(static_cast<std::size_t>(file->Frames() * voice->channels));
    std::int64_t got = file->Read(voice->samples.data(), file->Frames());
    if (got <= 0) {
      *error = "no sound in the file";
      return nullptr;
    }
    // Read may deliver fewer frames than the file announced, so the count it returned decides the
    // size. pcm is taken only after shrink_to_fit, which may move the buffer.
    voice->samples.resize(static_cast<std::size_t>(got * voice->channels));
    voice->samples.shrink_to_fit();
    voice->pcm = voice->samples.data();
    voice->frames = got;
    return voice;
  }
  // A long sound must give its first frames now, so that a broken file fails at load.
  std::vector<std::int16_t> first(static_cast<std::size_t>(64 * voice->channels));
  // The trial read moves the file on by up to 64 frames, so it must be rewound or playing would
  // miss the start. A file that cannot seek back is refused as well.
  if (file->Read(first.data(), 64) <= 0 || !file->Seek(0)) {
    *error = "no sound in the file";
    return nullptr;
  }
  voice->stream = std::move(file);
  return voice;
}

}  // namespace

struct MediaSound::Impl {
  std::shared_ptr<media::Voice> voice;
};

MediaSound::MediaSound() : impl_(std::make_unique<Impl>()) {}

MediaSound::~MediaSound() = default;

std::unique_ptr<MediaSound> MediaSound::Open(const std::string& path, std::string* error) {
  std::string text;
  std::shared_ptr<media::Voice> voice;
  if (int fd = media::OpenSoundFile(path, &text); fd >= 0) {
    std::unique_ptr<media::SoundFile> file = media::SoundFile::Open(fd, &text);
    if (file) voice = ReadVoice(std::move(file), &text);
  }
  if (!voice) {
    // The message is gathered in a local string, so the helpers always have somewhere to write
    // even if the caller passed no error pointer.
    if (error) *error = text;
    return nullptr;
  }
  std::unique_ptr<MediaSound> sound(new MediaSound());
  sound->impl_->voice = std::move(voice);
  return sound;
}

struct MediaPlayer::Impl {
  std::shared_ptr<MediaOutput> output;
  std::shared_ptr<media::Voice> voice;
  MediaOutput::Impl& Output() const { return *output->impl_; }
};

MediaPlayer::MediaPlayer() : impl_(std::make_unique<Impl>()) {}

MediaPlayer::~MediaPlayer() {
  // A voice is set only after the output, so having one means Output() can be used. It is removed
  // before impl_ lets go of both.
  if (impl_->voice) impl_->Output().RemoveVoice(*impl_->voice);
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
  // The voice is moved, not shared: the sound is left empty and ends with this call, so each sound
  // serves one player.
  player->impl_->voice = std::move(sound->impl_->voice);
  output->impl_->AddVoice(*player->impl_->voice);
  return player;
}

void MediaPlayer::Run() { impl_->Output().Run(*impl_->voice); }

void MediaPlayer::Stop() { impl_->Output().Stop(*impl_->voice); }

void MediaPlayer::SetPosition(std::int64_t position100ns) {
  // Converts units of 100 ns to frames: 5000000, half a second, at 44100 Hz is frame 22050.
  // Multiplying before dividing keeps the fraction of a second, and the remainder below one frame
  // is dropped.
  impl_->Output().SetPosition(*impl_->voice, position100ns * impl_->voice->rate / 10000000);
}

std::int64_t MediaPlayer::GetPosition() const {
  // Held until the return, so that the position is computed under the output's lock.
  MediaLock hold(impl_->Output());
  return MediaOutput::Impl::Position(*impl_->voice) * 10000000 / impl_->voice->rate;
}

bool MediaPlayer::IsRunning() const {
  MediaLock hold(impl_->Output());
  return impl_->voice->running;
}

// ReadVoice sets stream only for sounds it did not load whole.
bool MediaPlayer::IsDecodedWhole() const { return !impl_->voice->stream; }

std::size_t MediaPlayer::DecodedBytes() const {
  const media::Voice& voice = *impl_->voice;
  // Both sizes are in 16-bit samples, hence the factor. ReadVoice fills neither for a streamed
  // sound.
  return (voice.mapped ? voice.mapped->size() : voice.samples.capacity()) * sizeof(std::int16_t);
}

int MediaPlayer::ChannelCount() const { return impl_->voice->channels; }

}  // namespace platform
