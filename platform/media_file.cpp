#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/media_internal.h"

namespace platform::media {

int OpenSoundFile(const std::string& path, std::string* error) {
  // Non-blocking, so that a FIFO without a writer cannot hold the open; only regular files are read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot open the file: ") + std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *error = "not a regular file";
    return -1;
  }
  return fd;
}

namespace {

// An MP3 begins with its tag or with a frame's sync bits; anything else goes to libsndfile.
bool LooksLikeMpeg(int fd) {
  unsigned char head[3] = {};
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
  return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

}  // namespace

std::unique_ptr<SoundFile> SoundFile::Open(int fd, std::string* error) {
  std::unique_ptr<SoundFile> file(new SoundFile());
  file->fd_ = fd;
  if (!LooksLikeMpeg(fd)) {
    SF_INFO info{};
    // libsndfile closes the descriptor it is given when it fails to open, whatever it is told, so it
    // gets a copy of its own: ours is closed once, by us, and never one that another thread has
    // opened since under the same number.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
      *error = std::string("cannot read the file: ") + std::strerror(errno);
      return nullptr;
    }
    file->wave_ = sf_open_fd(copy, SFM_READ, &info, SF_TRUE);
    if (!file->wave_) {
      *error = std::string("not a sound file: ") + sf_strerror(nullptr);
      return nullptr;
    }
    file->channels_ = info.channels;
    file->rate_ = info.samplerate;
    file->format_ = info.format;
    file->frames_ = info.frames;
    return file;
  }
  int status = MPG123_OK;
  file->mpeg_ = mpg123_new(nullptr, &status);
  if (!file->mpeg_) {
    *error = "the MP3 decoder does not start";
    return nullptr;
  }
  mpg123_param(file->mpeg_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // 16-bit samples at the file's own rate and channels; the server converts the rest.
  mpg123_format_none(file->mpeg_);
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; i++) {
    mpg123_format(file->mpeg_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_open_fd(file->mpeg_, fd) != MPG123_OK ||
      mpg123_getformat(file->mpeg_, &rate, &channels, &encoding) != MPG123_OK) {
    *error = std::string("not an MP3 that can be decoded: ") + mpg123_strerror(file->mpeg_);
    return nullptr;
  }
  // The format stays the first frame's for the whole file.
  mpg123_format_none(file->mpeg_);
  mpg123_format(file->mpeg_, rate, channels, MPG123_ENC_SIGNED_16);
  file->channels_ = channels;
  file->rate_ = static_cast<int>(rate);
  off_t length = mpg123_length(file->mpeg_);
  file->frames_ = length > 0 ? static_cast<std::int64_t>(length) : -1;
  return file;
}

SoundFile::~SoundFile() {
  if (wave_) sf_close(wave_);
  if (mpeg_) {
    mpg123_close(mpeg_);
    mpg123_delete(mpeg_);
  }
  if (fd_ >= 0) close(fd_);
}

std::int64_t SoundFile::Read(std::int16_t* into, std::int64_t count) {
  if (wave_) return std::max<sf_count_t>(sf_readf_short(wave_, into, count), 0);
  const auto frameBytes = static_cast<std::size_t>(channels_) * sizeof(std::int16_t);
  auto* bytes = reinterpret_cast<unsigned char*>(into);
  std::size_t wanted = static_cast<std::size_t>(count) * frameBytes;
  std::size_t got = 0;
  while (got < wanted) {
    std::size_t done = 0;
    int status = mpg123_read(mpeg_, bytes + got, wanted - got, &done);
    got = got + done;
    if (status == MPG123_NEW_FORMAT) continue;
    if (status != MPG123_OK) break;
  }
  return static_cast<std::int64_t>(got / frameBytes);
}

MappedSamples::~MappedSamples() { munmap(base_, length_); }

namespace {

std::uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Where the samples of a RIFF WAVE file begin and how many bytes they are; false without a data chunk.
bool FindWaveData(int fd, off_t fileSize, off_t& offset, std::uint32_t& length) {
  unsigned char head[12];
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
  off_t at = sizeof head;
  while (at + 8 <= fileSize) {
    unsigned char chunk[8];
    if (pread(fd, chunk, sizeof chunk, at) != static_cast<ssize_t>(sizeof chunk)) return false;
    const std::uint32_t size = LittleEndian32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      offset = at + 8;
      length = size;
      return true;
    }
    at += 8 + static_cast<off_t>(size) + (size & 1);  // chunks are padded to an even length
  }
  return false;
}

}  // namespace

std::unique_ptr<MappedSamples> SoundFile::MapSamples() {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  if (!wave_ || frames_ <= 0 || (format_ & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV ||
      (format_ & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16 || (format_ & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG) {
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0) return nullptr;
  off_t offset = 0;
  std::uint32_t length = 0;
  if (!FindWaveData(fd_, info.st_size, offset, length)) return nullptr;
  const auto count = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
  const off_t end = offset + static_cast<off_t>(count * sizeof(std::int16_t));
  if (offset % 2 != 0 || length < count * sizeof(std::int16_t) || end > info.st_size) return nullptr;
  void* base = mmap(nullptr, static_cast<std::size_t>(end), PROT_READ, MAP_PRIVATE, fd_, 0);
  if (base == MAP_FAILED) return nullptr;
  const auto* samples = reinterpret_cast<const std::int16_t*>(static_cast<char*>(base) + offset);
  auto mapped = std::make_unique<MappedSamples>(base, static_cast<std::size_t>(end), samples, count);
  // The decoder's first frames must be the file's own: anything else it would have converted.
  std::int16_t first[64 * 2] = {};
  const std::int64_t check = std::min<std::int64_t>(64 * 2 / channels_, frames_);
  const auto checkBytes = static_cast<std::size_t>(check * channels_) * sizeof(std::int16_t);
  const sf_count_t at = sf_seek(wave_, 0, SEEK_CUR);
  const bool same = at >= 0 && sf_seek(wave_, 0, SEEK_SET) == 0 && Read(first, check) == check &&
                    std::memcmp(first, samples, checkBytes) == 0;
  if (at < 0 || sf_seek(wave_, at, SEEK_SET) != at || !same) return nullptr;
  return mapped;
}

bool SoundFile::Seek(std::int64_t frame) {
  if (wave_) return sf_seek(wave_, frame, SEEK_SET) >= 0;
  return mpg123_seek(mpeg_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace platform::media
