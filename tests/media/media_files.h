#pragma once
// Reading the committed media files as the games will: raw text lines and PNG pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace media_files {

inline std::string MediaPath(const std::string& name) { return std::string(TK_MEDIA_DIR) + "/" + name; }

inline std::string ReadBytes(const std::string& name) {
  std::ifstream in(MediaPath(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The file's lines without their line breaks; a final line break ends the last line.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The non-comment lines, which the loaders parse.
inline std::vector<std::string> DataLines(const std::string& name) {
  std::vector<std::string> data;
  for (const std::string& line : Lines(ReadBytes(name))) {
    if (line.empty() || line[0] != '*') data.push_back(line);
  }
  return data;
}

// A PNG as premultiplied ARGB words.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
};

inline Picture LoadPicture(const std::string& name) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(MediaPath(name).c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < p.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < p.width; ++x) p.pixels.push_back(opaque ? row[x] | 0xFF000000u : row[x]);
    }
  }
  cairo_surface_destroy(s);
  return p;
}

}  // namespace media_files
