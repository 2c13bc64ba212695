#pragma once
// Premultiplied pixels shown over the white class background; not for code outside platform/.
// Over white each channel gains exactly 255 - alpha: no multiplication, no rounding.

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::native {

inline std::uint32_t OverWhite(std::uint32_t pixel) {
  const std::uint32_t rest = 255 - (pixel >> 24);
  if (rest == 0) return pixel;
  auto channel = [&](int shift) { return std::min<std::uint32_t>(((pixel >> shift) & 0xFF) + rest, 255) << shift; };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

#if defined(__SSE2__)
// OverWhite of four pixels at a time.
inline __m128i OverWhite4(__m128i pixels) {
  const __m128i rest = _mm_xor_si128(_mm_srli_epi32(pixels, 24), _mm_set1_epi32(0xFF));
  const __m128i added = _mm_or_si128(rest, _mm_or_si128(_mm_slli_epi32(rest, 8), _mm_slli_epi32(rest, 16)));
  return _mm_or_si128(_mm_adds_epu8(pixels, added), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
#endif

}  // namespace platform::native
