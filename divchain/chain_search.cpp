// The search with one multiply-and-compare per pair instead of a division.
//
// Whether b is a multiple of a depends only on |b| and |a|. For |a| = q * 2^s
// with q odd, |b| is a multiple of |a| exactly when (|b| * q^-1 mod 2^32),
// rotated right by s bits, is at most (2^32 - 1) / |a|. The successor of a
// position is then the largest "rank" among the later positions that pass the
// test, where a rank orders by tail length first and position second: the
// same choice as descending loops with strict comparisons. The loop over the
// later positions is best_successor (successor.hpp).
#include "chain_search.hpp"
#include "successor.hpp"

#include <algorithm>
#include <bit>
#include <iterator>

namespace divchain {
namespace {

constexpr int position_bits = 14; // every position is below 2^14
constexpr std::uint32_t position_mask = (1U << position_bits) - 1;
static_assert(capacity <= 1 << position_bits, "a rank keeps a position in position_bits");
static_assert(capacity <= INT16_MAX + 1, "tail_len and next_pos are 16-bit");
static_assert(((capacity + 1ULL) << position_bits | position_mask) <= UINT32_MAX,
              "a rank keeps tail_len + 1 above the position in 32 bits");

std::uint32_t magnitude[capacity]; // |values[j]|, with |-2147483648| = 2^31
std::uint32_t rank[capacity];      // (tail_len[j] + 1) << position_bits | j

constexpr std::uint32_t magnitude_of(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return v < 0 ? 0U - u : u;
}

constexpr DivisorTest divisor_test(std::int32_t a) {
  if (a == 0)
    return {1, 0, 0}; // only 0 is a multiple of 0
  const std::uint32_t m = magnitude_of(a);
  const auto shift = static_cast<std::uint32_t>(std::countr_zero(m));
  const std::uint32_t q = m >> shift;
  std::uint32_t inverse = q; // right in the low 3 bits; each step doubles that
  for (int step = 0; step < 4; ++step)
    inverse *= 2 - q * inverse;
  return {inverse, shift, 0xFFFFFFFFU / m};
}

} // namespace

SuccessorLoop widest_loop() {
  SuccessorLoop loops[max_loops];
  (void)runnable_loops(loops);
  return loops[0];
}

void search_chains(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                   std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start) {
  search_chains_with(widest_loop().function, values, count, tail_len, next_pos, best_tail,
                     best_start);
}

void search_chains_with(Successor successor, const std::int32_t* values, std::int32_t count,
                        std::int16_t* tail_len, std::int16_t* next_pos, std::int32_t& best_tail,
                        std::int32_t& best_start) {
  // The tables are cleared whole, not only up to count: storage is reserved
  // for the whole run, whatever the input.
  std::fill(std::begin(magnitude), std::end(magnitude), 0U);
  std::fill(std::begin(rank), std::end(rank), 0U);
  for (std::int32_t j = 0; j < count; ++j) {
    magnitude[j] = magnitude_of(values[j]);
    rank[j] = 1U << position_bits | static_cast<std::uint32_t>(j);
  }
  for (std::int32_t i = count - 2; i >= 0; --i) {
    const std::uint32_t best = successor(magnitude, rank, i + 1, count, divisor_test(values[i]));
    if (best == 0)
      continue;
    tail_len[i] = static_cast<std::int16_t>(best >> position_bits);
    next_pos[i] = static_cast<std::int16_t>(best & position_mask);
    rank[i] = static_cast<std::uint32_t>(tail_len[i] + 1) << position_bits |
              static_cast<std::uint32_t>(i);
    if (tail_len[i] > best_tail) {
      best_tail = tail_len[i];
      best_start = i;
    }
  }
}

} // namespace divchain
