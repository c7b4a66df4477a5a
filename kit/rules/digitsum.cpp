// The rules of digitsum's input: three integer tokens whose exact product
// is from 0 to 9999999, seven digits at most. A factor missing at the end
// of the input reads as 0; what follows the third factor is within the
// rules.
#include "reading.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kit {
namespace {

// The decimal digits of a * b, a below 2^63 and b below 2^32, exactly.
std::string product_digits(std::uint64_t a, std::uint64_t b) {
  // Three 32-bit limbs, lowest first.
  std::uint64_t limbs[3];
  const std::uint64_t low = (a & 0xFFFFFFFFU) * b;
  const std::uint64_t high = (a >> 32) * b + (low >> 32);
  limbs[0] = low & 0xFFFFFFFFU;
  limbs[1] = high & 0xFFFFFFFFU;
  limbs[2] = high >> 32;
  std::string digits;
  while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0) {
    std::uint64_t remainder = 0;
    for (int i = 2; i >= 0; --i) {
      const std::uint64_t part = remainder << 32 | limbs[i];
      limbs[i] = part / 10;
      remainder = part % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  return digits.empty() ? "0" : digits;
}

} // namespace

std::optional<BrokenRule> rules_digitsum(Reader& reader) {
  Token factors[3];
  for (int i = 0; i < 3; ++i) {
    factors[i] = read_token(reader);
    if (!factors[i].fault.empty())
      return broken_token(factors[i], "factor " + std::to_string(i + 1));
  }
  const auto magnitude = [](std::int64_t v) {
    return v < 0 ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
  };
  const std::uint64_t first_two = magnitude(factors[0].value) * magnitude(factors[1].value);
  const std::string digits = product_digits(first_two, magnitude(factors[2].value));
  // Negative where an odd number of the factors is.
  const int below_zero = (factors[0].value < 0 ? 1 : 0) + (factors[1].value < 0 ? 1 : 0) +
                         (factors[2].value < 0 ? 1 : 0);
  const bool negative = digits != "0" && below_zero % 2 == 1;
  if (negative)
    return broken_at(factors[0].place, "the product -" + digits + " is below 0");
  if (digits.size() > 7)
    return broken_at(factors[0].place, "the product " + digits + " has more than 7 digits");
  return std::nullopt;
}

} // namespace kit
