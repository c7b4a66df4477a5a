// Decimal digits eight bytes at a time, for the readers of the text-file
// layer: a byte's lane in a 64-bit number, its lowest lane the first byte,
// on processors of either byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textfile::digits {

// The eight bytes from p on as one number whose lowest byte is p[0].
inline std::uint64_t eight_bytes(const unsigned char* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big)
    bytes = __builtin_bswap64(bytes);
  return bytes;
}

constexpr std::uint64_t each_byte(std::uint64_t byte) { return byte * 0x0101010101010101ULL; }

// The eight bytes from p on, each less '0', in lanes of a byte: a digit's
// lane holds 0 to 9, every other lane 10 or more.
inline std::uint64_t digit_lanes(const unsigned char* p) { return eight_bytes(p) ^ each_byte('0'); }

// How many lanes from the lowest on hold digits, 0 to 8: the top bit of
// each lane of 10 or more is set, without a carry from lane to lane.
inline std::size_t digits_in(std::uint64_t lanes) {
  const std::uint64_t others =
      (((lanes & each_byte(0x7F)) + each_byte(0x76)) | lanes) & each_byte(0x80);
  return static_cast<std::size_t>(std::countr_zero(others) / 8);
}

// The number that the lowest count lanes (1 to 8) spell, the lowest lane
// its first digit. They are moved to the top, with zeros below, then added
// in pairs, fours and eights: each step multiplies the more significant
// half of a lane by 10, 100 or 10000 and adds the other half.
// The move is a multiplication by a power of two, from a table: cheaper on
// most processors than a shift by a count that is computed.
inline constexpr std::uint64_t to_top[9] = {0,
                                            std::uint64_t{1} << 56,
                                            std::uint64_t{1} << 48,
                                            std::uint64_t{1} << 40,
                                            std::uint64_t{1} << 32,
                                            std::uint64_t{1} << 24,
                                            std::uint64_t{1} << 16,
                                            std::uint64_t{1} << 8,
                                            1};

inline std::uint64_t value_of(std::uint64_t lanes, std::size_t count) {
  std::uint64_t value = lanes * to_top[count];
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFULL;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFULL;
  return (value * 10000 + (value >> 32)) & 0xFFFFFFFFULL;
}

// value_of for count 1 to 4, in two steps of 32 bits.
inline std::uint32_t short_value_of(std::uint64_t lanes, std::size_t count) {
  std::uint32_t value =
      static_cast<std::uint32_t>(lanes) * static_cast<std::uint32_t>(to_top[count + 4]);
  value = (value * 10 + (value >> 8)) & 0x00FF00FFU;
  return (value * 100 + (value >> 16)) & 0xFFFFU;
}

// The magnitude of the 8 to 10 decimal digits from p on, which count
// gives; false where it is above what a value of that sign may have,
// 2147483647 or, after a "-", 2147483648.
inline bool long_magnitude(const unsigned char* p, std::size_t count, bool negative,
                           std::uint32_t& magnitude) {
  std::uint64_t value = value_of(digit_lanes(p), 8);
  if (count > 8)
    value = value * (count == 9 ? 10 : 100) + value_of(digit_lanes(p + 8), count - 8);
  if (value > (negative ? 2147483648U : 2147483647U))
    return false;
  magnitude = static_cast<std::uint32_t>(value);
  return true;
}

} // namespace textfile::digits
