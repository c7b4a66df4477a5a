// A planted fault: digitsum with a product that wraps at 32 bits. The
// program is digitsum's own main.cpp, compiled here with its call of the
// digit sum pointed at the wrong one below (a test-only program: nothing
// else is built this way).
#include "digit_sum.hpp"

#include <cstdint>

namespace digitsum {

constexpr std::uint16_t digit_sum_wrapped_at_32_bits(std::int32_t first, std::int32_t second,
                                                     std::int32_t third) {
  const std::uint32_t bits = static_cast<std::uint32_t>(first) *
                             static_cast<std::uint32_t>(second) *
                             static_cast<std::uint32_t>(third); // the fault
  const auto product = static_cast<std::int64_t>(static_cast<std::int32_t>(bits));
  std::uint64_t magnitude =
      product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  std::uint16_t sum = 0;
  for (; magnitude != 0; magnitude /= 10)
    sum = static_cast<std::uint16_t>(sum + magnitude % 10);
  return sum;
}

} // namespace digitsum

#define digit_sum digit_sum_wrapped_at_32_bits
// NOLINTNEXTLINE(bugprone-suspicious-include): the program itself, one call changed
#include "main.cpp"
