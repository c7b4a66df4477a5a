// divchain: the divisibility rule, and the search against an exhaustive one.
#include "chain_search.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

using divchain::is_multiple;

// b is the value tested and a the divisor: {-4, 2} asks whether -4 is a multiple of 2.
struct MultipleCase {
  std::int32_t b, a;
  bool expected;
};

TEST(DivchainRule, MultiplesIgnoreSignsAndNeverTrap) {
  // Zero is a multiple of everything, itself included, but nothing else is a multiple of zero.
  // INT_MIN by -1 is listed because the plain remainder overflows there and can trap.
  const MultipleCase cases[] = {
      {-4, 2, true},
      {6, -3, true},
      {2, -4, false},
      {7, 7, true},
      {0, 5, true},
      {5, 0, false},
      {0, 0, true},
      {INT_MIN, -1, true},
      {INT_MIN, 1, true},
      {INT_MIN, INT_MIN, true},
      {INT_MAX, INT_MIN, false},
      {INT_MIN, 2, true},
      {INT_MAX, -1, true},
      {1, INT_MIN, false},
      {9, 4, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_multiple(c.b, c.a), c.expected) << c.b << " by " << c.a;
}

// The length of the longest chain, trying every subset of positions.
int exhaustive_longest(const std::vector<std::int32_t>& values) {
  const auto n = static_cast<int>(values.size());
  int best = 0;
  // Bit i of subset selects position i. The cost doubles with each value: the 10 values used at
  // most below give 1024 subsets.
  for (unsigned subset = 0; subset < (1U << n); ++subset) {
    int length = 0, last = -1;
    bool chain = true;
    for (int i = 0; i < n && chain; ++i) {
      if ((subset >> i & 1U) == 0)
        continue;
      // The first chosen value has no predecessor to check. Comparing neighbours is enough, since
      // divisibility carries over: 2 divides 4 and 4 divides 8, so 2 divides 8.
      chain = last < 0 ||
              is_multiple(values[static_cast<size_t>(i)], values[static_cast<size_t>(last)]);
      last = i;
      ++length;
    }
    // A single value is no chain, so without a divisible pair the result is 0.
    if (chain && length >= 2 && length > best)
      best = length;
  }
  return best;
}

std::int32_t random_value(std::mt19937& random) {
  static const std::int32_t pool[] = {0, 1, -1,  2,  -2,      3,       4, -4,
                                      6, 8, -12, 24, INT_MIN, INT_MAX, 7};
  // One value in four is any 32-bit number; the rest come from the small pool, where multiples,
  // equal values and the extremes are frequent.
  if (random() % 4 == 0)
    return static_cast<std::int32_t>(random());
  return pool[random() % std::size(pool)];
}

TEST(DivchainSearch, AnswersAreLongestChainsOnRandomSmallInputs) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 3000; ++round) {
    // 0 to 10 values, so the empty input is tried too.
    const int n = static_cast<int>(random() % 11);
    std::vector<std::int32_t> values(static_cast<size_t>(n));
    for (auto& v : values)
      v = random_value(random);
    std::int16_t tail_len[divchain::capacity] = {};
    std::int16_t next_pos[divchain::capacity] = {};
    std::int32_t best_tail = 0, best_start = 0;
    divchain::search_chains(values.data(), n, tail_len, next_pos, best_tail, best_start);

    const int longest = exhaustive_longest(values);
    // best_tail counts the elements after the first: 2 4 8 gives 2 for a chain of 3. Its 0 stands
    // for no chain, not for a chain of 1.
    ASSERT_EQ(best_tail == 0 ? 0 : best_tail + 1, longest) << "round " << round;
    std::int32_t k = best_start;
    // Follows the links from best_start. Rising positions below n and a divisible pair at each
    // step show that a real chain of the reported length exists.
    for (int step = 0; step < best_tail; ++step) {
      const std::int32_t next = next_pos[k];
      ASSERT_GT(next, k);
      ASSERT_LT(next, n);
      ASSERT_TRUE(is_multiple(values[static_cast<size_t>(next)], values[static_cast<size_t>(k)]));
      k = next;
    }
  }
}

TEST(DivchainSearch, FullTableOfAlternatingValuesTakesTheLaterStart) {
  // 2 3 2 3 ...: two chains of 5000 elements each; the one that starts later
  // (the 3s, from position 1) is the answer, and it runs through every 3.
  std::vector<std::int32_t> values(divchain::capacity);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = i % 2 == 0 ? 2 : 3;
  std::vector<std::int16_t> tail_len(divchain::capacity), next_pos(divchain::capacity);
  std::int32_t best_tail = 0, best_start = 0;
  divchain::search_chains(values.data(), divchain::capacity, tail_len.data(), next_pos.data(),
                          best_tail, best_start);
  EXPECT_EQ(best_tail, 4999);
  EXPECT_EQ(best_start, 1);
  // The last pass checks that 9997 leads to 9999; position 9999 ends the chain, so its link is not
  // looked at.
  for (std::int32_t k = 1; k + 2 < divchain::capacity; k += 2)
    ASSERT_EQ(next_pos[static_cast<size_t>(k)], k + 2);
}

} // namespace
