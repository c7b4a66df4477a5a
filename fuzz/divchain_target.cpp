// The divchain search on arbitrary values: the fast search against the plain
// loops, every table entry and the answer alike.
#include "chain_search.hpp"
#include "fuzz.hpp"

#include <algorithm>
#include <iterator>

namespace {

// Most values come from a small set rich in divisors, signs, 0, -1 and the
// 32-bit extremes, so that chains and ties are common.
std::int32_t value(fuzz::Bytes& in) {
  static const std::int32_t pool[] = {
      0,          1,       -1,   2, -2, 3, 4, -6, 8, 12, 16, -24, 48, 96, -2147483647 - 1,
      2147483647, 1 << 30, 65536};
  const std::uint8_t b = in.byte();
  if (b < 160)
    return pool[b % std::size(pool)];
  if (b < 224)
    return static_cast<std::int8_t>(in.byte());
  return static_cast<std::int32_t>(in.word());
}

std::int32_t values[divchain::capacity];
std::int16_t tail_a[divchain::capacity], next_a[divchain::capacity];
std::int16_t tail_b[divchain::capacity], next_b[divchain::capacity];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes in{data, size};
  std::int32_t count = 0;
  while (!in.empty() && count < 3000)
    values[count++] = value(in);
  std::fill(std::begin(tail_a), std::end(tail_a), 0);
  std::fill(std::begin(tail_b), std::end(tail_b), 0);
  std::int32_t best_a = 0, start_a = 0, best_b = 0, start_b = 0;
  divchain::search_chains(values, count, tail_a, next_a, best_a, start_a);
  divchain::search_chains_plain(values, count, tail_b, next_b, best_b, start_b);
  fuzz::require(best_a == best_b && start_a == start_b, "same best chain");
  for (std::int32_t i = 0; i < count; ++i) {
    fuzz::require(tail_a[i] == tail_b[i], "same tail lengths");
    fuzz::require(tail_a[i] == 0 || next_a[i] == next_b[i], "same successors");
  }
  return 0;
}
