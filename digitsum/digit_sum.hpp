// The digit sum of digitsum.
#pragma once

#include <cstdint>

namespace digitsum {

// The product of three 32-bit factors has at most 28 decimal digits:
// 2147483648^3 = 9903520314283042199192993792.
inline constexpr int max_digits = 28;

// The sum of the decimal digits of |first * second * third|, the product
// taken exactly, without wrapping.
constexpr std::uint16_t digit_sum(std::int32_t first, std::int32_t second, std::int32_t third) {
  __extension__ using Magnitude = unsigned __int128;
  const auto magnitude_of = [](std::int32_t v) {
    return static_cast<Magnitude>(v < 0 ? -static_cast<std::int64_t>(v) : v);
  };
  Magnitude product = magnitude_of(first) * magnitude_of(second) * magnitude_of(third);

  // Fill the digit table from the units up, then add every entry of it.
  std::uint8_t digits[max_digits + 1] = {}; // entries 1 to max_digits
  int position = 1;
  while (product >= 10) {
    digits[position] = static_cast<std::uint8_t>(product % 10);
    product /= 10;
    ++position;
  }
  digits[position] = static_cast<std::uint8_t>(product);

  std::uint16_t sum = 0;
  for (int i = 1; i <= max_digits; ++i)
    sum = static_cast<std::uint16_t>(sum + digits[i]);
  return sum;
}

} // namespace digitsum
