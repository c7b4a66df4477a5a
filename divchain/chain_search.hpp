// The longest-divisibility-chain search of divchain.
#pragma once

#include <cstdint>

namespace divchain {

inline constexpr int capacity = 10000;

// b is a multiple of a: a is not 0 and b divided by a leaves no remainder
// (so -2147483648 is a multiple of -1), or both are 0.
constexpr bool is_multiple(std::int32_t b, std::int32_t a) {
  if (a == 0)
    return b == 0;
  if (a == -1)
    return true; // -2147483648 % -1 would overflow
  return b % a == 0;
}

// Searches values[0 .. count-1] from back to front. On entry tail_len is all
// 0; on return tail_len[i] is how many elements follow position i in the
// longest chain that starts at i, next_pos[i] the position that follows it.
// Among equally long successors the last position wins, and best_start is the
// last position whose tail_len is best_tail. best_tail stays 0 when no two
// values form a chain. count is at most capacity.
void search_chains(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                   std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start);

// The same search as two plain descending loops with one remainder per pair:
// the reference that the fast search must agree with.
void search_chains_plain(const std::int32_t* values, std::int32_t count, std::int16_t* tail_len,
                         std::int16_t* next_pos, std::int32_t& best_tail, std::int32_t& best_start);

} // namespace divchain
