#include "platform/media.h"

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// playbin's GstPlayFlags: audio and software volume; no video, no subtitles.
constexpr guint PlayFlagAudio = 0x2;
constexpr guint PlayFlagSoftVolume = 0x10;
constexpr auto PrerollTimeout = std::chrono::seconds(5);
constexpr GstClockTime SettleTimeout = 2 * GST_SECOND;

// Once a sink fell back to silence, later players go straight to the silent sink.
std::atomic<bool> silentOutput{false};
std::once_flag silentNotice;

void NoteSilentOutput() {
  silentOutput.store(true);
  std::call_once(silentNotice, [] {
    std::fputs("sound: no audio output device; sounds play silently\n", stderr);
  });
}

// A sink that discards the samples but still paces them by the clock, so sounds last as long.
GstElement* MakeSilentSink() {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

bool IsSilentSink(GstElement* sink) {
  GstElementFactory* factory = gst_element_get_factory(sink);
  if (factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0) {
    return true;
  }
  if (!GST_IS_BIN(sink)) return false;
  // autoaudiosink holds the sink it picked as its only child.
  bool silent = false;
  GstIterator* it = gst_bin_iterate_recurse(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    GstElement* child = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory* childFactory = gst_element_get_factory(child);
    if (childFactory &&
        g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(childFactory)), "fakesink") == 0) {
      silent = true;
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return silent;
}

}  // namespace

bool MediaStartup() {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

// GStreamer cannot be started again after gst_deinit, and a process may start the media layer
// more than once, so its global state lives until the process ends.
void MediaShutdown() {}

struct MediaPlayer::Impl {
  GstElement* pipeline = nullptr;  // the playbin, owned
  GstElement* audioSink = nullptr;  // owned by the playbin

  std::mutex lock;  // serialises the state changes of one player
  std::atomic<bool> running{false};
  std::atomic<std::int64_t> lastPosition{0};  // 100-ns units, for when the query cannot answer

  // Filled by the bus handler on streaming threads.
  std::mutex busLock;
  std::condition_variable busSignal;
  bool asyncDone = false;
  bool failed = false;
  bool sinkFailed = false;
  std::string errorText;

  ~Impl() { Close(); }

  void Close() {
    if (!pipeline) return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    pipeline = nullptr;
    audioSink = nullptr;
  }

  // Every message is handled where it is posted and dropped, so the bus never fills up and no
  // main loop is needed.
  static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ASYNC_DONE: {
        std::lock_guard<std::mutex> hold(self->busLock);
        self->asyncDone = true;
        self->busSignal.notify_all();
        break;
      }
      case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        GstObject* source = GST_MESSAGE_SRC(message);
        std::lock_guard<std::mutex> hold(self->busLock);
        if (!self->failed) {
          self->errorText = error && error->message ? error->message : "unknown playback error";
          self->sinkFailed = self->audioSink && source &&
                             (source == GST_OBJECT(self->audioSink) ||
                              gst_object_has_as_ancestor(source, GST_OBJECT(self->audioSink)));
        }
        self->failed = true;
        self->busSignal.notify_all();
        if (error) g_error_free(error);
        break;
      }
      default:
        break;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
  }

  // Builds the playbin for the uri with the sink and waits until it is paused at the start.
  bool Preroll(const gchar* uri, GstElement* sink) {
    pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) {
      if (sink) gst_object_unref(sink);
      errorText = "the playbin element is missing";
      return false;
    }
    gst_object_ref_sink(pipeline);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Impl::OnMessage, this, nullptr);
    gst_object_unref(bus);

    audioSink = sink;
    g_object_set(pipeline, "uri", uri, "flags", PlayFlagAudio | PlayFlagSoftVolume, nullptr);
    if (sink) g_object_set(pipeline, "audio-sink", sink, nullptr);

    GstStateChangeReturn change = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    std::unique_lock<std::mutex> hold(busLock);
    if (change == GST_STATE_CHANGE_FAILURE) {
      if (!failed) errorText = "the file cannot be opened";
      failed = true;
      return false;
    }
    if (change != GST_STATE_CHANGE_ASYNC) return !failed;
    if (!busSignal.wait_for(hold, PrerollTimeout, [this] { return asyncDone || failed; })) {
      errorText = "timed out preparing the file";
      failed = true;
    }
    return !failed;
  }

  void ResetBusState() {
    std::lock_guard<std::mutex> hold(busLock);
    asyncDone = false;
    failed = false;
    sinkFailed = false;
    errorText.clear();
  }

  // Waits until a pending state change or preroll has finished.
  void Settle() { gst_element_get_state(pipeline, nullptr, nullptr, SettleTimeout); }
};

MediaPlayer::MediaPlayer() : impl_(std::make_unique<Impl>()) {}

MediaPlayer::~MediaPlayer() = default;

std::unique_ptr<MediaPlayer> MediaPlayer::Open(const std::string& path, std::string* error) {
  auto fail = [error](const std::string& text) -> std::unique_ptr<MediaPlayer> {
    if (error) *error = text;
    return nullptr;
  };
  if (!gst_is_initialized()) return fail("the media layer is not started");

  GError* uriError = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &uriError);
  if (!uri) {
    std::string text = uriError && uriError->message ? uriError->message : "bad file name";
    if (uriError) g_error_free(uriError);
    return fail(text);
  }

  std::unique_ptr<MediaPlayer> player(new MediaPlayer());
  Impl& impl = *player->impl_;
  bool silent = silentOutput.load();
  GstElement* sink = silent ? MakeSilentSink() : gst_element_factory_make("autoaudiosink", nullptr);
  bool ok = impl.Preroll(uri, sink);
  if (!ok && impl.sinkFailed && !silent) {
    // The audio output itself refused; the file may still be fine, so try it on the silent sink.
    impl.Close();
    impl.ResetBusState();
    silent = true;
    ok = impl.Preroll(uri, MakeSilentSink());
    if (ok) NoteSilentOutput();
  } else if (ok && !silent && impl.audioSink && IsSilentSink(impl.audioSink)) {
    NoteSilentOutput();
  }
  g_free(uri);
  if (!ok) {
    std::string text = impl.errorText;
    impl.Close();
    return fail(text);
  }
  return player;
}

void MediaPlayer::Run() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  // Already playing, or at its end: the state change is a no-op and nothing restarts.
  gst_element_set_state(impl_->pipeline, GST_STATE_PLAYING);
  impl_->running.store(true);
}

void MediaPlayer::Stop() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  gst_element_set_state(impl_->pipeline, GST_STATE_PAUSED);
  impl_->Settle();
  impl_->running.store(false);
}

void MediaPlayer::SetPosition(std::int64_t position100ns) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (position100ns < 0) position100ns = 0;
  gst_element_seek_simple(impl_->pipeline, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          static_cast<gint64>(position100ns) * 100);
  impl_->lastPosition.store(position100ns);
  // The flush makes the pipeline preroll again; once it has, a Run starts at the new position.
  impl_->Settle();
}

std::int64_t MediaPlayer::GetPosition() const {
  gint64 position = 0;
  if (gst_element_query_position(impl_->pipeline, GST_FORMAT_TIME, &position) && position >= 0) {
    impl_->lastPosition.store(position / 100);
    return position / 100;
  }
  return impl_->lastPosition.load();
}

bool MediaPlayer::IsRunning() const { return impl_->running.load(); }

GstElement* MediaPlayer::NativePipeline() const { return impl_->pipeline; }

}  // namespace platform
