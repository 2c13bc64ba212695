#pragma once
// What reaches the audio sink, frame by frame: tests listen to the output instead of trusting the
// positions the bank reports.

#include <gst/gst.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace soundtest {

struct Frame {
  std::int16_t left;
  std::int16_t right;
};

// The element of a pipeline that finally takes the samples: autoaudiosink's child, or the sink itself.
inline GstElement* FinalSink(GstElement* bin) {
  GstIterator* it = gst_bin_iterate_sinks(GST_BIN(bin));
  GValue item = G_VALUE_INIT;
  GstElement* sink = nullptr;
  if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    sink = GST_ELEMENT(g_value_dup_object(&item));
    g_value_unset(&item);
  }
  gst_iterator_free(it);
  if (sink && GST_IS_BIN(sink)) {
    GstElement* child = FinalSink(sink);
    gst_object_unref(sink);
    sink = child;
  }
  return sink;
}

class SinkTap {
 public:
  // Taps the element of the pipeline that finally takes the samples.
  explicit SinkTap(GstElement* pipeline) {
    GstElement* sink = FinalSink(pipeline);
    if (!sink) return;
    pad_ = gst_element_get_static_pad(sink, "sink");
    gst_object_unref(sink);
    if (pad_) probe_ = gst_pad_add_probe(pad_, GST_PAD_PROBE_TYPE_BUFFER, &SinkTap::OnBuffer, this, nullptr);
  }
  ~SinkTap() {
    if (!pad_) return;
    gst_pad_remove_probe(pad_, probe_);
    gst_object_unref(pad_);
  }
  SinkTap(const SinkTap&) = delete;
  SinkTap& operator=(const SinkTap&) = delete;

  bool IsTapping() const { return probe_ != 0; }

  // Waits until the frames heard so far satisfy the condition; false after the timeout.
  bool WaitUntil(const std::function<bool(const std::vector<Frame>&)>& condition, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> hold(lock_);
    return arrived_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return condition(frames_); });
  }

  std::vector<Frame> Frames() {
    std::lock_guard<std::mutex> hold(lock_);
    return frames_;
  }

 private:
  static GstPadProbeReturn OnBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<SinkTap*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
      std::lock_guard<std::mutex> hold(self->lock_);
      for (gsize i = 0; i + 1 < map.size / 2; i += 2) self->frames_.push_back({samples[i], samples[i + 1]});
      gst_buffer_unmap(buffer, &map);
    }
    self->arrived_.notify_all();
    return GST_PAD_PROBE_OK;
  }

  GstPad* pad_ = nullptr;
  gulong probe_ = 0;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<Frame> frames_;
};

}  // namespace soundtest
