// arm64: the bytes sorted with the 128-bit vector unit (NEON) that every
// arm64 processor has, and the plain scan beside it for the tests.
#include "token_scan.hpp"

#include <arm_neon.h>

namespace textfile {
namespace {

std::size_t scan_tokens_plain(InputFile& in, std::uint16_t* values, std::size_t count) {
  return scan_with<plain_classes>(in, values, count);
}

// One bit a byte from lanes of all ones or zeros: each lane keeps its own
// bit of a byte, and each half adds up to one byte of the result.
[[gnu::always_inline]] inline std::uint64_t lane_bits(uint8x16_t lanes) {
  constexpr std::uint8_t weights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(lanes, vld1q_u8(weights));
  return std::uint64_t{vaddv_u8(vget_low_u8(bits))} |
         (std::uint64_t{vaddv_u8(vget_high_u8(bits))} << 8);
}

// Sixteen bytes' classes, bit i for byte i.
[[gnu::always_inline]] inline ByteClasses neon_sixteen(const unsigned char* p) {
  const uint8x16_t bytes = vld1q_u8(p);
  const uint8x16_t digit = vcleq_u8(vsubq_u8(bytes, vdupq_n_u8('0')), vdupq_n_u8(9));
  const uint8x16_t blank =
      vbicq_u8(vcleq_u8(bytes, vdupq_n_u8(32)), vceqq_u8(bytes, vdupq_n_u8(26)));
  const uint8x16_t minus = vceqq_u8(bytes, vdupq_n_u8('-'));
  return {lane_bits(digit), lane_bits(minus), lane_bits(blank)};
}

[[gnu::always_inline]] inline ByteClasses neon_classes(const unsigned char* p) {
  return classes_by_sixteen<neon_sixteen>(p);
}

} // namespace

std::size_t scan_tokens(InputFile& in, std::uint16_t* values, std::size_t count) {
  return scan_with<neon_classes>(in, values, count);
}

int token_scans(TokenScan (&scans)[max_token_scans]) {
  scans[0] = {"neon", scan_tokens};
  scans[1] = {"plain", scan_tokens_plain};
  return 2;
}

} // namespace textfile
