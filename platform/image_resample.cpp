// Drawing a large image under an enlarging transform without resampling where it is one colour.
//
// Bilinear sampling of four equal pixels gives that pixel exactly, so wherever every pixel that a
// part of the target samples has one value, that part is a plain fill of it: the same result as the
// resampled draw, at the cost of a fill. A zoomed picture of a veil with some text on it is mostly that.

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image_resample_native.h"

namespace platform::native {

namespace {

constexpr int CellSize = 2;  // source pixels per side of one cell of the uniformity map
constexpr int TileSize = 8;  // target pixels per side of one tile that is either filled or resampled
constexpr int MinPixels = 128 * 128;  // smaller images are resampled whole

// Which cells of a part of the image hold only the reference pixel, as counts of other cells, summed.
class UniformMap {
 public:
  // The part from (left, top) to (right, bottom), exclusive, within the image; left and top are
  // multiples of CellSize.
  UniformMap(const unsigned char* data, int stride, int left, int top, int right, int bottom, std::uint32_t reference)
      : left_(left), top_(top), columns_((right - left + CellSize - 1) / CellSize),
        rows_((bottom - top + CellSize - 1) / CellSize), sums_(static_cast<std::size_t>(columns_ + 1) * (rows_ + 1), 0) {
    std::vector<unsigned char> differs(static_cast<std::size_t>(columns_) * rows_, 0);
    for (int y = top; y < bottom; y++) {
      const unsigned char* row = data + static_cast<std::ptrdiff_t>(stride) * y;
      unsigned char* cells = &differs[static_cast<std::size_t>((y - top) / CellSize) * columns_] - left / CellSize;
      int x = left;
#if defined(__SSE2__)
      // Four pixels, two cells, at a time.
      const __m128i wanted = _mm_set1_epi32(static_cast<int>(reference));
      for (; x + 4 <= right; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(p, wanted));
        cells[x / CellSize] |= (same & 0x00FF) != 0x00FF;
        cells[x / CellSize + 1] |= (same & 0xFF00) != 0xFF00;
      }
#endif
      for (; x < right; x++) {
        std::uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        cells[x / CellSize] |= p != reference;
      }
    }
    for (int cy = 0; cy < rows_; cy++) {
      int rowSum = 0;
      for (int cx = 0; cx < columns_; cx++) {
        rowSum += differs[static_cast<std::size_t>(cy) * columns_ + cx];
        Sum(cx + 1, cy + 1) = Sum(cx + 1, cy) + rowSum;
      }
    }
  }

  // Whether every pixel from (x0, y0) to (x1, y1) inclusive is the reference; all inside the part.
  bool Uniform(int x0, int y0, int x1, int y1) const {
    const int cx0 = (x0 - left_) / CellSize, cy0 = (y0 - top_) / CellSize;
    const int cx1 = (x1 - left_) / CellSize + 1, cy1 = (y1 - top_) / CellSize + 1;
    return Sum(cx1, cy1) - Sum(cx0, cy1) - Sum(cx1, cy0) + Sum(cx0, cy0) == 0;
  }

 private:
  int& Sum(int cx, int cy) { return sums_[static_cast<std::size_t>(cy) * (columns_ + 1) + cx]; }
  int Sum(int cx, int cy) const { return sums_[static_cast<std::size_t>(cy) * (columns_ + 1) + cx]; }
  int left_, top_, columns_, rows_;
  std::vector<int> sums_;
};

enum class TileKind { Nothing, Fill, Resample };

// Runs of tiles of one kind along a row of tiles, as rectangles in target pixels.
void AddRun(cairo_t* cr, int tileX0, int tileX1, int tileY, const cairo_rectangle_int_t& area) {
  const int x0 = area.x + tileX0 * TileSize, y0 = area.y + tileY * TileSize;
  const int x1 = std::min(area.x + area.width, area.x + tileX1 * TileSize);
  const int y1 = std::min(area.y + area.height, y0 + TileSize);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
}

#if defined(__SSE2__)
// Bilinear samples of the image, blended over the target's pixels from (x0, y) to (x1, y), for a
// target that nothing clips: pixman's sample points and 7-bit weights, and its arithmetic but for
// the last bits of two products.
void BlendBilinearRow(unsigned char* targetRow, int x0, int x1, int y, const cairo_matrix_t& toImage, double imageX,
                      double imageY, const unsigned char* image, int stride, int width, int height) {
  constexpr double One = 65536.0;
  // The sample point of a pixel's centre, half a pixel back, as pixman takes it.
  const double startX = toImage.xx * (x0 + 0.5) + toImage.xy * (y + 0.5) + toImage.x0 - imageX - 0.5;
  const double startY = toImage.yx * (x0 + 0.5) + toImage.yy * (y + 0.5) + toImage.y0 - imageY - 0.5;
  auto fixed = [](double v) { return static_cast<std::int64_t>(v * One + (v < 0 ? -0.5 : 0.5)); };
  std::int64_t fx = fixed(startX), fy = fixed(startY);
  const std::int64_t stepX = fixed(toImage.xx), stepY = fixed(toImage.yx);
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  const __m128i half = _mm_set1_epi16(128);
  const __m128i max = _mm_set1_epi16(255);
  auto* out = reinterpret_cast<std::uint32_t*>(targetRow);
  for (int x = x0; x < x1; x++, fx += stepX, fy += stepY) {
    const std::int64_t ix = fx >> 16, iy = fy >> 16;
    const int wx = static_cast<int>((fx >> 9) & 0x7F) << 1, wy = static_cast<int>((fy >> 9) & 0x7F) << 1;
    std::uint32_t taps[4] = {0, 0, 0, 0};  // top left, top right, bottom left, bottom right
    if (ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height) {
      const unsigned char* top = image + iy * stride + ix * 4;
      std::memcpy(taps, top, 8);
      std::memcpy(taps + 2, top + stride, 8);
    } else {
      if (ix < -1 || iy < -1 || ix >= width || iy >= height) continue;  // every tap outside: nothing
      for (int tap = 0; tap < 4; tap++) {
        const std::int64_t tx = ix + (tap & 1), ty = iy + (tap >> 1);
        if (tx >= 0 && ty >= 0 && tx < width && ty < height) std::memcpy(&taps[tap], image + ty * stride + tx * 4, 4);
      }
    }
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(taps)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(taps + 2)), zero);
    // Down, then across, as pixman weighs the four taps: the sum down is exact in 16 bits, and the
    // products across keep 16 bits each (a weight of 256 is taken as 255.996).
    const __m128i weightY = _mm_set1_epi16(static_cast<short>(wy));
    const __m128i down = _mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(full, weightY)), _mm_mullo_epi16(bottom, weightY));
    const auto left = static_cast<short>(std::min(65535, (256 - wx) << 8)), right = static_cast<short>(wx << 8);
    const __m128i across = _mm_mulhi_epu16(down, _mm_set_epi16(right, right, right, right, left, left, left, left));
    const __m128i source = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
    // Over the target: its channels times what the sample's alpha leaves, rounded as a blend rounds.
    const __m128i alpha = _mm_shufflelo_epi16(source, 0xFF);
    const __m128i below = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[x])), zero);
    __m128i m = _mm_add_epi16(_mm_mullo_epi16(below, _mm_sub_epi16(max, alpha)), half);
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
    out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(m, source), zero)));
  }
}

// Whether the context's clip is the whole of that area, so that writing the pixels directly is right.
bool Unclipped(cairo_t* cr, const cairo_rectangle_int_t& area) {
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  const bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 && clip->rectangles[0].x <= area.x &&
                     clip->rectangles[0].y <= area.y &&
                     clip->rectangles[0].x + clip->rectangles[0].width >= area.x + area.width &&
                     clip->rectangles[0].y + clip->rectangles[0].height >= area.y + area.height;
  cairo_rectangle_list_destroy(clip);
  return whole;
}
#endif

}  // namespace

bool PaintResampledSparingly(cairo_t* cr, cairo_surface_t* image, double x, double y) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  if (static_cast<long long>(width) * height < MinPixels) return false;
  // Only where the filter is bilinear: no direction shrinks (a shrinking one is filtered wider).
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (offsetX != 0 || offsetY != 0) return false;
  cairo_matrix_t toTarget;
  cairo_get_matrix(cr, &toTarget);
  const double columnX = std::hypot(toTarget.xx, toTarget.yx), columnY = std::hypot(toTarget.xy, toTarget.yy);
  const double skew = std::fabs(toTarget.xx * toTarget.xy + toTarget.yx * toTarget.yy);
  if (!(columnX >= 1.0 && columnY >= 1.0 && skew < 1e-6 * columnX * columnY)) return false;
  cairo_matrix_t toImage = toTarget;
  if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS) return false;

  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  std::uint32_t reference;
  std::memcpy(&reference, data, 4);

  // The tiles over the part of the target that the clip leaves.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  double clipX0, clipY0, clipX1, clipY1;
  cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
  cairo_rectangle_int_t area;
  area.x = std::max(0, static_cast<int>(std::floor(clipX0)));
  area.y = std::max(0, static_cast<int>(std::floor(clipY0)));
  area.width = std::min(cairo_image_surface_get_width(target), static_cast<int>(std::ceil(clipX1))) - area.x;
  area.height = std::min(cairo_image_surface_get_height(target), static_cast<int>(std::ceil(clipY1))) - area.y;
  if (area.width <= 0 || area.height <= 0) {
    cairo_restore(cr);
    return true;
  }
  const int tileColumns = (area.width + TileSize - 1) / TileSize, tileRows = (area.height + TileSize - 1) / TileSize;
  std::vector<TileKind> tiles(static_cast<std::size_t>(tileColumns) * tileRows);
  // The first tile's top-left corner in the image, and the steps to the next tile across and down.
  double originX = area.x, originY = area.y;
  cairo_matrix_transform_point(&toImage, &originX, &originY);
  originX -= x;
  originY -= y;
  struct Step {
    double x, y;
  };
  Step stepX{TileSize, 0}, stepY{0, TileSize};
  cairo_matrix_transform_distance(&toImage, &stepX.x, &stepX.y);
  cairo_matrix_transform_distance(&toImage, &stepY.x, &stepY.y);
  // Only the part of the image that the tiles reach is looked at: a small one when enlarged much.
  double reachX0 = 1e300, reachY0 = 1e300, reachX1 = -1e300, reachY1 = -1e300;
  for (int corner = 0; corner < 4; corner++) {
    const double cx = originX + (corner & 1) * tileColumns * stepX.x + (corner >> 1) * tileRows * stepY.x;
    const double cy = originY + (corner & 1) * tileColumns * stepX.y + (corner >> 1) * tileRows * stepY.y;
    reachX0 = std::min(reachX0, cx);
    reachY0 = std::min(reachY0, cy);
    reachX1 = std::max(reachX1, cx);
    reachY1 = std::max(reachY1, cy);
  }
  auto clampTo = [](double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit))); };
  const int mapLeft = clampTo(std::floor(reachX0) - 2, width) / CellSize * CellSize;
  const int mapTop = clampTo(std::floor(reachY0) - 2, height) / CellSize * CellSize;
  const int mapRight = std::max(mapLeft, clampTo(std::ceil(reachX1) + 2, width));
  const int mapBottom = std::max(mapTop, clampTo(std::ceil(reachY1) + 2, height));
  const UniformMap map(data, stride, mapLeft, mapTop, mapRight, mapBottom, reference);
  bool anyFill = false, anyResample = false;
  for (int ty = 0; ty < tileRows; ty++) {
    for (int tx = 0; tx < tileColumns; tx++) {
      // The tile's corners in the image; the filter reaches half a pixel beyond the sample points.
      const double cornerX = originX + tx * stepX.x + ty * stepY.x, cornerY = originY + tx * stepX.y + ty * stepY.y;
      const double lowX = cornerX + std::min(0.0, stepX.x) + std::min(0.0, stepY.x);
      const double highX = cornerX + std::max(0.0, stepX.x) + std::max(0.0, stepY.x);
      const double lowY = cornerY + std::min(0.0, stepX.y) + std::min(0.0, stepY.y);
      const double highY = cornerY + std::max(0.0, stepX.y) + std::max(0.0, stepY.y);
      TileKind& kind = tiles[static_cast<std::size_t>(ty) * tileColumns + tx];
      // The taps of a sample point s are floor(s - 1/2) and the pixel after it; the slack covers
      // the rounding of pixman's fixed-point sample points.
      constexpr double Slack = 1.0 / 1024;
      const int x0 = static_cast<int>(std::floor(lowX - 0.5 - Slack)), y0 = static_cast<int>(std::floor(lowY - 0.5 - Slack));
      const int x1 = static_cast<int>(std::floor(highX - 0.5 + Slack)) + 1;
      const int y1 = static_cast<int>(std::floor(highY - 0.5 + Slack)) + 1;
      if (x1 < 0 || y1 < 0 || x0 >= width || y0 >= height) {
        kind = TileKind::Nothing;  // wholly beside the image, where it is transparent
      } else if (x0 >= 0 && y0 >= 0 && x1 < width && y1 < height && map.Uniform(x0, y0, x1, y1)) {
        kind = (reference >> 24) == 0 ? TileKind::Nothing : TileKind::Fill;
      } else {
        kind = TileKind::Resample;
      }
      anyFill = anyFill || kind == TileKind::Fill;
      anyResample = anyResample || kind == TileKind::Resample;
    }
  }
  auto addTiles = [&](TileKind wanted) {
    cairo_new_path(cr);
    for (int ty = 0; ty < tileRows; ty++) {
      int runStart = -1;
      for (int tx = 0; tx <= tileColumns; tx++) {
        const bool match = tx < tileColumns && tiles[static_cast<std::size_t>(ty) * tileColumns + tx] == wanted;
        if (match && runStart < 0) runStart = tx;
        if (!match && runStart >= 0) {
          AddRun(cr, runStart, tx, ty, area);
          runStart = -1;
        }
      }
    }
  };
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (anyFill) {
    // The reference pixel itself, premultiplied as it is stored, so the fill blends exactly like it.
    cairo_surface_t* pixel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_surface_flush(pixel);
    std::memcpy(cairo_image_surface_get_data(pixel), &reference, 4);
    cairo_surface_mark_dirty(pixel);
    cairo_set_source_surface(cr, pixel, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    addTiles(TileKind::Fill);
    cairo_fill(cr);
    cairo_surface_destroy(pixel);
  }
#if defined(__SSE2__)
  if (anyResample && cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && Unclipped(cr, area)) {
    // Nothing clips: the resampled tiles are blended straight into the target's pixels.
    cairo_surface_flush(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    const int targetStride = cairo_image_surface_get_stride(target);
    for (int ty = 0; ty < tileRows; ty++) {
      const int y0 = area.y + ty * TileSize, y1 = std::min(area.y + area.height, y0 + TileSize);
      // Each run of such tiles along the row, one span of pixels per line.
      for (int tx = 0; tx < tileColumns;) {
        if (tiles[static_cast<std::size_t>(ty) * tileColumns + tx] != TileKind::Resample) {
          tx++;
          continue;
        }
        int end = tx;
        while (end < tileColumns && tiles[static_cast<std::size_t>(ty) * tileColumns + end] == TileKind::Resample) end++;
        const int x0 = area.x + tx * TileSize, x1 = std::min(area.x + area.width, area.x + end * TileSize);
        for (int row = y0; row < y1; row++) {
          BlendBilinearRow(pixels + static_cast<std::ptrdiff_t>(targetStride) * row, x0, x1, row, toImage, x, y, data,
                           stride, width, height);
        }
        tx = end;
      }
    }
    cairo_surface_mark_dirty(target);
    anyResample = false;
  }
#endif
  if (anyResample) {
    addTiles(TileKind::Resample);
    cairo_clip(cr);
    cairo_set_matrix(cr, &toTarget);
    cairo_set_source_surface(cr, image, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return true;
}

}  // namespace platform::native
