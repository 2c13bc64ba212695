/*
 * Decodes the audio of a file descriptor to 16-bit samples through a GStreamer pipeline: fdsrc,
 * decodebin, audioconvert, audioresample and appsink. Open builds the pipeline and waits until it
 * is prerolled or has failed; after that the caller either collects everything with DecodeWhole or
 * calls Stream and takes buffers with TryPull until AtEnd. GStreamer's callbacks run on other
 * threads and report through flags guarded by lock_, with signal_ waking the waiting Open. The
 * first error is kept and ends the decoding.
 */
#include <unistd.h>

#include <algorithm>

#include "platform/media_internal.h"

namespace platform::media {

namespace {

// Enough decoded audio ahead of the mixer to ride out a busy moment (a buffer is about 26 ms of MP3).
constexpr guint StreamBuffers = 16;
// Longest single wait in DecodeWhole, so that a failure is noticed soon even when no samples
// arrive.
constexpr auto PullSlice = std::chrono::milliseconds(20);

// Gives a floating reference, or null when the element's plugin is not installed.
GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

bool IsAudio(GstPad* pad) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  // Before negotiation a pad has no current caps, so the caps it could produce are asked for
  // instead. Only the first structure decides.
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  bool audio = false;
  if (caps && gst_caps_get_size(caps) > 0) {
    audio = g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
  }
  if (caps) gst_caps_unref(caps);
  return audio;
}

// What the appsink took: mono stays mono, anything else was mixed down to stereo.
int NegotiatedChannels(GstElement* sink) {
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
  // This default stands when the caps are absent or carry no channel count.
  int channels = Channels;
  if (caps && gst_caps_get_size(caps) > 0) {
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "channels", &channels);
  }
  if (caps) gst_caps_unref(caps);
  if (pad) gst_object_unref(pad);
  return channels == 1 ? 1 : Channels;
}

}  // namespace

std::unique_ptr<Decoder> Decoder::Open(int fd, Clock::time_point deadline, std::string* error) {
  std::unique_ptr<Decoder> decoder(new Decoder());
  // The decoder owns fd from here on, so every early return below closes it through the
  // destructor.
  decoder->fd_ = fd;
  GstElement* source = Make("fdsrc");
  GstElement* decodebin = Make("decodebin");
  GstElement* convert = Make("audioconvert");
  GstElement* resample = Make("audioresample");
  GstElement* sink = Make("appsink");
  decoder->pipeline_ = gst_pipeline_new(nullptr);
  // Turns the floating reference into one the decoder owns and the destructor releases.
  if (decoder->pipeline_) gst_object_ref_sink(decoder->pipeline_);
  if (!source || !decodebin || !convert || !resample || !sink || !decoder->pipeline_) {
    // No bin owns these elements yet. Sinking the floating reference and then dropping it frees
    // each one that was made.
    for (GstElement* element : {source, decodebin, convert, resample, sink}) {
      if (element) gst_object_unref(gst_object_ref_sink(element));
    }
    *error = "a GStreamer element for decoding is missing";
    return nullptr;
  }
  gst_bin_add_many(GST_BIN(decoder->pipeline_), source, decodebin, convert, resample, sink, nullptr);
  // Borrowed pointers: the bin owns the elements, so these hold only as long as pipeline_ does.
  decoder->convert_ = convert;
  decoder->sink_ = sink;

  g_object_set(source, "fd", fd, nullptr);
  // Read in push mode: one streaming thread per file instead of one per element that would pull.
  GstPad* sourcePad = gst_element_get_static_pad(source, "src");
  // The probe has to be in place before the pipeline leaves its initial state, because scheduling
  // is settled when the pads are activated.
  gst_pad_add_probe(sourcePad, GST_PAD_PROBE_TYPE_QUERY_UPSTREAM, &Decoder::OnSourceQuery, nullptr, nullptr);
  gst_object_unref(sourcePad);

  GstCaps* caps = gst_caps_from_string(DecodedCaps);
  // Without sync, samples come as fast as they are decoded rather than at playing speed. With drop
  // off, a full queue blocks the streaming thread instead of losing audio.
  g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", StreamBuffers, "drop", FALSE, "emit-signals", FALSE,
               "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(caps);

  GstBus* bus = gst_element_get_bus(decoder->pipeline_);
  // The handlers receive a bare pointer to the decoder and are attached before the state change,
  // so that no early message or pad is missed.
  gst_bus_set_sync_handler(bus, &Decoder::OnMessage, decoder.get(), nullptr);
  gst_object_unref(bus);
  g_signal_connect(decodebin, "pad-added", G_CALLBACK(&Decoder::OnPadAdded), decoder.get());
  g_signal_connect(decodebin, "no-more-pads", G_CALLBACK(&Decoder::OnNoMorePads), decoder.get());

  // Decodebin has no output pads until it knows the file's type, so its link to the converter is
  // left to OnPadAdded.
  if (!gst_element_link(source, decodebin) || !gst_element_link_many(convert, resample, sink, nullptr)) {
    *error = "the decoding elements do not link";
    return nullptr;
  }
  if (!decoder->WaitForPreroll(deadline, error)) return nullptr;
  // The channel count is settled only once the first buffer has reached the sink, hence after the
  // preroll.
  decoder->channels_ = NegotiatedChannels(sink);
  return decoder;
}

Decoder::~Decoder() {
  if (pipeline_) {
    // Going to NULL stops the streaming threads, so no callback can reach the decoder afterwards.
    // The descriptor is closed last, when fdsrc no longer reads from it.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
  }
  if (fd_ >= 0) close(fd_);
}

// The file can seek, but is offered for pushing only.
GstPadProbeReturn Decoder::OnSourceQuery(GstPad*, GstPadProbeInfo* info, gpointer) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_SCHEDULING) return GST_PAD_PROBE_OK;
  // Announces a seekable source with reads of at least 1 byte, no upper limit and no alignment.
  // Returning HANDLED keeps the element from answering the query itself.
  gst_query_set_scheduling(query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
  gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
  return GST_PAD_PROBE_HANDLED;
}

bool Decoder::WaitForPreroll(Clock::time_point deadline, std::string* error) {
  // The state is changed before lock_ is taken: handlers can run on this very thread during the
  // call, and they take the same lock.
  GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  std::unique_lock<std::mutex> hold(lock_);
  // If a handler has already stored an error, its more exact text is kept.
  if (change == GST_STATE_CHANGE_FAILURE && !failed_) {
    failed_ = true;
    errorText_ = "the file cannot be decoded";
  }
  // The condition is tested before sleeping, so a preroll that finished earlier is not missed. A
  // false result means the deadline passed.
  if (!signal_.wait_until(hold, deadline, [this] { return prerolled_ || failed_; })) {
    failed_ = true;
    errorText_ = "timed out preparing the file";
  }
  if (failed_) {
    *error = errorText_;
    return false;
  }
  return true;
}

void Decoder::Fail(const std::string& text) {
  std::lock_guard<std::mutex> hold(lock_);
  // Later errors often only follow from the first, so the first text stays.
  if (!failed_) errorText_ = text;
  failed_ = true;
  signal_.notify_all();
}

// On a streaming thread: the first audio stream goes to the converter, anything else is left unlinked.
void Decoder::OnPadAdded(GstElement*, GstPad* pad, gpointer data) {
  auto* self = static_cast<Decoder*>(data);
  if (!IsAudio(pad)) return;
  GstPad* target = gst_element_get_static_pad(self->convert_, "sink");
  // A converter input already in use means an earlier audio stream was taken, so a second one is
  // not linked.
  bool linked = !gst_pad_is_linked(target) && GST_PAD_LINK_SUCCESSFUL(gst_pad_link(pad, target));
  gst_object_unref(target);
  if (linked) {
    std::lock_guard<std::mutex> hold(self->lock_);
    self->audioLinked_ = true;
  }
}

void Decoder::OnNoMorePads(GstElement*, gpointer data) {
  auto* self = static_cast<Decoder*>(data);
  bool audio;
  {
    // The flag is copied out and the lock released first, because Fail takes lock_ itself and
    // would deadlock.
    std::lock_guard<std::mutex> hold(self->lock_);
    audio = self->audioLinked_;
  }
  if (!audio) self->Fail("no audio stream in the file");
}

// Every message is handled where it is posted and dropped, so the bus never fills up.
GstBusSyncReply Decoder::OnMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* self = static_cast<Decoder*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    // Posted when the pipeline has finished its change to PAUSED, with data waiting at the sink;
    // this ends the wait in WaitForPreroll.
    case GST_MESSAGE_ASYNC_DONE: {
      std::lock_guard<std::mutex> hold(self->lock_);
      self->prerolled_ = true;
      self->signal_.notify_all();
      break;
    }
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      self->Fail(error && error->message ? error->message : "unknown decoding error");
      if (error) g_error_free(error);
      break;
    }
    default:
      break;
  }
  // With GST_BUS_DROP the handler must release the message itself.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// Converts the duration from nanoseconds to frames at SampleRate, so 1.5 s gives one and a half
// times SampleRate. The result is -1 when the length is unknown.
std::int64_t Decoder::DurationFrames() const {
  gint64 duration = -1;
  if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) || duration < 0) return -1;
  return static_cast<std::int64_t>(gst_util_uint64_scale(static_cast<guint64>(duration), SampleRate, GST_SECOND));
}

// Appends to samples until the stream ends, the limit is passed or the deadline comes. On TooLong
// and Failed the samples gathered so far stay in the vector.
Decoder::Outcome Decoder::DecodeWhole(std::int64_t maxFrames, Clock::time_point deadline,
                                      std::vector<std::int16_t>* samples, std::string* error) {
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  for (;;) {
    auto now = Clock::now();
    if (now >= deadline) {
      *error = "timed out decoding the file";
      return Outcome::Failed;
    }
    // Waits no longer than one slice, and less when the deadline is nearer.
    auto wait = std::min<Clock::duration>(deadline - now, PullSlice);
    GstSample* sample = gst_app_sink_try_pull_sample(
        GST_APP_SINK(sink_), static_cast<GstClockTime>(std::chrono::nanoseconds(wait).count()));
    if (sample) {
      GstBuffer* buffer = gst_sample_get_buffer(sample);
      GstMapInfo map;
      if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto* begin = reinterpret_cast<const std::int16_t*>(map.data);
        const auto channels = static_cast<std::size_t>(channels_);
        // Rounds down to whole frames: 4098 bytes of stereo are 2049 samples, of which 2048 are
        // kept.
        std::size_t count = map.size / sizeof(std::int16_t) / channels * channels;
        samples->insert(samples->end(), begin, begin + count);
        gst_buffer_unmap(buffer, &map);
      }
      gst_sample_unref(sample);
      // Exactly maxFrames still counts as whole; only going past it gives TooLong.
      if (static_cast<std::int64_t>(samples->size()) / channels_ > maxFrames) return Outcome::TooLong;
      continue;
    }
    // No sample means either the end of the stream or a slice that ran out, so the end is checked
    // before the failure flag.
    if (gst_app_sink_is_eos(GST_APP_SINK(sink_))) return Outcome::Whole;
    std::lock_guard<std::mutex> hold(lock_);
    if (failed_) {
      *error = errorText_;
      return Outcome::Failed;
    }
  }
}

bool Decoder::Stream() { return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE; }

// Never waits. Null means nothing is ready or the stream is over, which AtEnd tells apart; a
// buffer returned must be unreferenced by the caller.
GstBuffer* Decoder::TryPull() {
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 0);
  if (!sample) return nullptr;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  // The sample owns the buffer, so an extra reference is needed for it to outlive the sample.
  if (buffer) gst_buffer_ref(buffer);
  gst_sample_unref(sample);
  return buffer;
}

// A stream that failed on the way has ended too.
bool Decoder::AtEnd() {
  if (gst_app_sink_is_eos(GST_APP_SINK(sink_))) return true;
  std::lock_guard<std::mutex> hold(lock_);
  return failed_;
}

void Decoder::Seek(std::int64_t frame) {
  // Negative frames are taken as 0, since the scaling works on unsigned numbers.
  auto at = static_cast<gint64>(gst_util_uint64_scale(static_cast<guint64>(std::max<std::int64_t>(frame, 0)),
                                                      GST_SECOND, SampleRate));
  // The flush discards buffers queued from the old position, and the accurate flag asks for the
  // exact time rather than a nearby point.
  if (gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), at)) {
    return;
  }
  // A stream that cannot seek is decoded again from its first byte.
  gst_element_set_state(pipeline_, GST_STATE_READY);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

}  // namespace platform::media
