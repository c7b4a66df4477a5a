// The digit sum of digitsum.
#pragma once

#include <cstdint>

namespace digitsum {

// The product of three 32-bit factors has at most 28 decimal digits:
// 2147483648^3 = 9903520314283042199192993792.
inline constexpr int max_digits = 28;

constexpr std::uint64_t magnitude_of(std::int32_t v) {
  return static_cast<std::uint64_t>(v < 0 ? -static_cast<std::int64_t>(v) : v);
}

// The sum of entries 1 to max_digits of a digit table.
constexpr std::uint16_t sum_of(const std::uint8_t (&digits)[max_digits + 1]) {
  std::uint16_t sum = 0;
  for (int i = 1; i <= max_digits; ++i)
    sum = static_cast<std::uint16_t>(sum + digits[i]);
  return sum;
}

// A 128-bit integer where the processor has 64-bit registers. The compiler
// of a 32-bit processor may have one too (WebAssembly's), made of calls to
// its runtime library, which then need not be there.
#if defined(__SIZEOF_INT128__) && UINTPTR_MAX > 0xFFFFFFFFU
#define DIGITSUM_128_BIT 1
#else
#define DIGITSUM_128_BIT 0
#endif

#if DIGITSUM_128_BIT
// The product as one 128-bit integer.
constexpr std::uint16_t digit_sum_128(std::int32_t first, std::int32_t second, std::int32_t third) {
  __extension__ using Magnitude = unsigned __int128;
  Magnitude product =
      static_cast<Magnitude>(magnitude_of(first)) * magnitude_of(second) * magnitude_of(third);

  // Fill the digit table from the units up, then add every entry of it.
  std::uint8_t digits[max_digits + 1] = {}; // entries 1 to max_digits
  int position = 1;
  while (product >= 10) {
    digits[position] = static_cast<std::uint8_t>(product % 10);
    product /= 10;
    ++position;
  }
  digits[position] = static_cast<std::uint8_t>(product);
  return sum_of(digits);
}
#endif

// The product in pieces of nine decimal digits, with nothing wider than 64
// bits: |first * second| < 2^63, and each piece of it times |third| is below
// 10^9 * 2^31 < 2^63, carry included.
constexpr std::uint16_t digit_sum_64(std::int32_t first, std::int32_t second, std::int32_t third) {
  constexpr std::uint64_t base = 1000000000; // 10^9
  constexpr int piece_digits = 9;
  constexpr int pieces = (max_digits + piece_digits - 1) / piece_digits;
  const std::uint64_t multiplier = magnitude_of(third);
  std::uint64_t rest = magnitude_of(first) * magnitude_of(second);
  std::uint64_t carry = 0;

  // Fill the digit table from the units up, nine digits a piece, then add
  // every entry of it.
  std::uint8_t digits[max_digits + 1] = {}; // entries 1 to max_digits
  for (int piece = 0; piece < pieces; ++piece) {
    const std::uint64_t product = (rest % base) * multiplier + carry;
    rest /= base;
    carry = product / base;
    std::uint64_t value = product % base;
    for (int d = 1; d <= piece_digits && piece * piece_digits + d <= max_digits; ++d) {
      digits[piece * piece_digits + d] = static_cast<std::uint8_t>(value % 10);
      value /= 10;
    }
  }
  return sum_of(digits);
}

// The sum of the decimal digits of |first * second * third|, the product
// taken exactly, without wrapping.
constexpr std::uint16_t digit_sum(std::int32_t first, std::int32_t second, std::int32_t third) {
#if DIGITSUM_128_BIT
  return digit_sum_128(first, second, third);
#else
  return digit_sum_64(first, second, third);
#endif
}

} // namespace digitsum
