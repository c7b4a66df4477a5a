// The digit sum of three arbitrary factors against the digits of the exact
// product, multiplied out in decimal one factor at a time.
#include "digit_sum.hpp"
#include "fuzz.hpp"

#include <string>

namespace {

// |a * b * c| in decimal, least significant digit first.
std::string decimal_product(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::string digits = "1";
  for (const std::int64_t factor : {std::int64_t{a}, std::int64_t{b}, std::int64_t{c}}) {
    const std::int64_t m = factor < 0 ? -factor : factor;
    std::int64_t carry = 0;
    for (char& d : digits) {
      const std::int64_t v = (d - '0') * m + carry;
      d = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    for (; carry > 0; carry /= 10)
      digits += static_cast<char>('0' + carry % 10);
  }
  return digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in{data, size};
  const auto a = static_cast<std::int32_t>(in.word());
  const auto b = static_cast<std::int32_t>(in.word());
  const auto c = static_cast<std::int32_t>(in.word());
  int expected = 0;
  for (const char d : decimal_product(a, b, c))
    expected += d - '0';
  fuzz::require(digitsum::digit_sum(a, b, c) == expected, "digit sum of the exact product");
  return 0;
}
