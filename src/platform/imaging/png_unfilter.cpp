#include "platform/imaging/png_unfilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace trinkora::imaging {

namespace {

inline uchar Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uchar>(a);
  return static_cast<uchar>(pb <= pc ? b : c);
}

#if defined(__SSE2__)
// The filters that depend on the pixel to the left, a pixel (3 or 4 bytes) at a time in the
// lanes of a vector: Sub, Average and Paeth are most of a PNG's rows and, byte by byte, cost
// as much as the inflate.
// The bytes are put together in a register: copied into a word in memory, a three-byte pixel
// would be read back before its parts had arrived, a stall on every pixel.
template <int bpp>
__m128i LoadPixel(const uchar* p) {
  std::uint32_t v = 0;
  if constexpr (bpp == 4) {
    std::memcpy(&v, p, 4);
  } else {
    std::uint16_t low = 0;
    std::memcpy(&low, p, 2);
    v = low | std::uint32_t(p[2]) << 16;
  }
  return _mm_cvtsi32_si128(static_cast<int>(v));
}
template <int bpp>
void StorePixel(uchar* p, __m128i v) {
  const auto bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
  if constexpr (bpp == 4) {
    std::memcpy(p, &bits, 4);
  } else {
    const auto low = static_cast<std::uint16_t>(bits);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<uchar>(bits >> 16);
  }
}

template <int bpp>
void UndoSub(uchar* p, std::size_t pixels) {
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i < pixels; ++i, p += bpp) {
    left = _mm_add_epi8(left, LoadPixel<bpp>(p));
    StorePixel<bpp>(p, left);
  }
}

template <int bpp>
void UndoAverage(uchar* p, const uchar* up, std::size_t pixels) {
  const __m128i one = _mm_set1_epi8(1);
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i < pixels; ++i, p += bpp, up += bpp) {
    const __m128i above = LoadPixel<bpp>(up);
    // _mm_avg_epu8 rounds up; the filter rounds down.
    __m128i mean = _mm_avg_epu8(left, above);
    mean = _mm_sub_epi8(mean, _mm_and_si128(_mm_xor_si128(left, above), one));
    left = _mm_add_epi8(LoadPixel<bpp>(p), mean);
    StorePixel<bpp>(p, left);
  }
}

inline __m128i Absolute16(__m128i x) {
  const __m128i negative = _mm_cmplt_epi16(x, _mm_setzero_si128());
  return _mm_add_epi16(_mm_xor_si128(x, negative), _mm_srli_epi16(negative, 15));
}
inline __m128i Choose(__m128i condition, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(condition, yes), _mm_andnot_si128(condition, no));
}

template <int bpp>
void UndoPaeth(uchar* p, const uchar* up, std::size_t pixels) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, b = zero, c = zero, d = zero;
  for (std::size_t i = 0; i < pixels; ++i, p += bpp, up += bpp) {
    c = b;
    b = _mm_unpacklo_epi8(LoadPixel<bpp>(up), zero);
    a = d;
    d = _mm_unpacklo_epi8(LoadPixel<bpp>(p), zero);
    // With p = a + b - c: p - a = b - c, p - b = a - c, p - c = (b - c) + (a - c).
    __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    __m128i pc = _mm_add_epi16(pa, pb);
    pa = Absolute16(pa), pb = Absolute16(pb), pc = Absolute16(pc);
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i nearest = Choose(_mm_cmpeq_epi16(smallest, pa), a,
                                   Choose(_mm_cmpeq_epi16(smallest, pb), b, c));
    d = _mm_and_si128(_mm_add_epi16(d, nearest), _mm_set1_epi16(0xff));
    StorePixel<bpp>(p, _mm_packus_epi16(d, d));
  }
}

template <int bpp>
void UndoLeftFilter(uchar filter, uchar* p, const uchar* up, std::size_t pixels) {
  if (filter == 1) UndoSub<bpp>(p, pixels);
  else if (filter == 3) UndoAverage<bpp>(p, up, pixels);
  else UndoPaeth<bpp>(p, up, pixels);
}
#endif

}  // namespace

bool UnfilterPngRow(uchar* row, const uchar* up, std::size_t stride, int bpp) {
  const uchar filter = row[0];
  uchar* p = row + 1;
  if (filter > 4) return false;
  if (filter == 0 || (filter == 2 && up == nullptr)) return true;
  if (filter == 2) {
    for (std::size_t i = 0; i < stride; ++i) p[i] = static_cast<uchar>(p[i] + up[i]);
    return true;
  }
#if defined(__SSE2__)
  if (up != nullptr || filter == 1) {
    if (bpp == 3) UndoLeftFilter<3>(filter, p, up, stride / 3);
    else UndoLeftFilter<4>(filter, p, up, stride / 4);
    return true;
  }
#endif
  switch (filter) {
    case 1:
      for (std::size_t i = bpp; i < stride; ++i) p[i] = static_cast<uchar>(p[i] + p[i - bpp]);
      return true;
    case 3:
      for (std::size_t i = 0; i < stride; ++i) {
        const int left = i >= std::size_t(bpp) ? p[i - bpp] : 0;
        const int above = up ? up[i] : 0;
        p[i] = static_cast<uchar>(p[i] + ((left + above) >> 1));
      }
      return true;
    default:  // Paeth
      if (!up) {  // of a first row it is the left neighbour
        for (std::size_t i = bpp; i < stride; ++i) p[i] = static_cast<uchar>(p[i] + p[i - bpp]);
        return true;
      }
      for (int i = 0; i < bpp; ++i) p[i] = static_cast<uchar>(p[i] + up[i]);
      for (std::size_t i = bpp; i < stride; ++i)
        p[i] = static_cast<uchar>(p[i] + Paeth(p[i - bpp], up[i], up[i - bpp]));
      return true;
  }
}

}  // namespace trinkora::imaging
