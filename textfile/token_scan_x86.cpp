// x86: the bytes sorted with SSE2, which every x86-64 processor has, and
// the plain scan beside it for the tests. A 32-bit build whose instruction
// set lacks SSE2 takes the plain scan.
#include "token_scan.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace textfile {
namespace {

#ifdef __SSE2__
std::size_t scan_tokens_plain(InputFile& in, std::uint16_t* values, std::size_t count) {
  return scan_with<plain_classes>(in, values, count);
}

// Sixteen bytes' classes, bit i for byte i. SSE2 compares bytes as
// signed numbers only: adding 128 to a byte turns the unsigned order into
// the signed one, so that "at most 32" is "less than 33 - 128", and adding
// 128 - '0' makes "a digit" "less than 10 - 128".
[[gnu::always_inline]] inline ByteClasses sse2_sixteen(const unsigned char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i digit =
      _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x80 - '0')), _mm_set1_epi8(10 - 128));
  const __m128i up_to_32 =
      _mm_cmplt_epi8(_mm_xor_si128(bytes, _mm_set1_epi8(-128)), _mm_set1_epi8(33 - 128));
  const __m128i blank = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(26)), up_to_32);
  const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(digit)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(minus)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(blank))};
}

[[gnu::always_inline]] inline ByteClasses sse2_classes(const unsigned char* p) {
  return classes_by_sixteen<sse2_sixteen>(p);
}
#endif

} // namespace

std::size_t scan_tokens(InputFile& in, std::uint16_t* values, std::size_t count) {
#ifdef __SSE2__
  return scan_with<sse2_classes>(in, values, count);
#else
  return scan_with<plain_classes>(in, values, count);
#endif
}

int token_scans(TokenScan (&scans)[max_token_scans]) {
#ifdef __SSE2__
  scans[0] = {"sse2", scan_tokens};
  scans[1] = {"plain", scan_tokens_plain};
  return 2;
#else
  scans[0] = {"plain", scan_tokens};
  return 1;
#endif
}

} // namespace textfile
